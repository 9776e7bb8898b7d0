// The row decoder of every stream kind, seen through the decode sink: row
// framing, read bounds and positions, prediction, row starts and start values.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "decode/sizes.h"
#include "decode/stream_rules.h"
#include "support/frame_encoder.h"
#include "varno/decode.h"

namespace varno {
namespace {

using test::decodeSamples;
using test::EncodedFrame;
using test::encodeRows;
using test::FrameSamples;
using test::RowCoding;
using test::RowValues;

constexpr Scan kScans[] = {Scan::Progressive, Scan::Interlaced};

std::string what(Kind k, Scan s) {
  return std::string(kindInfo(k).tag) + (s == Scan::Progressive ? "p" : "i");
}

RowValues coded(std::vector<uint16_t> v) { return {RowCoding::Coded, std::move(v)}; }
RowValues raw(std::vector<uint16_t> v) { return {RowCoding::Raw, std::move(v)}; }

std::vector<uint16_t> repeat(const std::vector<uint16_t>& unit, int units) {
  std::vector<uint16_t> out;
  for (int i = 0; i < units; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

std::vector<uint16_t> rowOf(const FrameSamples& f, int row) {
  auto b = f.v.begin() + ptrdiff_t(row) * f.rowValues();
  return {b, b + f.rowValues()};
}

// A symbol whose codeword in the given code is `length` bits long.
uint16_t symbolOfLength(CodeSetId set, bool primary, int length) {
  const CodeLengths lens = codeLengths(set, primary);
  for (int s = 0; s < lens.count; ++s)
    if (lens.length[s] == length) return uint16_t(s);
  ADD_FAILURE() << "no codeword of " << length << " bits";
  return 0;
}

TEST(Prediction, PredictorsFloorAndDoNotClamp) {
  EXPECT_EQ(gradientPredictor(0, 0, 1), -1);
  EXPECT_EQ(gradientPredictor(1023, 1023, 0), 1534);
  EXPECT_EQ(gradientPredictor(0, 0, 255), -128);
  EXPECT_EQ(gradientPredictor(7, 7, 7), 7);
  EXPECT_EQ(chromaPredictor(0, 0, 255), -128);
  EXPECT_EQ(chromaPredictor(127, 0, -128), 127);
  EXPECT_EQ(chromaPredictor(127, 0, 128), -1);
}

// A coded first row of zero residuals decodes to the start values, per kind
// and scan (samples in stream order).
TEST(StartValues, ZeroFirstRowGivesTheStartValues) {
  struct Case {
    Kind kind;
    std::vector<uint16_t> progressive, interlaced;
  };
  const Case cases[] = {
      {Kind::RGB8bf, {128, 128, 128}, {128, 128, 128}},
      {Kind::RGBA8bf, {128, 128, 128, 128}, {128, 128, 128, 128}},
      {Kind::RGB10bf, {512, 512, 512}, {512, 512, 512}},
      {Kind::RGBA10bf, {512, 512, 512, 512}, {512, 512, 512, 512}},
      {Kind::YCbCr8bv444, {125, 128, 128}, {125, 128, 128}},
      {Kind::YCbCrA8bv4444, {125, 125, 128, 128}, {125, 125, 128, 128}},
      {Kind::YCbCr8bu444, {110, 128, 128}, {110, 128, 128}},
      {Kind::YCbCrA8bu4444, {128, 110, 128, 128}, {110, 110, 128, 128}},
      {Kind::YCbCr10bv444, {502, 512, 512}, {502, 512, 512}},
      {Kind::YCbCrA10bv4444, {502, 502, 512, 512}, {502, 502, 512, 512}},
      {Kind::YCbCr8bv422, {125, 128, 125, 128}, {125, 128, 125, 128}},
      {Kind::YCbCrA8bv4224, {125, 125, 128, 125, 125, 128}, {125, 125, 128, 125, 125, 128}},
      {Kind::YCbCr8bw422, {128, 0, 128, 0}, {128, 0, 128, 0}},
      {Kind::YCbCr10bv422, {502, 512, 502, 512}, {502, 512, 502, 512}},
      {Kind::YCbCrA10bv4224, {502, 502, 512, 502, 502, 512}, {502, 502, 512, 502, 502, 512}},
  };
  for (const Case& c : cases)
    for (Scan scan : kScans) {
      const int width = 5, units = int(unitsPerRow(c.kind, width));
      const int n = kindInfo(c.kind).samplesPerUnit;
      const EncodedFrame f = encodeRows(c.kind, scan, {coded(std::vector<uint16_t>(units * n, 0))});
      const auto d = decodeSamples(c.kind, scan, width, 1, f);
      ASSERT_EQ(d.result, 0) << what(c.kind, scan);
      const auto& want = scan == Scan::Progressive ? c.progressive : c.interlaced;
      EXPECT_EQ(rowOf(d.samples, 0), repeat(want, units)) << what(c.kind, scan);
    }
}

// Interlaced coded rows after a raw row: seeded kinds start from the raw
// row's first unit, the others from the start values again.
TEST(RowStart, InterlacedRowAfterARawRow) {
  std::mt19937 rng(7);
  for (int k = 0; k < kKindCount; ++k) {
    const Kind kind = Kind(k);
    const StreamRules r = streamRules(kind);
    const int width = 6, units = int(unitsPerRow(kind, width));
    const FrameSamples pic = test::randomSamples(kind, width, 1, rng);
    const std::vector<uint16_t> zeros(units * r.samples, 0);
    const EncodedFrame f = encodeRows(kind, Scan::Interlaced, {raw(rowOf(pic, 0)), coded(zeros), coded(zeros)});
    const auto d = decodeSamples(kind, Scan::Interlaced, width, 3, f);
    ASSERT_EQ(d.result, 0) << kindInfo(kind).tag;
    const auto start = decodeSamples(kind, Scan::Interlaced, width, 1,
                                     encodeRows(kind, Scan::Interlaced, {coded(zeros)}));
    std::vector<uint16_t> want = rowOf(start.samples, 0);
    if (r.seeded) {
      std::vector<uint16_t> unit(pic.v.begin(), pic.v.begin() + r.samples);
      if (r.model == Model::YCbCr422) unit[2] = unit[0];  // Y1 predicted by its own Y0
      want = repeat(unit, units);
    }
    EXPECT_EQ(rowOf(d.samples, 1), want) << kindInfo(kind).tag;
    EXPECT_EQ(rowOf(d.samples, 2), want) << kindInfo(kind).tag;
  }
}

TEST(RgbKinds, ColourDifferenceChainOnTheFirstPixel) {
  struct Case {
    std::vector<uint16_t> residuals, rgb;
  };
  const Case cases[] = {{{1, 0, 0}, {129, 129, 129}},
                        {{0, 1, 0}, {128, 129, 129}},
                        {{0, 0, 1}, {128, 128, 129}},
                        {{128, 0, 0}, {0, 0, 0}},
                        {{0, 128, 128}, {128, 0, 128}}};
  for (const Case& c : cases) {
    const auto d = decodeSamples(Kind::RGB8bf, Scan::Progressive, 1, 1,
                                 encodeRows(Kind::RGB8bf, Scan::Progressive, {coded(c.residuals)}));
    EXPECT_EQ(d.samples.v, c.rgb);
  }
}

TEST(RgbKinds, TwoByTwoFrames) {
  const auto ten = [](Scan s) {
    return decodeSamples(Kind::RGB10bf, s, 2, 2,
                         encodeRows(Kind::RGB10bf, s,
                                    {coded({10, 1020, 5, 0, 0, 0}), coded({1023, 0, 0, 0, 0, 0})}))
        .samples.v;
  };
  EXPECT_EQ(ten(Scan::Progressive),
            (std::vector<uint16_t>{522, 518, 523, 522, 518, 523, 521, 517, 522, 521, 517, 522}));
  EXPECT_EQ(ten(Scan::Interlaced),
            (std::vector<uint16_t>{522, 518, 523, 522, 518, 523, 511, 511, 511, 511, 511, 511}));
  const auto eight = decodeSamples(
      Kind::RGB8bf, Scan::Interlaced, 2, 2,
      encodeRows(Kind::RGB8bf, Scan::Interlaced, {coded({3, 0, 250, 0, 0, 0}), coded({2, 1, 0, 0, 0, 0})}));
  EXPECT_EQ(eight.samples.v,
            (std::vector<uint16_t>{131, 131, 125, 131, 131, 125, 133, 134, 128, 133, 134, 128}));
}

// Progressive width 4: a raw row, then a coded row predicted from it.
TEST(Kinds422, ProgressiveRowAfterARawRow) {
  const auto run = [](Kind kind, std::vector<uint16_t> row0, std::vector<uint16_t> res1) {
    return decodeSamples(kind, Scan::Progressive, 4, 2,
                         encodeRows(kind, Scan::Progressive, {raw(std::move(row0)), coded(std::move(res1))}));
  };
  const auto v = run(Kind::YCbCr8bv422, {100, 120, 104, 130, 108, 124, 110, 126}, std::vector<uint16_t>(8, 0));
  ASSERT_EQ(v.result, 0);
  EXPECT_EQ(rowOf(v.samples, 1), (std::vector<uint16_t>{100, 120, 103, 130, 106, 124, 108, 126}));

  // Signed chroma: Cb of pair 1 is predicted from L = 127, A = 0, C = -128.
  const std::vector<uint16_t> row0 = {100, 0x80, 104, 0x10, 108, 0x00, 110, 0x10};
  const std::vector<uint16_t> res1 = {0, 0xFF, 0, 0, 0, 0, 0, 0};
  const auto w = run(Kind::YCbCr8bw422, row0, res1);
  EXPECT_EQ(rowOf(w.samples, 1), (std::vector<uint16_t>{100, 0x7F, 103, 0x10, 106, 0x7F, 108, 0x10}));
  const auto u = run(Kind::YCbCr8bv422, row0, res1);
  EXPECT_EQ(rowOf(u.samples, 1), (std::vector<uint16_t>{100, 0x7F, 103, 0x10, 106, 0xFF, 108, 0x10}));
}

// Worked rows of the family row decoders: a raw row, then a coded row of
// the given residuals (samples in stream order).
TEST(Prediction, WorkedRowsAfterARawRow) {
  struct Case {
    Kind kind;
    int width;
    std::vector<uint16_t> raw, residuals, want;
  };
  const Case cases[] = {
      // Gradient below zero: floor(-510 / 4) = -128.
      {Kind::RGB8bf, 2, {255, 255, 255, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {0, 0, 0, 128, 128, 128}},
      // Pair 0 repeats the pair above but for Y1 = G(Y0, Y1 above, Y0 above).
      {Kind::YCbCr10bv422, 2, {100, 300, 200, 400}, {0, 0, 0, 0}, {100, 300, 175, 400}},
      // G(0, 0, 1023) = -512 and H(0, 0, 1) = -1.
      {Kind::YCbCr10bv422, 4, {0, 1, 1023, 1, 0, 0, 0, 0}, {0, 1023, 257, 1023, 0, 0, 0, 0}, {0, 0, 0, 0, 512, 1023, 384, 1023}},
      // Signed chroma: L = 100, C = -100, A = 0 predicts 100.
      {Kind::YCbCr8bw422, 4, {0, 0x9C, 0, 0, 0, 0, 0, 0}, {0, 200, 0, 0, 0, 0, 0, 0}, {0, 0x64, 0, 0, 0, 0x64, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto d = decodeSamples(c.kind, Scan::Progressive, c.width, 2,
                                 encodeRows(c.kind, Scan::Progressive, {raw(c.raw), coded(c.residuals)}));
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(rowOf(d.samples, 1), c.want) << kindInfo(c.kind).tag;
  }
}

// YCbCr10bv422, width 2, bitstream at word 5: positions after raw rows and
// the read bound on rows of 16-bit codewords.
TEST(ReadBound, PositionsAndTheInputOverrun) {
  const Kind kind = Kind::YCbCr10bv422;
  const auto one = decodeSamples(kind, Scan::Progressive, 2, 1,
                                 encodeRows(kind, Scan::Progressive, {raw({1, 2, 3, 4})}));
  EXPECT_EQ(one.result, 0);
  EXPECT_EQ(one.wordOffset, 6);
  EXPECT_EQ(one.bitOffset, 9u);

  const uint16_t p16 = symbolOfLength(CodeSetId::YCbCr10x422p, true, 16);
  const uint16_t s16 = symbolOfLength(CodeSetId::YCbCr10x422p, false, 16);
  const RowValues longest = coded({p16, s16, p16, s16});
  const EncodedFrame f = encodeRows(kind, Scan::Progressive, {longest, longest, longest, longest});
  const auto four = decodeSamples(kind, Scan::Progressive, 2, 4, f);
  EXPECT_EQ(four.result, DecodeErrInputOverrun);
  EXPECT_EQ(four.rowsDecoded, 4);
  EXPECT_EQ(four.wordOffset, 13);
  EXPECT_EQ(four.bitOffset, 4u);
}

// The bitstream may start anywhere: the bit offset may exceed 31.
TEST(ReadBound, StartsAtAnyBit) {
  const Kind kind = Kind::YCbCr8bv422;
  for (uint32_t gap : {0u, 7u, 31u, 40u, 75u}) {
    const EncodedFrame f =
        encodeRows(kind, Scan::Progressive, {coded({1, 0, 255, 1})}, {}, 0, gap);
    const auto d = decodeSamples(kind, Scan::Progressive, 2, 1, f.bytes.data(), f.bytes.size(), 5, gap);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.samples.v, (std::vector<uint16_t>{126, 128, 125, 129})) << gap;
    const uint64_t end = 160 + gap + 10;
    EXPECT_EQ(d.wordOffset, int32_t(end / 32)) << gap;
    EXPECT_EQ(d.bitOffset, end % 32) << gap;
  }
}

// A row whose codewords run through each code's whole alphabet ends exactly
// after the sum of their lengths.
TEST(ResidualCodes, AlphabetRowsEndAfterTheirCodewords) {
  for (int k = 0; k < kKindCount; ++k)
    for (Scan scan : kScans) {
      const Kind kind = Kind(k);
      const StreamRules r = streamRules(kind);
      const CodeSetId set = codeSetOf(kind, scan);
      int perPrimary = 0;
      for (int s = 0; s < r.samples; ++s) perPrimary += r.s[s].primary;
      const int units = (1 << r.bits) / perPrimary;
      const int width = r.model == Model::YCbCr422 ? 2 * units : units;
      std::vector<uint16_t> res;
      uint64_t bits = 1;
      uint32_t nextP = 0, nextS = 0;
      for (int u = 0; u < units; ++u)
        for (int s = 0; s < r.samples; ++s) {
          uint32_t& next = r.s[s].primary ? nextP : nextS;
          const uint16_t sym = uint16_t(next++ & ((1u << r.bits) - 1));
          res.push_back(sym);
          bits += test::codeword(set, r.s[s].primary, sym).length;
        }
      const EncodedFrame f = encodeRows(kind, scan, {coded(res)});
      for (bool keepAlpha : {true, false}) {
        const auto d = decodeSamples(kind, scan, width, 1, f, {keepAlpha});
        EXPECT_EQ(d.result, 0) << what(kind, scan);
        EXPECT_EQ(uint64_t(d.wordOffset) * 32 + d.bitOffset, 160 + bits) << what(kind, scan);
      }
    }
}

// Units whose pairs of codewords (or last single codeword) are the shortest,
// fill the 12-bit look-ups exactly, just miss them (13 bits), or are the
// longest, in every mix and after every mix: each decodes to its residual,
// so the reader is refilled often enough for all of them. One coded row, so every sample is
// predicted from its left neighbour or the start value; the RGB chain and
// signed chroma are left to the round trips.
TEST(ResidualCodes, UnitsMixingShortAndLongCodewords) {
  for (int k = 0; k < kKindCount; ++k)
    for (Scan scan : kScans) {
      const Kind kind = Kind(k);
      const StreamRules r = streamRules(kind);
      bool plain = true;
      for (int s = 0; s < r.samples; ++s) plain &= !r.s[s].chain && !r.s[s].offsetBinary;
      if (!plain) continue;
      const CodeSetId set = codeSetOf(kind, scan);
      auto has = [&](bool primary, int length) {
        const CodeLengths lens = codeLengths(set, primary);
        for (int s = 0; s < lens.count; ++s)
          if (lens.length[s] == length) return true;
        return false;
      };
      auto extreme = [&](bool primary, bool longest) {
        int l = longest ? 16 : 1;
        while (!has(primary, l)) l += longest ? -1 : 1;
        return l;
      };
      // Lengths of samples s and s + 1 (t = -1: s alone) for an option.
      auto lengths = [&](int s, int t, int option) {
        const bool p = r.s[s].primary, q = t >= 0 && r.s[t].primary;
        if (option == 0 || option == 3) {
          const bool longest = option == 3;
          return std::pair{extreme(p, longest), t >= 0 ? extreme(q, longest) : 0};
        }
        const int total = option == 1 ? 12 : 13;
        if (t < 0)
          for (int d = 0;; ++d)
            for (int l : {total - d, total + d})
              if (has(p, l) && (option == 1 ? l <= 12 : l >= 13)) return std::pair{l, 0};
        for (int a = 1; a < total; ++a)
          if (has(p, a) && has(q, total - a)) return std::pair{a, total - a};
        ADD_FAILURE() << "no pair of " << total << " bits";
        return std::pair{1, 1};
      };
      // Every mix of options follows every mix, so each unit also starts
      // after every kind of unit before it.
      const int groups = (r.samples + 1) / 2;
      int mixes = 1;
      for (int g = 0; g < groups; ++g) mixes *= 4;
      const int units = 2 * mixes * mixes;
      std::vector<uint16_t> res;
      uint64_t bits = 1;
      for (int u = 0; u < units; ++u)
        for (int g = 0, mix = u % 2 ? (u / 2) / mixes : (u / 2) % mixes; g < groups; ++g, mix /= 4) {
          const int s = 2 * g, t = s + 1 < r.samples ? s + 1 : -1;
          const auto [a, b] = lengths(s, t, mix % 4);
          res.push_back(symbolOfLength(set, r.s[s].primary, a));
          if (t >= 0) res.push_back(symbolOfLength(set, r.s[t].primary, b));
          bits += a + b;
        }
      // Left-only prediction, unit by unit.
      const uint32_t mask = (1u << r.bits) - 1;
      std::vector<uint16_t> want(res.size());
      for (int u = 0; u < units; ++u)
        for (int s = 0; s < r.samples; ++s) {
          const SampleRule& q = r.s[s];
          const size_t at = size_t(u) * r.samples;
          const uint32_t left = q.leftInUnit ? want[at + q.left]
                                : u == 0    ? (scan == Scan::Progressive ? q.startProgressive : q.startInterlaced)
                                            : want[at - r.samples + q.left];
          want[at + s] = uint16_t((left + res[at + s]) & mask);
        }
      const int width = r.model == Model::YCbCr422 ? 2 * units : units;
      const auto d = decodeSamples(kind, scan, width, 1, encodeRows(kind, scan, {coded(res)}));
      ASSERT_EQ(d.result, 0) << what(kind, scan);
      EXPECT_EQ(rowOf(d.samples, 0), want) << what(kind, scan);
      EXPECT_EQ(uint64_t(d.wordOffset) * 32 + d.bitOffset, 160 + bits) << what(kind, scan);
    }
}

// Random pictures of every kind, both scans, mixed raw and coded rows, decode
// to exactly the encoded samples and end exactly after the last row.
TEST(RoundTrip, EveryKindAndScan) {
  std::mt19937 rng(20240611);
  for (int k = 0; k < kKindCount; ++k)
    for (Scan scan : kScans)
      for (int trial = 0; trial < 12; ++trial) {
        const Kind kind = Kind(k);
        const int width = trial == 0 ? 1 : 1 + int(rng() % 70);
        const int height = trial == 0 ? 1 : 1 + int(rng() % 40);
        const FrameSamples pic = trial % 3 == 2 ? test::naturalSamples(kind, width, height, rng())
                                                : test::randomSamples(kind, width, height, rng);
        test::FrameLayout layout;
        layout.scan = scan;
        for (int y = 0; y < height; ++y) layout.rows.push_back(rng() % 3 ? RowCoding::Coded : RowCoding::Raw);
        layout.gapBits = rng() % 64;
        const EncodedFrame f = test::encodeFrame(pic, layout);
        const bool keepAlpha = trial % 2 == 0;
        const auto d = decodeSamples(kind, scan, width, height, f, {keepAlpha, trial % 4 == 1});
        ASSERT_EQ(d.result, 0) << what(kind, scan) << " " << width << "x" << height;
        FrameSamples want = pic;
        const StreamRules r = streamRules(kind);
        if (!keepAlpha)
          for (size_t i = 0; i < want.v.size(); ++i)
            if (r.s[i % r.samples].alpha) want.v[i] = 0;
        ASSERT_EQ(d.samples.v, want.v) << what(kind, scan) << " " << width << "x" << height;
        EXPECT_EQ(uint64_t(d.wordOffset) * 32 + d.bitOffset, f.bitsEnd) << what(kind, scan);
      }
}

// Cut short at every byte, in a heap buffer of exactly that size: nothing is
// read past it, and a frame missing bits never decodes as complete.
TEST(ReadBound, TruncatedFramesOfEveryKind) {
  std::mt19937 rng(99);
  for (int k = 0; k < kKindCount; ++k)
    for (Scan scan : kScans) {
      const Kind kind = Kind(k);
      const int width = 5, height = 4;
      test::FrameLayout layout;
      layout.scan = scan;
      layout.rows = {RowCoding::Coded, RowCoding::Raw, RowCoding::Coded, RowCoding::Coded};
      const EncodedFrame f = test::encodeFrame(test::randomSamples(kind, width, height, rng), layout);
      for (size_t n = 20; n <= f.bytes.size(); ++n) {
        std::unique_ptr<uint8_t[]> cut(new uint8_t[n]);
        std::copy(f.bytes.begin(), f.bytes.begin() + ptrdiff_t(n), cut.get());
        const auto d = decodeSamples(kind, scan, width, height, cut.get(), n, 5, 0);
        if (8 * n < f.bitsEnd) {
          EXPECT_EQ(d.result, DecodeErrInputOverrun) << what(kind, scan) << " " << n;
          EXPECT_GT(uint64_t(d.wordOffset) * 32 + d.bitOffset, 8 * n) << what(kind, scan) << " " << n;
        } else {
          EXPECT_EQ(d.result, 0) << what(kind, scan) << " " << n;
        }
      }
    }
}

}  // namespace
}  // namespace varno
