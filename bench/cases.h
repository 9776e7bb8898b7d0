// The (stream kind, scan, destination) cases the benchmarks decode, and the
// generated frames they decode. Adding a case is one line in listBenchCases.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "decode/dispatch.h"
#include "decode/formats.h"
#include "decode/routine.h"
#include "decode/routine_table.h"
#include "decode/sizes.h"
#include "support/frame_encoder.h"
#include "varno/varno.h"

namespace varno::bench {

// The picture a case decodes: smooth gradients with mild noise, the same
// picture with Gaussian noise of sigma 3 (longer codewords), or the test
// encoder's rough random samples (many codewords over 12 bits).
enum class Content : uint8_t { Natural, Noisy, Rough };
inline constexpr Content kContents[] = {Content::Natural, Content::Noisy, Content::Rough};
inline constexpr const char* contentName(Content c) {
  return c == Content::Natural ? "natural" : c == Content::Noisy ? "noisy" : "rough";
}

struct BenchCase {
  Kind kind;
  Scan scan;
  uint32_t dest;
  bool twin = false;  // the vector twin (skipped where it is not built)
  Content content = Content::Natural;
};

// Every case, in the order the benchmarks run them.
template <class Emit>
constexpr void listBenchCases(Emit emit) {
  constexpr Scan P = Scan::Progressive, I = Scan::Interlaced;
  // A kind into each destination in both scans, the scalar routine and
  // beside it its twin.
  auto twins = [&](Kind k, std::initializer_list<uint32_t> dests) {
    for (uint32_t d : dests)
      for (Scan s : {P, I})
        for (bool twin : {false, true}) emit(BenchCase{k, s, d, twin});
  };
  auto scalar = [&](Kind k, Scan s, uint32_t d) { emit(BenchCase{k, s, d}); };
  // The progressive scalar routine and its twin on the noisy and rough pictures.
  auto otherContents = [&](Kind k, uint32_t d) {
    for (Content content : {Content::Noisy, Content::Rough})
      for (bool twin : {false, true}) emit(BenchCase{k, P, d, twin, content});
  };

  twins(Kind::YCbCr8bv422, {kVarnoPixel2vuy});
  otherContents(Kind::YCbCr8bv422, kVarnoPixel2vuy);
  twins(Kind::RGB8bf, {kVarnoPixel32});
  otherContents(Kind::RGB8bf, kVarnoPixel32);
  twins(Kind::RGBA8bf, {kVarnoPixel32});
  scalar(Kind::RGB8bf, P, kVarnoPixel24);
  scalar(Kind::RGB8bf, P, kVarnoPixel2vuy);
  scalar(Kind::RGB8bf, I, kVarnoPixel2vuy);
  scalar(Kind::RGB8bf, P, kVarnoPixelv210);
  scalar(Kind::RGBA8bf, P, kVarnoPixelb64a);
  scalar(Kind::RGB8bf, P, kVarnoPixelr4fl);
  scalar(Kind::RGBA8bf, I, kVarnoPixelr4fl);
  // The 10-bit RGB twins, and two other destinations of the family.
  for (Kind k : {Kind::RGB10bf, Kind::RGBA10bf})
    twins(k, {kVarnoPixel32, kVarnoPixelb64a, kVarnoPixelF10k, kVarnoPixelF210});
  scalar(Kind::RGB10bf, P, kVarnoPixelv210);
  scalar(Kind::RGBA10bf, I, kVarnoPixel2vuy);
  // The 8-bit 4:2:2 twins, and a routine of each other destination class of
  // the family.
  twins(Kind::YCbCr8bv422, {kVarnoPixelyuvs, kVarnoPixelUYVY});
  twins(Kind::YCbCrA8bv4224, {kVarnoPixel2vuy, kVarnoPixelyuvs, kVarnoPixelUYVY});
  scalar(Kind::YCbCr8bv422, P, kVarnoPixelv210);
  scalar(Kind::YCbCr8bv422, P, kVarnoPixel32);
  scalar(Kind::YCbCrA8bv4224, P, kVarnoPixelb64a);
  scalar(Kind::YCbCr8bv422, I, kVarnoPixelr4fl);
  scalar(Kind::YCbCr8bw422, P, kVarnoPixelyuvu);
  scalar(Kind::YCbCr8bw422, I, kVarnoPixelyuvu);
  // The 10-bit 4:4:4 twins, and two other destinations of the family.
  for (Kind k : {Kind::YCbCr10bv444, Kind::YCbCrA10bv4444})
    twins(k, {kVarnoPixelv410, kVarnoPixelv408, kVarnoPixel2vuy, kVarnoPixelyuvs, kVarnoPixelUYVY, kVarnoPixelv216,
              kVarnoPixelv210});
  scalar(Kind::YCbCrA10bv4444, P, kVarnoPixel32);
  scalar(Kind::YCbCr10bv444, I, kVarnoPixelb64a);
  // The 10-bit 4:2:2 twins.
  for (Kind k : {Kind::YCbCr10bv422, Kind::YCbCrA10bv4224})
    twins(k, {kVarnoPixel2vuy, kVarnoPixelyuvs, kVarnoPixelUYVY, kVarnoPixelv216, kVarnoPixelv210});
  scalar(Kind::YCbCrA10bv4224, P, kVarnoPixelb64a);
  // The 8-bit 4:4:4 twins.
  for (Kind k : {Kind::YCbCr8bv444, Kind::YCbCrA8bv4444})
    twins(k, {kVarnoPixel2vuy, kVarnoPixelyuvs, kVarnoPixelUYVY, kVarnoPixelv408});
  for (Kind k : {Kind::YCbCr8bu444, Kind::YCbCrA8bu4444})
    twins(k, {kVarnoPixel2vuy, kVarnoPixelyuvs, kVarnoPixelUYVY, kVarnoPixelr408});
}

// The main job's set (scripts/bench.sh without --all): '2vuy' and 32 from
// their 8-bit progressive kinds on every picture, scalar and twin, and the
// progressive scalar routine of each other family into its most common
// destination (the one its component offers first).
inline bool representativeCase(const BenchCase& c) {
  if (c.scan != Scan::Progressive) return false;
  if ((c.kind == Kind::YCbCr8bv422 && c.dest == kVarnoPixel2vuy) || (c.kind == Kind::RGB8bf && c.dest == kVarnoPixel32))
    return true;
  constexpr std::pair<Kind, uint32_t> kFamilies[] = {
      {Kind::RGB10bf, kVarnoPixelF10k},      {Kind::YCbCr8bv444, kVarnoPixelv408},
      {Kind::YCbCr10bv444, kVarnoPixelv410}, {Kind::YCbCr10bv422, kVarnoPixelv210},
      {Kind::YCbCr8bw422, kVarnoPixelyuvu}};
  return !c.twin && c.content == Content::Natural &&
         std::find(std::begin(kFamilies), std::end(kFamilies), std::pair{c.kind, c.dest}) != std::end(kFamilies);
}

inline constexpr size_t kBenchCaseCount = [] {
  size_t n = 0;
  listBenchCases([&](const BenchCase&) { ++n; });
  return n;
}();

inline constexpr auto kBenchCases = [] {
  std::array<BenchCase, kBenchCaseCount> cases{};
  size_t n = 0;
  listBenchCases([&](const BenchCase& c) { cases[n++] = c; });
  return cases;
}();

// A twin case runs where the twin is built.
inline bool benchCaseBuilt(const BenchCase& c) {
  return !c.twin || vectorRoutine(routeIndex(c.dest, streamCode(c.kind, c.scan))) != nullptr;
}

// Whether a twin case's twin stores groups; one that does not runs its
// scalar routine's rows (decode/routine_table.h), so it is as fast.
inline bool twinStoresGroups(const BenchCase& c) {
  return c.twin && twinBuilt(kRoutes[size_t(routeIndex(c.dest, streamCode(c.kind, c.scan)))]);
}

inline std::string kindTag(const BenchCase& c) {
  return std::string(kindInfo(c.kind).tag) + (c.scan == Scan::Progressive ? "p" : "i");
}
inline std::string routineTag(const BenchCase& c) { return c.twin ? "SSE" : "scalar"; }
// The destination as the API spells it: the pixel-format code's characters
// (kVarnoPixel2vuy: "2vuy"), or its number for the classic codes 16, 24, 32.
inline std::string destName(const BenchCase& c) {
  if (c.dest < 256) return std::to_string(c.dest);
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char(c.dest >> (24 - 8 * i));
  return s;
}

// "YCbCr8bv422p/2vuy/SSE", with "/noisy" or "/rough" after it for those pictures.
inline std::string caseName(const BenchCase& c) {
  std::string name = kindTag(c) + "/" + destName(c) + "/" + routineTag(c);
  if (c.content != Content::Natural) name += std::string("/") + contentName(c.content);
  return name;
}

// The picture size of every benchmark frame.
inline constexpr int kBenchWidth = 1920, kBenchHeight = 1080;

// One generated frame with everything a decode call needs.
struct BenchFrame {
  BenchCase c;
  int width, height;
  int32_t rowBytes;
  std::vector<uint8_t> frame;  // header and bitstream, padded to the readable span
  uint64_t samples;            // decoded samples per frame
  uint64_t outBytes;           // destination bytes stored per frame
  size_t lineBytes;
  double codedRows;            // share of rows coded (not raw)
  uint64_t compressedBytes;    // header and rows, without the padding
};

// The case's picture, encoded as the test encoder does: a row is coded
// unless raw is shorter. Fixed seeds: every run decodes the same frames.
inline test::FrameSamples benchPicture(Kind kind, Content content, int width, int height) {
  if (content == Content::Rough) {
    std::mt19937 rng(7);
    return test::randomSamples(kind, width, height, rng);
  }
  constexpr uint32_t seed = 12345;
  if (content == Content::Noisy) return test::naturalSamples(kind, width, height, seed, 3.0);
  return test::naturalSamples(kind, width, height, seed);
}

inline BenchFrame makeBenchFrame(const BenchCase& c, int width = kBenchWidth, int height = kBenchHeight) {
  BenchFrame b{c, width, height, 0, {}, 0, 0, 0, 0, 0};
  // Making a frame takes longer than many decodes of it, and the cases of a
  // picture follow each other (a twin its scalar routine, destinations of
  // one kind): the last frame made is kept for the next case.
  struct Made {
    Kind kind;
    Scan scan;
    Content content;
    int width, height;
    test::EncodedFrame frame;
  };
  thread_local std::optional<Made> last;
  if (!last || last->kind != c.kind || last->scan != c.scan || last->content != c.content ||
      last->width != width || last->height != height) {
    test::FrameLayout layout;
    layout.scan = c.scan;
    last.emplace(Made{c.kind, c.scan, c.content, width, height,
                      test::encodeFrame(benchPicture(c.kind, c.content, width, height), layout)});
  }
  const test::EncodedFrame& f = last->frame;
  b.frame = f.bytes;
  b.compressedBytes = (f.bitsEnd + 7) / 8;
  b.frame.resize(std::max<size_t>(b.frame.size(), 20 + readableSpanBytes(c.kind, width, height)), 0);
  const int64_t row = storedRowBytes(kDests[destIndex(c.dest)], width);
  b.rowBytes = int32_t((row + 15) & ~int64_t(15));
  b.samples = uint64_t(unitsPerRow(c.kind, width)) * kindInfo(c.kind).samplesPerUnit * height;
  b.outBytes = uint64_t(row) * height;
  b.lineBytes = lineBufferBytes(c.kind, width);
  int coded = 0;
  for (test::RowCoding r : f.rows) coded += r == test::RowCoding::Coded;
  b.codedRows = double(coded) / height;
  return b;
}

// Where a decode ended: its result and the read position it left.
struct DecodeEnd {
  int32_t result;
  int32_t word;
  uint32_t bit;
  bool operator==(const DecodeEnd&) const = default;
};

// Decodes one frame through the generic entry (this build's, or `decode`
// when given: another build's): rows are whole multiples of 16 bytes, so the
// flags decide between the scalar routine and its twin: the case's, or
// `twin` when given (the scalar routine and twin of one frame).
using DecodeEntry = decltype(&VarnoAnyDecode);
inline DecodeEnd decodeBenchFrameAt(const BenchFrame& b, uint8_t* dest, void* line,
                                    DecodeEntry decode = &VarnoAnyDecode, std::optional<bool> twin = {}) {
  DecodeEnd e{0, 0, 0};
  const uint32_t flags = twin.value_or(b.c.twin) ? DecodeFlagVector | DecodeFlagSSE : 0;
  e.result = decode(b.c.dest, b.width, b.height, b.rowBytes, dest, 0, &e.word, &e.bit, b.frame.data(), flags, line);
  return e;
}
inline int32_t decodeBenchFrame(const BenchFrame& b, uint8_t* dest, void* line) {
  return decodeBenchFrameAt(b, dest, line).result;
}

}  // namespace varno::bench
