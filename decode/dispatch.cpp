// Entry procedure and dispatch table lookups.
#include "decode/dispatch.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "decode/internal_calls.h"
#include "decode/routine_table.h"
#include "decode/sizes.h"
#include "varno/decode.h"

namespace varno {
namespace {

template <size_t N>
struct SortedCodes {
  std::array<uint32_t, N> code;
  std::array<int8_t, N> index;
};

constexpr SortedCodes<kDestCount> kDestSorted = [] {
  SortedCodes<kDestCount> s{};
  for (int i = 0; i < kDestCount; ++i) s.code[i] = kDests[i].code, s.index[i] = int8_t(i);
  for (int i = 1; i < kDestCount; ++i)
    for (int j = i; j > 0 && s.code[j - 1] > s.code[j]; --j)
      std::swap(s.code[j - 1], s.code[j]), std::swap(s.index[j - 1], s.index[j]);
  return s;
}();

constexpr SortedCodes<kStreamFormatCount> kStreamSorted = [] {
  SortedCodes<kStreamFormatCount> s{};
  for (int i = 0; i < kStreamFormatCount; ++i)
    s.code[i] = streamCode(Kind(i / 2), Scan(i % 2)), s.index[i] = int8_t(i);
  for (int i = 1; i < kStreamFormatCount; ++i)
    for (int j = i; j > 0 && s.code[j - 1] > s.code[j]; --j)
      std::swap(s.code[j - 1], s.code[j]), std::swap(s.index[j - 1], s.index[j]);
  return s;
}();

template <size_t N>
int lookup(const SortedCodes<N>& s, uint32_t code) {
  auto it = std::lower_bound(s.code.begin(), s.code.end(), code);
  if (it == s.code.end() || *it != code) return -1;
  return s.index[it - s.code.begin()];
}

// route index per (destination, stream format), -1 where the table is empty.
constexpr auto kRouteGrid = [] {
  std::array<std::array<int16_t, kStreamFormatCount>, kDestCount> g{};
  for (auto& row : g) row.fill(-1);
  for (int i = 0; i < kRouteCount; ++i)
    g[kRoutes[i].dest][2 * int(kRoutes[i].kind) + int(kRoutes[i].scan)] = int16_t(i);
  return g;
}();

// Which FrameSignature forms an entry accepts: the first form only (the
// 10-bit entries), or also "Zavi" for the first word and AD for byte 8, each
// alternative on its own.
enum class Signatures : uint8_t { FirstOnly, EachAlternative };

// What sets the entries apart; everything else is one procedure. The stream
// formats an entry accepts are its family's canonical codes and whatever `Co`
// maps onto them.
struct EntryRule {
  bool generic;  // every stream format, no family test
  Family family;
  Signatures signatures;
  bool readsFlags;  // the w entry's kind has no twins: its flags are never read
  // With frameData off a 4-byte boundary, a bit index that the alignment
  // carries past 32 moves the aligned frame one word on instead.
  bool foldsBitOffset;
};

constexpr EntryRule entryRule(Entry e) {
  using enum Signatures;
  switch (e) {
    case Entry::Any: return {true, Family::RGB8, EachAlternative, true, true};
    case Entry::RGB8: return {false, Family::RGB8, EachAlternative, true, true};
    case Entry::RGB10: return {false, Family::RGB10, FirstOnly, true, false};
    case Entry::YCbCr8_444: return {false, Family::YCbCr8_444, EachAlternative, true, false};
    case Entry::YCbCr10_444: return {false, Family::YCbCr10_444, FirstOnly, true, false};
    case Entry::YCbCr8v422: return {false, Family::YCbCr8v422, EachAlternative, true, false};
    case Entry::YCbCr8w422: return {false, Family::YCbCr8w422, EachAlternative, false, false};
    case Entry::YCbCr10_422: return {false, Family::YCbCr10_422, FirstOnly, true, false};
  }
  return {true, Family::RGB8, EachAlternative, true, true};
}

bool signatureMatches(const uint8_t* h, Signatures forms, bool testFirstWord) {
  static constexpr uint8_t kMiddle[4] = {0x0D, 0x0A, 0x00, 0x0A};
  const bool alternatives = forms == Signatures::EachAlternative;
  const bool word = !testFirstWord || std::memcmp(h, "Varn", 4) == 0 ||
                    (alternatives && std::memcmp(h, "Zavi", 4) == 0);
  const bool byte8 = h[8] == 0xFF || (alternatives && h[8] == 0xAD);
  return word && byte8 && std::memcmp(h + 4, kMiddle, 4) == 0 && std::memcmp(h + 9, "Dravlin", 7) == 0;
}

}  // namespace

bool frameSignatureMatches(Entry entry, const uint8_t* h, bool testFirstWord) {
  return signatureMatches(h, entryRule(entry).signatures, testFirstWord);
}

uint32_t frameStreamFormat(const uint8_t* h) {
  return varno::Co(uint32_t(h[16]) | uint32_t(h[17]) << 8 | uint32_t(h[18]) << 16 |
                   uint32_t(h[19]) << 24);
}

int streamFormatIndex(uint32_t canonicalCode) { return lookup(kStreamSorted, canonicalCode); }

int routeIndex(uint32_t destPixelFormat, uint32_t canonicalCode) {
  const int d = lookup(kDestSorted, destPixelFormat);
  const int s = streamFormatIndex(canonicalCode);
  return d < 0 || s < 0 ? -1 : kRouteGrid[d][s];
}

RoutineFn scalarRoutine(int route) { return kScalarRoutines[size_t(route)]; }

RoutineFn vectorRoutine(int route) { return kTwinRoutines[size_t(route)]; }

RoutineRef findRoutine(std::string_view name) {
  for (int i = 0; i < kRouteCount; ++i) {
    if (kRoutineNames[i].view() == name) return {i, false, scalarRoutine(i)};
    if (kRoutes[i].twin && kTwinNames[i].view() == name) return {i, true, vectorRoutine(i)};
  }
  return {};
}

namespace {

// The furthest word index a decode of the route from startWord can hand back:
// reads, and so the position, stay within the kind's readable span.
int64_t furthestWord(int route, const EntryCall& c, int64_t startWord) {
  if (c.width < 1 || c.height < 1) return startWord;  // the routine's check refuses these
  const uint64_t span = readableSpanBytes(kRoutes[route].kind, uint32_t(c.width), uint32_t(c.height));
  return startWord + int64_t((span + 3) / 4);
}

}  // namespace

EntryPlan planEntry(Entry entry, const EntryCall& c) {
  EntryPlan plan;
  auto fail = [&plan](int32_t r) {
    plan.result = r;
    return plan;
  };
  // Null cells and frame, before anything is read.
  if (!c.wordOffset) return fail(DecodeErrNullWordOffset);
  if (!c.bitOffset) return fail(DecodeErrNullBitOffset);
  if (!c.frameData) return fail(DecodeErrNullFrame);
  const EntryRule rule = entryRule(entry);
  const uintptr_t frame = reinterpret_cast<uintptr_t>(c.frameData);
  const int32_t wordIndex = readCell(c.wordOffset);

  // The header lies a whole number of words after frameData. With a known
  // length it must lie inside the frame.
  const uintptr_t header = frame + uintptr_t(intptr_t(wordIndex) * 4);
  if (c.frameBytes != kUnknownFrameBytes &&
      (wordIndex < 0 || uint64_t(wordIndex) * 4 + 20 > c.frameBytes))
    return fail(DecodeErrUnsupported);
  const uint8_t* h = reinterpret_cast<const uint8_t*>(header);

  // Signature, stream format, family test; a failure is remembered.
  bool unsupported = !signatureMatches(h, rule.signatures, true);
  const uint32_t code = frameStreamFormat(h);
  const int sf = streamFormatIndex(code);
  const bool inFamily = rule.generic || (sf >= 0 && kindInfo(Kind(sf / 2)).family == rule.family);
  if (!inFamily) unsupported = true;

  // The position handed over, in 64 bits: past the header, and counted
  // from frameData aligned down to 4 bytes (the bit index keeps naming the
  // same bit). The cells are written only once the position is known to fit.
  const int64_t word = int64_t(wordIndex) + (inFamily ? 5 : 0);
  const uint32_t m = uint32_t(frame & 3);
  uintptr_t aligned = frame - m;
  uint64_t bit = uint64_t(readCell(c.bitOffset)) + 8 * m;
  // Both cells must keep holding the position: a word index past 2^31 - 1
  // would wrap negative and send the reader gigabytes before the frame. A
  // bit index of 2^31 or more is what a negative count looks like in its
  // unsigned cell; no decode hands one back (they hand back 0 to 31), and
  // its whole words would send the reader hundreds of MiB past the header.
  // Such a call is refused with the cells as they were. The bit index is
  // tested before a fold takes a word out of it, so that every entry and
  // every alignment of the frame refuse the same positions.
  auto fits = [](int64_t v) { return v <= INT32_MAX; };
  if (!fits(word) || !fits(int64_t(bit))) return fail(DecodeErrUnsupported);
  if (m && rule.foldsBitOffset && bit > 32) aligned += 4, bit -= 32;
  auto handOver = [&] {
    writeCell(c.wordOffset, int32_t(word));
    writeCell(c.bitOffset, uint32_t(bit));
  };

  // Remembered failure, destination, route.
  const int route = unsupported ? -1 : routeIndex(c.destPixelFormat, code);
  if (route < 0) {
    handOver();
    return fail(DecodeErrUnsupported);
  }
  // Every word index the decode can hand back must fit its cell too.
  if (!fits(furthestWord(route, c, word + int64_t(bit >> 5)))) return fail(DecodeErrUnsupported);
  handOver();

  // Vector rule: a due twin runs only with DecodeFlagSSE, never falling back.
  // A build without SSE2 has no twins, so none is ever due there.
  const Route& p = kRoutes[route];
  const uint32_t flags = rule.readsFlags ? c.flags : 0;
  const uint32_t absRow = c.rowBytes < 0 ? 0u - uint32_t(c.rowBytes) : uint32_t(c.rowBytes);
  const bool twinDue = kVectorTwinsBuilt && p.twin && (flags & DecodeFlagVector) &&
                       (!p.progressive() || (absRow & 15) == 0);
  if (twinDue && !(flags & DecodeFlagSSE)) return fail(DecodeErrUnsupported);
  plan.route = route;
  plan.twin = twinDue;
  plan.fn = twinDue ? vectorRoutine(route) : scalarRoutine(route);
  if (!plan.fn) plan.result = DecodeErrUnsupported;  // no such routine in this build

  RoutineArgs& a = plan.args;
  a.width = c.width;
  a.height = c.height;
  a.rowBytes = c.rowBytes;
  a.baseAddr = static_cast<uint8_t*>(c.baseAddr);
  a.videoStandard = c.videoStandard;
  a.wordOffset = c.wordOffset;
  a.bitOffset = c.bitOffset;
  a.frame = reinterpret_cast<const uint8_t*>(aligned);
  a.frameEnd = c.frameBytes == kUnknownFrameBytes
                   ? nullptr
                   : reinterpret_cast<const uint8_t*>(frame + c.frameBytes);
  a.lineBuffer = c.lineBuffer;
  a.opaqueAlpha = 1;  // the entries always ask for opaque alpha
  return plan;
}

int32_t runEntry(Entry entry, const EntryCall& c) {
  const EntryPlan plan = planEntry(entry, c);
  // Hand-over: the routine's result is the entry's.
  return plan.result ? plan.result : plan.fn(plan.args);
}

}  // namespace varno
