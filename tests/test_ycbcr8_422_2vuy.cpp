// YCbCr8bv422, progressive and interlaced, into '2vuy': worked pairs and the
// frame forms both entries accept. What every routine owes its destination
// is the conformance suite's.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "decode/dispatch.h"
#include "decode/sizes.h"
#include "support/frame_encoder.h"
#include "varno/varno.h"

namespace varno {
namespace {

using test::EncodedFrame;
using test::encodeRows;
using test::FrameSamples;
using test::RowCoding;
using test::RowValues;

constexpr Kind kKind = Kind::YCbCr8bv422;

struct Call {
  Scan scan = Scan::Progressive;
  int width = 2, height = 1;
  bool familyEntry = false;   // VarnoYCbCrA8bv4224Decode instead of VarnoAnyDecode
  int32_t flags = 0;          // DecodeFlags
};

struct Result {
  int32_t result;
  int32_t wordOffset;
  uint32_t bitOffset;
  std::vector<uint8_t> rows;  // the destination rows, in picture order
};

// Decodes through an exported entry into rows of the stored size; the frame
// is given the readable span those entries rely on.
Result decode(const EncodedFrame& f, const Call& c) {
  const int32_t rowBytes = 4 * ((c.width + 1) / 2);
  std::vector<uint8_t> frame = f.bytes;
  frame.resize(std::max<size_t>(frame.size(), 20 + readableSpanBytes(kKind, c.width, c.height)), 0);
  std::vector<uint8_t> line(lineBufferBytes(kKind, c.width));
  int32_t word = 0;
  uint32_t bit = 0;
  auto entry = c.familyEntry ? VarnoYCbCrA8bv4224Decode : VarnoAnyDecode;
  Result r;
  r.rows.resize(size_t(rowBytes) * c.height);
  r.result = entry(kVarnoPixel2vuy, c.width, c.height, rowBytes, r.rows.data(), 0, &word, &bit, frame.data(),
                   c.flags, line.data());
  r.wordOffset = word;
  r.bitOffset = bit;
  return r;
}

std::vector<uint8_t> as2vuy(const FrameSamples& s) {
  std::vector<uint8_t> out;
  for (int y = 0; y < s.height; ++y)
    for (int u = 0; u < s.units(); ++u)
      for (int i : {1, 0, 3, 2}) out.push_back(uint8_t(s.at(y, u, i)));  // Cb Y0 Cr Y1
  return out;
}

EncodedFrame codedRow(Scan scan, std::vector<uint16_t> residuals) {
  return encodeRows(kKind, scan, {RowValues{RowCoding::Coded, std::move(residuals)}});
}

TEST(YCbCr8bv422To2vuy, WorkedPairAndItsReadPosition) {
  // Residuals 1, 0, 255, 1: codewords 001, 0, 111, 10 in progressive coding.
  const Result p = decode(codedRow(Scan::Progressive, {1, 0, 255, 1}), {});
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.rows, (std::vector<uint8_t>{128, 126, 129, 125}));
  EXPECT_EQ(p.wordOffset, 5);
  EXPECT_EQ(p.bitOffset, 10u);
  // Interlaced: the secondary codeword of 1 is 100, one bit longer.
  const Result i = decode(codedRow(Scan::Interlaced, {1, 0, 255, 1}), {Scan::Interlaced});
  EXPECT_EQ(i.result, 0);
  EXPECT_EQ(i.rows, p.rows);
  EXPECT_EQ(i.bitOffset, 11u);
}

TEST(YCbCr8bv422To2vuy, OddWidthStoresTheWholeLastPair) {
  const Result one = decode(codedRow(Scan::Progressive, {0, 0, 0, 0}), {Scan::Progressive, 1, 1});
  EXPECT_EQ(one.result, 0);
  EXPECT_EQ(one.rows, (std::vector<uint8_t>{128, 125, 128, 125}));
  EXPECT_EQ(one.bitOffset, 9u);

  const EncodedFrame rawPair = encodeRows(kKind, Scan::Interlaced, {RowValues{RowCoding::Raw, {16, 100, 235, 200}}});
  EXPECT_EQ(decode(rawPair, {Scan::Interlaced, 1, 1}).rows, (std::vector<uint8_t>{100, 16, 200, 235}));
}

// Every header form, both scans, through both entries: the frame's samples
// as stored.
TEST(YCbCr8bv422To2vuy, BothEntriesTakeEveryHeaderForm) {
  std::mt19937 rng(5);
  const uint32_t altCodes[2][2] = {{0x42595259, 0x52594259}, {0x42595279, 0x52794259}};
  for (Scan scan : {Scan::Progressive, Scan::Interlaced})
    for (int form = 0; form < 5; ++form)
      for (bool familyEntry : {false, true}) {
        const FrameSamples pic = test::randomSamples(kKind, 5, 2, rng);
        test::FrameLayout layout;
        layout.scan = scan;
        layout.header.zaviWord = form == 1;
        layout.header.byte8AD = form == 2;
        if (form >= 3) layout.header.storedCode = altCodes[int(scan)][form - 3];
        const EncodedFrame f = test::encodeFrame(pic, layout);
        Call c{scan, 5, 2};
        c.familyEntry = familyEntry;
        const Result r = decode(f, c);
        ASSERT_EQ(r.result, 0) << form;
        EXPECT_EQ(r.rows, as2vuy(pic)) << form;
        EXPECT_EQ(uint64_t(r.wordOffset) * 32 + r.bitOffset, f.bitsEnd) << form;
      }
}

// Rows of long codewords (random samples) are read ahead in runs of 64
// pairs: widths where a run ends one, two or a few pairs before the row
// does, so the symbols read past a run carry over or the run stops exactly.
TEST(YCbCr8bv422To2vuy, RowsOfLongCodewordsEndExactlyAtEveryRunBoundary) {
  std::mt19937 rng(11);
  for (int width : {129, 130, 131, 132, 133, 134, 256, 258, 262})
    for (bool familyEntry : {false, true}) {
      const FrameSamples pic = test::randomSamples(kKind, width, 4, rng);
      test::FrameLayout layout;
      layout.scan = Scan::Progressive;
      const EncodedFrame f = test::encodeFrame(pic, layout);
      Call c{Scan::Progressive, width, 4};
      c.familyEntry = familyEntry;
      const Result r = decode(f, c);
      ASSERT_EQ(r.result, 0) << width;
      EXPECT_EQ(r.rows, as2vuy(pic)) << width;
      EXPECT_EQ(uint64_t(r.wordOffset) * 32 + r.bitOffset, f.bitsEnd) << width;
    }
}

// The vector twin reads gradient rows in runs with as many look-ups a group
// as the row before needed: rows whose codewords change length from one to
// the next (flat, natural, noisy, random samples in turn), at widths whose
// last run is a whole one, one group or a few, decode to the same bytes and
// read position as the scalar routine.
TEST(YCbCr8bv422To2vuy, TwinFollowsRowsWhoseCodewordsChangeLength) {
  std::mt19937 rng(7);
  for (int width : {136, 264, 1032}) {
    const int height = 16;
    const FrameSamples kinds[5] = {test::naturalSamples(kKind, width, height, 3, 0.0),
                                   test::naturalSamples(kKind, width, height, 3, 1.2),
                                   test::naturalSamples(kKind, width, height, 3, 2.4),
                                   test::naturalSamples(kKind, width, height, 3, 8.0),
                                   test::randomSamples(kKind, width, height, rng)};
    FrameSamples pic(kKind, width, height);
    for (int y = 0; y < height; ++y)
      for (int u = 0; u < pic.units(); ++u)
        for (int s = 0; s < pic.perUnit(); ++s) pic.at(y, u, s) = kinds[y % 5].at(y, u, s);
    test::FrameLayout layout;
    layout.scan = Scan::Progressive;
    const EncodedFrame f = test::encodeFrame(pic, layout);
    Call c{Scan::Progressive, width, height};
    const Result scalar = decode(f, c);
    c.flags = DecodeFlagVector | DecodeFlagSSE;
    const Result twin = decode(f, c);
    ASSERT_EQ(scalar.result, 0) << width;
    EXPECT_EQ(twin.result, 0) << width;
    EXPECT_EQ(scalar.rows, as2vuy(pic)) << width;
    EXPECT_EQ(twin.rows, scalar.rows) << width;
    EXPECT_EQ(uint64_t(twin.wordOffset) * 32 + twin.bitOffset, f.bitsEnd) << width;
  }
}

// A gradient row's first run is read ahead while the row before is rebuilt,
// unless the row is raw. Frames with raw rows between coded ones, at widths
// whose last run has whole groups to read beside (128, 160, 296) or none,
// whole and cut short at every third byte: the scalar routine and the twin
// (both read rows ahead) give the same rows, result and read position as
// the twin with rows 4 bytes longer, whose rows start off 16-byte
// boundaries by turns, so that none is read ahead (it warns of the row
// size, where the others succeed); and the whole frame decodes exactly.
TEST(YCbCr8bv422To2vuy, RowsReadAheadChangeNothingWholeOrCut) {
  for (int width : {2, 6, 128, 160, 296}) {
    const int height = 8;
    const FrameSamples pic = test::naturalSamples(kKind, width, height, 5, 2.4);
    test::FrameLayout layout;
    layout.rows = {RowCoding::Coded, RowCoding::Coded, RowCoding::Coded, RowCoding::Raw,
                   RowCoding::Raw,   RowCoding::Coded, RowCoding::Coded, RowCoding::Coded};
    const EncodedFrame f = test::encodeFrame(pic, layout);
    const int32_t rowBytes = 4 * ((width + 1) / 2);
    std::vector<uint8_t> line(lineBufferBytes(kKind, width));
    auto decodeCut = [&](size_t bytes, uint32_t flags, int32_t pad = 0) {
      const int32_t step = rowBytes + pad;
      std::vector<uint8_t> rows(size_t(step) * height, 0xA5);
      int32_t word = 0;
      uint32_t bit = 0;
      Result r;
      r.result = VarnoAnyDecodeBounded(kVarnoPixel2vuy, width, height, step, rows.data(), 0, &word, &bit,
                                       f.bytes.data(), bytes, flags, line.data());
      if (pad && r.result == DecodeErrRowBytesAlign) r.result = 0;
      for (int y = 0; y < height; ++y)
        r.rows.insert(r.rows.end(), rows.begin() + y * step, rows.begin() + y * step + rowBytes);
      r.wordOffset = word;
      r.bitOffset = bit;
      return r;
    };
    for (uint32_t flags : {0u, uint32_t(DecodeFlagVector | DecodeFlagSSE)}) {
      const Result whole = decodeCut(f.bytes.size(), flags);
      ASSERT_EQ(whole.result, 0) << width;
      EXPECT_EQ(whole.rows, as2vuy(pic)) << width;
      EXPECT_EQ(uint64_t(whole.wordOffset) * 32 + whole.bitOffset, f.bitsEnd) << width;
    }
    for (size_t n = size_t(f.bitsStart / 8); n < f.bytes.size(); n += 3) {
      const Result none = decodeCut(n, DecodeFlagVector | DecodeFlagSSE, 4);
      for (uint32_t flags : {0u, uint32_t(DecodeFlagVector | DecodeFlagSSE)}) {
        const Result ahead = decodeCut(n, flags);
        ASSERT_EQ(ahead.result, none.result) << width << " " << n << " " << flags;
        ASSERT_EQ(ahead.wordOffset, none.wordOffset) << width << " " << n << " " << flags;
        ASSERT_EQ(ahead.bitOffset, none.bitOffset) << width << " " << n << " " << flags;
        ASSERT_EQ(ahead.rows, none.rows) << width << " " << n << " " << flags;
      }
    }
  }
}

}  // namespace
}  // namespace varno
