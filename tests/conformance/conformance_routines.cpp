// Every built scalar routine, found in the dispatch table at run time: the
// bytes it stores against the conversions and stores of its destination, the
// rows it leaves alone, the bits it reads, and its results.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>

#include "conformance/conformance.h"
#include "support/expected_rows.h"
#include "decode/code_tables.h"
#include "decode/sizes.h"
#include "decode/stream_rules.h"

namespace varno::test {
namespace {

class Routine : public testing::TestWithParam<RoutineCase> {};

// Random pictures of a few sizes (odd widths, width 1, enough units for a
// vector group, rows longer than one run of codewords read ahead and a few
// units past it), coded, raw and mixed rows, both row directions, padded
// rows, through the routine and, now and then, through VarnoAnyDecode: the
// rows hold the conversion of the decoded samples, nothing else is written,
// every bit of the frame is read (alpha too where it is dropped) and no more,
// and nothing is predicted from what the line buffer held before.
TEST_P(Routine, StoresTheConversionOfTheDecodedSamples) {
  const RoutineCase& r = GetParam();
  std::mt19937 rng(seedOf(r));
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{1, 3}, {2, 2}, {3, 2}, {7, 4}, {18, 2}, {134, 3}};
  const uint32_t fills[] = {1, 0, 0x100, 0x80, 0xFF00};
  const uint32_t standards[] = {0, 1, 2, 3, 4, 0x101};
  int n = 0;
  for (const Size& s : sizes)
    for (int layout = 0; layout < 3; ++layout, ++n) {
      const FrameSamples pic = randomSamples(r.kind, s.width, s.height, rng);
      FrameLayout l;
      l.scan = r.scan;
      l.rows = rowCodings(s.height, layout);
      l.leadingWords = uint32_t(n % 2);
      l.gapBits = n % 3 == 2 ? 13 : 0;
      const EncodedFrame f = encodeFrame(pic, l);
      Call c;
      c.width = s.width;
      c.height = s.height;
      c.rowSign = layout == 1 ? -1 : 1;
      c.rowPad = 8 * (n % 3);
      c.lineMisalign = size_t(n % 4);
      c.opaqueAlpha = fills[n % 5];
      c.videoStandard = standards[n % 6];
      c.boundedFrame = n % 2;
      c.wideBitOffset = n % 5 == 3;
      c.viaEntry = n % 3 == 1;  // the entry passes opaqueAlpha 1 and flags 0 runs the scalar routine
      if (c.viaEntry) c.wideBitOffset = false;
      const Outcome o = run(r, f, c);
      const std::string what = describe(c);
      ASSERT_EQ(o.result, 0) << what;
      EXPECT_EQ(o.rows, expectedRows(pic, r.dest, c.videoStandard, c.viaEntry ? 1 : c.opaqueAlpha)) << what;
      EXPECT_EQ(o.stray, 0u) << what;
      EXPECT_EQ(o.position(), f.bitsEnd) << what;
      EXPECT_TRUE(o.lineGuardIntact) << what;
    }
}

// A misaligned argument is a warning: the routine decodes the whole frame as
// if it were aligned and returns the warning.
TEST_P(Routine, WarningsComeAfterACompleteDecode) {
  const RoutineCase& r = GetParam();
  std::mt19937 rng(seedOf(r));
  const FrameSamples pic = randomSamples(r.kind, 5, 3, rng);
  FrameLayout l;
  l.scan = r.scan;
  l.rows = rowCodings(3, 2);
  const EncodedFrame f = encodeFrame(pic, l);
  const std::vector<uint8_t> want = expectedRows(pic, r.dest, 0, 1);
  struct Case {
    int32_t result;
    Call call;
  };
  std::vector<Case> cases;
  auto add = [&](int32_t result, auto&& change) {
    Call c;
    c.width = 5;
    c.height = 3;
    change(c);
    cases.push_back({result, c});
  };
  if (r.d().alignMask) {
    add(DecodeErrBaseAddrAlign, [](Call& c) { c.baseMisalign = 1; });
    add(DecodeErrRowBytesAlign, [](Call& c) { c.rowPad = 1; });
    add(DecodeErrRowBytesAlign, [](Call& c) { c.rowPad = 1, c.rowSign = -1; });
  }
  for (size_t m : {1, 2}) {
    add(DecodeErrWordOffsetAlign, [m](Call& c) { c.wordCellMisalign = m; });
    add(DecodeErrBitOffsetAlign, [m](Call& c) { c.bitCellMisalign = m; });
  }
  for (size_t m : {1, 2}) add(DecodeErrFrameAlign, [m](Call& c) { c.frameMisalign = m; });
  // Through the entry the cells are handed on as they are.
  add(DecodeErrBitOffsetAlign, [](Call& c) { c.bitCellMisalign = 1, c.viaEntry = true; });
  for (const Case& k : cases) {
    const Outcome o = run(r, f, k.call);
    const std::string what = describe(k.call);
    EXPECT_EQ(o.result, k.result) << what;
    EXPECT_EQ(o.rows, want) << what;
    EXPECT_EQ(o.stray, 0u) << what;
    EXPECT_EQ(o.position(), f.bitsEnd) << what;
  }
}

// The symbols with the shortest and the longest codeword of each sample of
// a unit, in stream order, and those lengths.
struct Extremes {
  std::vector<uint16_t> shortest, longest;
  std::vector<uint32_t> shortLength, longLength;
};

const Extremes& extremes(Kind k, Scan s) {
  static std::map<std::pair<int, int>, Extremes> cache;
  auto [it, added] = cache.try_emplace({int(k), int(s)});
  if (added) {
    const StreamRules rules = streamRules(k);
    Extremes& e = it->second;
    for (int i = 0; i < rules.samples; ++i) {
      uint16_t lo = 0, hi = 0;
      uint32_t loLength = 99, hiLength = 0;
      for (uint32_t v = 0; v < (1u << rules.bits); ++v) {
        const uint32_t length = codeword(codeSetOf(k, s), rules.s[i].primary, v).length;
        if (length < loLength) lo = uint16_t(v), loLength = length;
        if (length > hiLength) hi = uint16_t(v), hiLength = length;
      }
      e.shortest.push_back(lo), e.longest.push_back(hi);
      e.shortLength.push_back(loLength), e.longLength.push_back(hiLength);
    }
  }
  return it->second;
}

// A damaged frame whose rows are all of the longest codewords runs past the
// read bound: the routine writes the row after which the read position has
// passed it, stops there with result 4 and the position after that row, and
// leaves the rows below it alone.
TEST_P(Routine, StopsAfterTheRowThatPassesTheReadBound) {
  const RoutineCase& r = GetParam();
  const int w = 3, h = 12;
  const Extremes& e = extremes(r.kind, r.scan);
  RowValues row{RowCoding::Coded, {}};
  uint64_t rowBits = 1;
  for (uint32_t u = 0; u < unitsPerRow(r.kind, w); ++u)
    for (size_t i = 0; i < e.longest.size(); ++i) row.values.push_back(e.longest[i]), rowBits += e.longLength[i];
  const EncodedFrame f = encodeRows(r.kind, r.scan, std::vector<RowValues>(h, row));
  // The first row after which the word holding the next unread bit ends more
  // than MaxFrameBytes past the start word.
  const uint64_t startWord = f.bitsStart / 32;
  int failing = -1;
  for (int y = 0; y < h && failing < 0; ++y) {
    const uint64_t end = f.bitsStart + uint64_t(y + 1) * rowBits;
    if (4 * (end / 32) + 4 - 4 * startWord > maxFrameBytes(r.kind, w, h)) failing = y;
  }
  ASSERT_GE(failing, 0) << "the frame stays within its read bound";
  ASSERT_LT(failing, h - 1);
  const SinkResult decoded = decodeSamples(r.kind, r.scan, w, h, f);
  ASSERT_EQ(decoded.rowsDecoded, failing + 1);

  Call c;
  c.width = w;
  c.height = h;
  c.boundedFrame = false;
  const Outcome o = run(r, f, c);
  EXPECT_EQ(o.result, DecodeErrInputOverrun);
  EXPECT_EQ(o.position(), f.bitsStart + uint64_t(failing + 1) * rowBits);
  std::vector<uint8_t> want = expectedRows(decoded.samples, r.dest, 0, 1, failing + 1);
  want.resize(o.rows.size(), 0xA5);  // the rows below: untouched
  EXPECT_EQ(o.rows, want);
  EXPECT_EQ(o.stray, 0u);
}

// The read bound to the bit: coded rows whose last one ends on the last bit
// of the last word the bound allows decode; one bit later (a longer gap
// before the rows) they return 4 after the last row, every row written.
TEST_P(Routine, ReadBoundHoldsToTheBit) {
  const RoutineCase& r = GetParam();
  // A height whose bound is a whole number of words, so the bound itself,
  // not the word granularity, decides.
  const int w = 3;
  int h = 8;
  while (maxFrameBytes(r.kind, w, h) % 4) ++h;
  const Extremes& e = extremes(r.kind, r.scan);
  const size_t perUnit = e.longest.size(), perRow = perUnit * unitsPerRow(r.kind, w);
  // The rows start at word 5, after a gap; the word holding the next unread
  // bit may end MaxFrameBytes past that word's start, so the rows and the gap
  // may take `need` bits.
  const uint64_t lastWord = 5 - 1 + maxFrameBytes(r.kind, w, h) / 4;
  const uint64_t need = 32 * (lastWord + 1) - 1 - 160;
  // Shortest codewords everywhere, then the longest wherever they still fit:
  // the rows then end less than one codeword's difference short, and a gap
  // of under 31 bits fills it.
  std::vector<RowValues> rows(h, RowValues{RowCoding::Coded, {}});
  uint64_t bits = 0;
  for (RowValues& row : rows) {
    bits += 1;
    for (size_t i = 0; i < perRow; ++i)
      row.values.push_back(e.shortest[i % perUnit]), bits += e.shortLength[i % perUnit];
  }
  ASSERT_LE(bits, need);
  for (RowValues& row : rows)
    for (size_t i = 0; i < perRow; ++i) {
      const uint64_t more = e.longLength[i % perUnit] - e.shortLength[i % perUnit];
      if (bits + more <= need) row.values[i] = e.longest[i % perUnit], bits += more;
    }
  ASSERT_LT(need - bits, 31u) << "the longest codewords do not reach the bound";
  for (uint32_t past : {0u, 1u}) {
    SCOPED_TRACE(past ? "one bit past the bound" : "up to the bound");
    const EncodedFrame f = encodeRows(r.kind, r.scan, rows, {}, 0, uint32_t(need - bits) + past);
    ASSERT_EQ(f.bitsEnd, 32 * (lastWord + 1) - 1 + past);
    const SinkResult decoded = decodeSamples(r.kind, r.scan, w, h, f);
    Call c;
    c.width = w;
    c.height = h;
    c.boundedFrame = false;
    const Outcome o = run(r, f, c);
    EXPECT_EQ(o.result, past ? DecodeErrInputOverrun : 0);
    EXPECT_EQ(o.position(), f.bitsEnd);
    EXPECT_EQ(o.rows, expectedRows(decoded.samples, r.dest, 0, 1));
  }
}

// A frame cut short at any byte, at the very end of its heap block, is never
// read past and never decodes as complete; whole, it decodes. Directly, with
// the frame's end, and through VarnoAnyDecodeBounded, byte by byte in turn.
TEST_P(Routine, FramesCutShortNeverDecodeAsComplete) {
  const RoutineCase& r = GetParam();
  std::mt19937 rng(seedOf(r));
  const int w = 3, h = 3;
  const FrameSamples pic = randomSamples(r.kind, w, h, rng);
  FrameLayout l;
  l.scan = r.scan;
  l.rows = rowCodings(h, 2);
  const EncodedFrame f = encodeFrame(pic, l);
  const std::vector<uint8_t> want = expectedRows(pic, r.dest, 0, 1);
  Call c;
  c.width = w;
  c.height = h;
  for (size_t n = size_t(f.bitsStart / 8); n <= f.bytes.size(); ++n) {
    EncodedFrame cut = f;
    cut.bytes.resize(n);
    c.viaEntry = n % 2;
    const Outcome o = run(r, cut, c);
    if (8 * n < f.bitsEnd) {
      EXPECT_EQ(o.result, DecodeErrInputOverrun) << n << " bytes";
    } else {
      EXPECT_EQ(o.result, 0) << n << " bytes";
      EXPECT_EQ(o.rows, want) << n << " bytes";
    }
    EXPECT_EQ(o.stray, 0u) << n << " bytes";
  }
}

TEST_P(Routine, WrappingDestinationGivesOutputRange) { expectOutputRangeOnWrappingSpan(GetParam()); }

// A width at which the kind's line-buffer size wraps past 2^32 to a few
// bytes while a row still fits in rowBytes, or 0 where there is none.
int32_t wrappedLineBufferWidth(const RoutineCase& r) {
  const Kind kinds[] = {r.kind, withoutAlpha(r.kind)};
  for (uint64_t perUnit : {4, 6, 8, 12})
    for (uint64_t unitWidth : {1, 2})
      for (int64_t d = -40; d <= 40; ++d) {
        const int64_t w = int64_t((uint64_t(1) << 32) * unitWidth / perUnit) + d;
        if (w < 1 || w > INT32_MAX || r.storedRow(int(w)) > size_t(INT32_MAX)) continue;
        bool wraps = true;
        for (Kind k : kinds) wraps &= lineBufferBytes(k, uint32_t(w)) < 64;
        if (wraps) return int32_t(w);
      }
  return 0;
}

// Argument checks of the routine itself: a row one byte short of the stored
// row is refused (10), as is a missing line buffer of a progressive routine
// (15), and a line-buffer size that wrapped to a few bytes is refused before
// any row (3), wherever a row that wide fits in rowBytes. Nothing is written
// and the position stays where it was.
TEST_P(Routine, RefusesWhatItCannotDecode) {
  const RoutineCase& r = GetParam();
  std::mt19937 rng(seedOf(r));
  FrameLayout l;
  l.scan = r.scan;
  const EncodedFrame f = encodeFrame(randomSamples(r.kind, 5, 2, rng), l);
  std::vector<Call> refused;
  for (int32_t sign : {1, -1}) {
    Call c;
    c.width = 5;
    c.height = 2;
    c.rowSign = sign;
    c.rowPad = -1;
    refused.push_back(c);
  }
  if (r.progressive()) {
    Call c;
    c.width = 5;
    c.height = 2;
    c.nullLineBuffer = true;
    refused.push_back(c);
  }
  for (const Call& c : refused) {
    const Outcome o = run(r, f, c);
    const std::string what = describe(c);
    EXPECT_EQ(o.result, c.nullLineBuffer ? DecodeErrNullLineBuffer : DecodeErrRowBytesTooSmall) << what;
    EXPECT_EQ(o.position(), f.bitsStart) << what;
    EXPECT_EQ(o.stray, 0u) << what;
    EXPECT_EQ(std::count(o.rows.begin(), o.rows.end(), 0xA5), ptrdiff_t(o.rows.size())) << what;
  }

  const int32_t width = r.progressive() ? wrappedLineBufferWidth(r) : 0;
  if (!width) return;
  SCOPED_TRACE("width " + std::to_string(width));
  const uint32_t size = familyLineBufferSize(r.kind, width);
  std::vector<uint8_t> frame = f.bytes, line(std::max<uint32_t>(size, 1), 0x5A), dest(64, 0xEE);
  frame.resize(frame.size() + 64);
  int32_t word = int32_t(f.bitsStart / 32);
  uint32_t bit = uint32_t(f.bitsStart % 32);
  RoutineArgs a{};
  a.width = width;
  a.height = 1;
  a.rowBytes = int32_t(r.storedRow(width));
  a.baseAddr = dest.data();
  a.wordOffset = &word;
  a.bitOffset = &bit;
  a.frame = frame.data();
  a.frameEnd = frame.data() + frame.size();
  a.lineBuffer = line.data();
  a.opaqueAlpha = 1;
  EXPECT_EQ(r.fn(a), DecodeErrLineBufferOverrun);
  EXPECT_EQ(uint64_t(word) * 32 + bit, f.bitsStart);
  EXPECT_EQ(std::count(line.begin(), line.end(), 0x5A), ptrdiff_t(line.size()));
  EXPECT_EQ(std::count(dest.begin(), dest.end(), 0xEE), ptrdiff_t(dest.size()));
}

INSTANTIATE_TEST_SUITE_P(Built, Routine, testing::ValuesIn(builtRoutines(false)), RoutineCaseName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Routine);

}  // namespace
}  // namespace varno::test
