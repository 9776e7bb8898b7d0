// Frames of known length and the bytes the length-free entries read: the
// bounded call never reads outside the frame, and the read span covers every
// byte the other entries read, whatever the frame's bits.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "decode/dispatch.h"
#include "decode/formats.h"
#include "decode/sizes.h"
#include "support/frame_encoder.h"
#include "varno/varno.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNO_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VARNO_TEST_ASAN)
#define VARNO_TEST_ASAN 1
#endif
#ifdef VARNO_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

using namespace varno;
using namespace varno::test;

namespace {

// One decode: a stream kind and scan with a destination built for it.
struct Case {
  Kind kind;
  Scan scan;
  uint32_t dest;
  int width, height;
};

// Every kind and scan that has a built routine, with the first destination
// that has one, at a few sizes (odd widths, one row, several).
std::vector<Case> builtCases() {
  std::vector<Case> cases;
  for (int k = 0; k < kKindCount; ++k)
    for (Scan scan : {Scan::Progressive, Scan::Interlaced})
      for (const DestInfo& d : kDests) {
        const int route = routeIndex(d.code, streamCode(Kind(k), scan));
        if (route < 0 || !scalarRoutine(route)) continue;
        for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {33, 2}})
          cases.push_back({Kind(k), scan, d.code, w, h});
        break;
      }
  return cases;
}

// A frame of natural content, some rows raw; trimmed to the bytes its rows
// occupy, so no byte after its last row belongs to it.
std::vector<uint8_t> validFrame(const Case& c, uint32_t seed) {
  FrameLayout layout;
  layout.scan = c.scan;
  layout.rows.assign(size_t(c.height), RowCoding::Coded);
  layout.rows[0] = seed & 1 ? RowCoding::Raw : RowCoding::Coded;
  const EncodedFrame f = encodeFrame(naturalSamples(c.kind, c.width, c.height, seed), layout);
  std::vector<uint8_t> bytes = f.bytes;
  bytes.resize(size_t((f.bitsEnd + 7) / 8));
  return bytes;
}

// A frame whose every codeword is as long as the codes allow: its rows run
// past the read bound as far as a row can, so the entry reads to the very end
// of the read span.
std::vector<uint8_t> longestFrame(const Case& c) {
  const CodeSetId set = codeSetOf(c.kind, c.scan);
  uint16_t symbol = 0;
  uint32_t longest = 0;
  for (uint32_t v = 0; v < (1u << kindInfo(c.kind).bits); ++v) {
    const uint32_t len = std::min(codeword(set, true, v).length, codeword(set, false, v).length);
    if (len > longest) symbol = uint16_t(v), longest = len;
  }
  const RowValues row{RowCoding::Coded,
                      std::vector<uint16_t>(size_t(FrameSamples(c.kind, c.width, 1).rowValues()), symbol)};
  return encodeRows(c.kind, c.scan, std::vector<RowValues>(size_t(c.height), row)).bytes;
}

// The destination and line buffer of a case, rows a multiple of 16 bytes so
// that twins are due with flags 3.
struct Buffers {
  int32_t rowBytes;
  std::vector<uint8_t> dest, line;
  Buffers(const Case& c, uint8_t fill = 0) {
    const DestInfo& d = kDests[size_t(destIndex(c.dest))];
    rowBytes = int32_t((storedRowBytes(d, c.width) + 15) & ~int64_t(15));
    dest.assign(size_t(rowBytes) * size_t(c.height), fill);
    line.assign(VarnoAnyImageBufferSize(streamCode(c.kind, c.scan), c.width) + 1, 0);
  }
};

struct Outcome {
  int32_t result;
  int32_t word;
  uint32_t bit;
  std::vector<uint8_t> dest;
  bool operator==(const Outcome&) const = default;
};

// The bounded call on `bytes` readable bytes at `frame`, into a destination
// filled with `fill`.
Outcome bounded(const Case& c, const uint8_t* frame, size_t bytes, uint32_t flags, uint8_t fill = 0) {
  Buffers b(c, fill);
  Outcome o{0, 0, 0, {}};
  o.result = VarnoAnyDecodeBounded(c.dest, c.width, c.height, b.rowBytes, b.dest.data(), 1, &o.word,
                                   &o.bit, frame, bytes, flags, b.line.data());
  o.dest = std::move(b.dest);
  return o;
}

// The length-free entry on a copy of the frame's first `bytes` bytes (all by
// default) padded with zeros to the read span, into a destination filled
// with `fill`.
Outcome unbounded(const Case& c, const std::vector<uint8_t>& frame, uint32_t flags, size_t bytes = SIZE_MAX,
                  uint8_t fill = 0) {
  std::vector<uint8_t> padded(frame.begin(), frame.begin() + ptrdiff_t(std::min(bytes, frame.size())));
  padded.resize(std::max<size_t>(padded.size(), VarnoDecodeReadSpan(frame.data(), 0, 0, c.width, c.height)));
  Buffers b(c, fill);
  Outcome o{0, 0, 0, {}};
  o.result = VarnoAnyDecode(c.dest, c.width, c.height, b.rowBytes, b.dest.data(), 1, &o.word, &o.bit,
                            padded.data(), flags, b.line.data());
  o.dest = std::move(b.dest);
  return o;
}

// `n` bytes at the end of a heap block of exactly `lead` + n bytes, so the
// frame starts `lead` bytes past the block's alignment and a read past its
// last byte is an overflow AddressSanitizer reports.
class ExactFrame {
 public:
  ExactFrame(const uint8_t* bytes, size_t n, size_t lead) : block_(new uint8_t[lead + n]), lead_(lead) {
    if (n) std::memcpy(block_.get() + lead, bytes, n);
  }
  const uint8_t* data() const { return block_.get() + lead_; }

 private:
  std::unique_ptr<uint8_t[]> block_;
  size_t lead_;
};

}  // namespace

TEST(BoundedDecode, ExactSizeFramesDecodeAsThePaddedFrameDoes) {
  const std::vector<Case> cases = builtCases();
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases)
    for (uint32_t seed : {1u, 2u})
      for (size_t lead : {0u, 1u, 2u, 3u})
        for (uint32_t flags : {0u, 3u}) {
          SCOPED_TRACE(testing::Message() << kindInfo(c.kind).tag << " scan " << int(c.scan) << " "
                                          << c.width << "x" << c.height << " seed " << seed << " lead "
                                          << lead << " flags " << flags);
          const std::vector<uint8_t> frame = validFrame(c, seed);
          const ExactFrame exact(frame.data(), frame.size(), lead);
          const Outcome b = bounded(c, exact.data(), frame.size(), flags);
          const Outcome ref = unbounded(c, frame, flags);
          EXPECT_EQ(b.result, 0);
          EXPECT_EQ(b.dest, ref.dest);
          // The cells count from the frame's word boundary, so they match
          // only for the same alignment.
          if (lead == 0) {
            EXPECT_EQ(b, ref);
          }
        }
}

// Cut after every byte: a header that does not fit gives 7, a cut inside the
// rows 4 with the rows before the cut as the whole frame decodes them, and
// the full length 0. Nothing outside the cut frame is read.
TEST(BoundedDecode, FramesCutAtEveryByte) {
  for (const Case& c : builtCases()) {
    if (c.width != 7) continue;
    SCOPED_TRACE(testing::Message() << kindInfo(c.kind).tag << " scan " << int(c.scan));
    const std::vector<uint8_t> frame = validFrame(c, 3);
    const Outcome whole = bounded(c, frame.data(), frame.size(), 0);
    ASSERT_EQ(whole.result, 0);
    for (size_t n = 1; n <= frame.size(); ++n) {
      const ExactFrame cut(frame.data(), n, n % 4);
      const Outcome o = bounded(c, cut.data(), n, 3);
      const int32_t expected = n < 20 ? DecodeErrUnsupported : n < frame.size() ? DecodeErrInputOverrun : 0;
      ASSERT_EQ(o.result, expected) << "cut at " << n;
      // The row that ran out is the one that read past the cut (the cells
      // count from the word boundary n % 4 bytes before the frame).
      if (o.result == DecodeErrInputOverrun) {
        EXPECT_GT(uint64_t(o.word) * 32 + o.bit, 8 * n + 8 * (n % 4)) << "cut at " << n;
      }
    }
  }
}

// What a cut inside a row leaves: the rows before it as the whole frame
// decodes them, the row that runs out as the frame followed by zero bytes
// decodes it, the rows after it untouched, and the cells at the read
// position just after that row, past the cut. The row that runs out is the
// first whose end, decoding the zero-padded frame, lies past the cut.
TEST(BoundedDecode, TheRowThatRunsOutIsDecodedAsIfZeroBytesFollowed) {
  constexpr uint8_t kFill = 0xA5;
  // The first `rows` rows of the frame cut at `bytes` and padded with zeros.
  auto zeroPadded = [&](Case c, const std::vector<uint8_t>& frame, size_t bytes, int rows, uint32_t flags) {
    c.height = rows;
    return unbounded(c, frame, flags, bytes, kFill);
  };
  for (const Case& c : builtCases()) {
    if (c.height < 2) continue;
    const std::vector<uint8_t> frame = validFrame(c, 4);
    const size_t rowBytes = size_t(Buffers(c).rowBytes);
    for (uint32_t flags : {0u, 3u}) {
      const Outcome whole = zeroPadded(c, frame, frame.size(), c.height, flags);
      ASSERT_EQ(whole.result, 0);
      for (size_t n = 20; n < frame.size(); ++n) {
        SCOPED_TRACE(testing::Message() << kindInfo(c.kind).tag << " scan " << int(c.scan) << " " << c.width << "x"
                                        << c.height << " flags " << flags << " cut at " << n);
        const ExactFrame cut(frame.data(), n, 0);
        const Outcome o = bounded(c, cut.data(), n, flags, kFill);
        ASSERT_EQ(o.result, DecodeErrInputOverrun);
        int rows = 1;
        Outcome upTo = zeroPadded(c, frame, n, rows, flags);
        while (uint64_t(upTo.word) * 32 + upTo.bit <= 8 * n && rows < c.height)
          upTo = zeroPadded(c, frame, n, ++rows, flags);
        ASSERT_EQ(upTo.result, 0);
        ASSERT_GT(uint64_t(upTo.word) * 32 + upTo.bit, 8 * n);
        EXPECT_EQ(o.word, upTo.word);
        EXPECT_EQ(o.bit, upTo.bit);
        const size_t before = rowBytes * size_t(rows - 1), through = rowBytes * size_t(rows);
        EXPECT_TRUE(std::equal(o.dest.begin(), o.dest.begin() + ptrdiff_t(before), whole.dest.begin()));
        EXPECT_TRUE(std::equal(o.dest.begin(), o.dest.begin() + ptrdiff_t(through), upTo.dest.begin()));
        EXPECT_TRUE(
            std::all_of(o.dest.begin() + ptrdiff_t(through), o.dest.end(), [](uint8_t v) { return v == kFill; }));
      }
    }
  }
}

TEST(BoundedDecode, NullFrameAndLengthsPastTheAddressSpace) {
  const Case c{Kind::RGB8bf, Scan::Interlaced, kVarnoPixel32, 1, 1};
  Buffers b(c);
  int32_t word = 0;
  uint32_t bit = 0;
  EXPECT_EQ(VarnoAnyDecodeBounded(c.dest, 1, 1, b.rowBytes, b.dest.data(), 0, &word, &bit, nullptr, 100, 0,
                                  nullptr),
            DecodeErrNullFrame);
  // A header whose word index could not move past it is refused before
  // anything is read, whatever length is claimed.
  for (int32_t far : {INT32_MAX - 4, INT32_MAX}) {
    int32_t w = far;
    uint32_t bt = 0;
    uint8_t small[4] = {};
    EXPECT_EQ(VarnoAnyDecodeBounded(c.dest, 1, 1, b.rowBytes, b.dest.data(), 0, &w, &bt, small, SIZE_MAX, 0,
                                    nullptr),
              DecodeErrUnsupported);
    EXPECT_EQ(w, far);
  }
  // A length that would run past the end of memory is taken as "all of it"
  // (the frame here has room for the reader's look-ahead).
  std::vector<uint8_t> frame = validFrame(c, 1);
  frame.resize(frame.size() + 64);
  EXPECT_EQ(bounded(c, frame.data(), SIZE_MAX, 0).result, 0);
}

// The span: the header's end without a kind or a size, else the readable
// span from the word the bitstream starts in.
TEST(ReadSpan, Values) {
  std::vector<uint8_t> frame = frameHeader(Kind::RGB8bf, Scan::Progressive);
  frame.resize(64);
  // RGB8bf 1 x 1: read bound 14, plus 4 x 1 for the row that may run past
  // it, plus the look-ahead word 8, from byte 20.
  EXPECT_EQ(VarnoDecodeReadSpan(frame.data(), 0, 0, 1, 1), 20u + 14 + 4 + 8);
  EXPECT_EQ(VarnoDecodeReadSpan(frame.data(), 0, 31, 1, 1), 46u);
  EXPECT_EQ(VarnoDecodeReadSpan(frame.data(), 0, 32, 1, 1), 50u);
  EXPECT_EQ(VarnoDecodeReadSpan(frame.data(), 0, 0, 0, 1), 20u);
  EXPECT_EQ(VarnoDecodeReadSpan(frame.data(), 0, 0, 1, -1), 20u);
  EXPECT_EQ(VarnoDecodeReadSpan(nullptr, 0, 0, 1, 1), 0u);
  // A header two bytes past a word boundary: the bitstream starts 16 bits
  // into the word that begins two bytes before it.
  std::vector<uint8_t> shifted(70);
  std::memcpy(shifted.data() + 2, frame.data(), 64);
  EXPECT_EQ(VarnoDecodeReadSpan(shifted.data() + 2, 0, 0, 1, 1), 44u);
  // Header at word 3; an unknown stream format reads the header only.
  std::vector<uint8_t> later(12, 0);
  later.insert(later.end(), frame.begin(), frame.end());
  EXPECT_EQ(VarnoDecodeReadSpan(later.data(), 3, 0, 1, 1), 12u + 46);
  later[12 + 16] = 'x';
  EXPECT_EQ(VarnoDecodeReadSpan(later.data(), 3, 0, 1, 1), 32u);
  // A 1920 x 1080 YCbCr10bv422 frame.
  const std::vector<uint8_t> hd = frameHeader(Kind::YCbCr10bv422, Scan::Interlaced);
  EXPECT_EQ(VarnoDecodeReadSpan(hd.data(), 0, 0, 1920, 1080), 20u + 5191819 + 4 * 1920 + 8);
}

// The length-free entry with the frame's readable span ending just below a
// page that cannot be read: any read past the span faults. The span ends on
// the page boundary where the frame's alignment allows (the span's end moves
// with the frame's address mod 4 only through whole words); otherwise up to
// 3 bytes before it, and under AddressSanitizer those bytes are poisoned, so
// the span is checked to the byte. Valid frames and frames of random bits
// (which run to the read bound), at every frame alignment and several start
// positions.
TEST(ReadSpan, CoversEveryByteTheEntryReads) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  const size_t pages = 16;
  uint8_t* map = static_cast<uint8_t*>(
      mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(map, MAP_FAILED);
  uint8_t* guard = map + pages * page;
  ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
  std::mt19937 rng(7);
  int decoded = 0, exact = 0;
  // Heights 1 to 12 give read bounds of every remainder mod 4, so some spans
  // end exactly on the page boundary, and frames of the longest codewords
  // then read up to it.
  std::vector<Case> cases = builtCases();
  for (const Case& c : builtCases())
    if (c.width == 7)
      for (int h = 1; h <= 12; ++h) cases.push_back({c.kind, c.scan, c.dest, 7, h});
  enum Content { Valid, Random, Longest };
  for (const Case& c : cases)
    for (Content content : {Valid, Random, Longest})
      for (uintptr_t misalign : {0u, 1u, 2u, 3u})
        for (auto [word, bit] : {std::pair{0, 0u}, {0, 7u}, {2, 31u}, {1, 40u}}) {
          SCOPED_TRACE(testing::Message() << kindInfo(c.kind).tag << " scan " << int(c.scan) << " "
                                          << c.width << "x" << c.height << " content " << int(content)
                                          << " misalign " << misalign << " word " << word << " bit " << bit);
          std::vector<uint8_t> body = content == Longest ? longestFrame(c) : validFrame(c, uint32_t(word) + bit);
          if (content == Random)
            for (size_t i = 20; i < body.size(); ++i) body[i] = uint8_t(rng());
          // The frame as the entry sees it: `word` words, then the header.
          std::vector<uint8_t> frame(size_t(4 * word), 0x5A);
          frame.insert(frame.end(), body.begin(), body.end());
          // The span depends on the frame's address mod 4 only.
          std::memcpy(map + misalign, frame.data(), frame.size());
          const uint64_t span = VarnoDecodeReadSpan(map + misalign, word, bit, c.width, c.height);
          ASSERT_GE(span, 4 * uint64_t(word) + 20);
          ASSERT_LE(span, pages * page - 8);
          // The highest address of that alignment whose span ends at or below the guard.
          uint8_t* at = guard - span;
          at -= (uintptr_t(at) - misalign) & 3;
          const size_t gap = size_t(guard - (at + span));
          exact += gap == 0;
          std::memset(at, content == Valid ? 0 : 0xFF, size_t(span));
          std::memcpy(at, frame.data(), std::min<size_t>(frame.size(), size_t(span)));
#ifdef VARNO_TEST_ASAN
          ASAN_POISON_MEMORY_REGION(guard - gap, gap);
#endif
          Buffers b(c);
          int32_t w = word;
          uint32_t bt = bit;
          const int32_t r = VarnoAnyDecode(c.dest, c.width, c.height, b.rowBytes, b.dest.data(), 1, &w, &bt,
                                           at, 3, b.line.data());
#ifdef VARNO_TEST_ASAN
          ASAN_UNPOISON_MEMORY_REGION(guard - gap, gap);
#endif
          if (content == Valid) {
            EXPECT_EQ(r, 0);
          }
          ++decoded;
        }
  EXPECT_GT(decoded, 0);
  EXPECT_GT(exact, 0);
  munmap(map, (pages + 1) * page);
}

TEST(LineBufferSize, ByStreamFormat) {
  EXPECT_EQ(VarnoAnyImageBufferSize(kVarnoStreamRGB8bfP, 100), 412u);
  EXPECT_EQ(VarnoAnyImageBufferSize(0x20424752, 100), 412u);  // stored as "RGB "
  EXPECT_EQ(VarnoAnyImageBufferSize(kVarnoStreamRGB8bfI, 100), 0u);
  EXPECT_EQ(VarnoAnyImageBufferSize(kVarnoStreamRGB10bfP, 100), 824u);
  EXPECT_EQ(VarnoAnyImageBufferSize(kVarnoStreamYCbCrA8bv4224P, 5), 30u);
  EXPECT_EQ(VarnoAnyImageBufferSize(kVarnoStreamYCbCrA10bv4224P, 2), 128u);
  EXPECT_EQ(VarnoAnyImageBufferSize(0x12345678, 100), 0u);
  for (int k = 0; k < kKindCount; ++k)
    EXPECT_EQ(VarnoAnyImageBufferSize(streamCode(Kind(k), Scan::Progressive), 1920),
              lineBufferBytes(Kind(k), 1920));
}
