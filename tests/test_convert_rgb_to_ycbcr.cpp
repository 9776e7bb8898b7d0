// RGB streams into Y'CbCr destinations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "colour/convert_ycbcr.h"
#include "colour/stores.h"
#include "support/colour_reference.h"

namespace varno {
namespace {

// One converted pixel as its destination stores it, for a destination chosen
// at run time among those an RGB stream converts into.
struct Converted {
  // Holds the values before Stored places them. precision tells Stored how far to shift for the
  // 16-bit and 'Y216' slots.
  YCbCrTriple v;  // at the working precision
  int precision;
};

// Picks the luma weights for the standard first, then converts with them. The destination's
// working precision is returned alongside the values.
template <Kind K, uint32_t Dest>
Converted Convert(uint32_t r, uint32_t g, uint32_t b, uint32_t videoStandard) {
  const LumaWeights w = selectLumaWeights<K, Dest>(videoStandard);
  return {convertRgbToYCbCr<K, Dest>(r, g, b, w), kRgbToYCbCrPrecision<K, Dest>};
}

// Turns a run-time destination into a template argument. An unlisted destination records a failure
// and returns a zeroed value, so the test goes on.
template <Kind K>
Converted convertTo(uint32_t dest, uint32_t r, uint32_t g, uint32_t b, uint32_t videoStandard) {
  switch (dest) {
    case kVarnoPixel2vuy: return Convert<K, kVarnoPixel2vuy>(r, g, b, videoStandard);
    case kVarnoPixelv408: return Convert<K, kVarnoPixelv408>(r, g, b, videoStandard);
    case kVarnoPixelr408: return Convert<K, kVarnoPixelr408>(r, g, b, videoStandard);
    case kVarnoPixelv210: return Convert<K, kVarnoPixelv210>(r, g, b, videoStandard);
    case kVarnoPixelv410: return Convert<K, kVarnoPixelv410>(r, g, b, videoStandard);
    case kVarnoPixelv216: return Convert<K, kVarnoPixelv216>(r, g, b, videoStandard);
    case kVarnoPixelY216: return Convert<K, kVarnoPixelY216>(r, g, b, videoStandard);
    case kVarnoPixelV416: return Convert<K, kVarnoPixelV416>(r, g, b, videoStandard);
    case kVarnoPixelr4fl: return Convert<K, kVarnoPixelr4fl>(r, g, b, videoStandard);
  }
  ADD_FAILURE() << "no such destination " << dest;
  return {};
}

// Any depth other than 8 is treated as a 10-bit stream.
Converted convertTo(int bits, uint32_t dest, uint32_t r, uint32_t g, uint32_t b, uint32_t videoStandard) {
  return bits == 8 ? convertTo<Kind::RGB8bf>(dest, r, g, b, videoStandard)
                   : convertTo<Kind::RGB10bf>(dest, r, g, b, videoStandard);
}

// A value as its slot holds it: left-aligned in the 16-bit words, at 14 bits
// in 'Y216', unchanged elsewhere.
uint32_t Stored(uint32_t dest, uint32_t v, int precision) {
  // Example: 8-bit white luma 235 becomes 235 << 8 = 0xEB00 in 'V416' and 235 << 6 = 0x3AC0 in
  // 'Y216'.
  if (dest == kVarnoPixelv216 || dest == kVarnoPixelV416) return v << (16 - precision);
  if (dest == kVarnoPixelY216) return v << (14 - precision);
  return v;
}

TEST(RgbToYCbCr, WorkedValues) {
  struct Case {
    int bits;
    uint32_t dest, videoStandard, r, g, b;
    uint32_t y, cb, cr;  // as stored
  };
  // Red into 'v410' stores 325, not 81 shifted by two, because each precision is computed from the
  // samples. Standards 1 and 2 share luma 62 but give Cb 103 and 102. In '2vuy', 10-bit greys 1
  // and 2 round to 16 and grey 3 to 17. 10-bit grey 512 into 'r4fl' is 3504 · 512 / 1023 ≈ 1753.7,
  // stored as 1754.
  const Case cases[] = {
      // Red under the three standards.
      {8, kVarnoPixelv408, 0, 255, 0, 0, 81, 91, 240},
      {8, kVarnoPixelv408, 1, 255, 0, 0, 62, 103, 240},
      {8, kVarnoPixelv408, 2, 255, 0, 0, 62, 102, 240},
      {8, kVarnoPixelv410, 0, 255, 0, 0, 325, 362, 960},
      // Black and white at every precision.
      {8, kVarnoPixel2vuy, 0, 0, 0, 0, 16, 128, 128},
      {8, kVarnoPixelv210, 0, 0, 0, 0, 64, 512, 512},
      {10, kVarnoPixelr408, 0, 0, 0, 0, 0, 128, 128},
      {8, kVarnoPixelV416, 0, 0, 0, 0, 0x1000, 0x8000, 0x8000},
      {10, kVarnoPixelV416, 0, 0, 0, 0, 0x1000, 0x8000, 0x8000},
      {8, kVarnoPixel2vuy, 0, 255, 255, 255, 235, 128, 128},
      {10, kVarnoPixelv410, 0, 1023, 1023, 1023, 940, 512, 512},
      {8, kVarnoPixelr408, 0, 255, 255, 255, 219, 128, 128},
      {8, kVarnoPixelV416, 0, 255, 255, 255, 0xEB00, 0x8000, 0x8000},
      {10, kVarnoPixelv216, 0, 1023, 1023, 1023, 0xEB00, 0x8000, 0x8000},
      {8, kVarnoPixelY216, 0, 255, 255, 255, 0x3AC0, 0x2000, 0x2000},
      {10, kVarnoPixelY216, 0, 1023, 1023, 1023, 0x3AC0, 0x2000, 0x2000},
      // Greys under every standard; each precision computed from the samples.
      {8, kVarnoPixel2vuy, 1, 128, 128, 128, 126, 128, 128},
      {8, kVarnoPixelv410, 2, 128, 128, 128, 504, 512, 512},
      {10, kVarnoPixel2vuy, 0, 512, 512, 512, 126, 128, 128},
      {10, kVarnoPixelv210, 1, 512, 512, 512, 502, 512, 512},
      {10, kVarnoPixelr4fl, 2, 512, 512, 512, 1754, 2048, 2048},
      {10, kVarnoPixel2vuy, 0, 1, 1, 1, 16, 128, 128},
      {10, kVarnoPixel2vuy, 0, 2, 2, 2, 16, 128, 128},
      {10, kVarnoPixel2vuy, 0, 3, 3, 3, 17, 128, 128},
      // Primaries and secondaries; green's floored weights make its luma 146.
      {8, kVarnoPixel2vuy, 0, 0, 255, 0, 146, 53, 33},
      {8, kVarnoPixel2vuy, 0, 0, 0, 255, 40, 240, 111},
      // 'r4fl' values: luma without offset, chroma not re-centred.
      {8, kVarnoPixelr4fl, 0, 255, 0, 0, 261, 362, 960},
      {8, kVarnoPixelr4fl, 1, 255, 0, 0, 186, 410, 960},
      {10, kVarnoPixelr4fl, 0, 1023, 0, 0, 1047, 1444, 3840},
      {8, kVarnoPixelr4fl, 0, 255, 255, 255, 876, 512, 512},
      {8, kVarnoPixelr4fl, 0, 0, 0, 0, 0, 512, 512},
      {10, kVarnoPixelr4fl, 0, 1023, 1023, 1023, 3504, 2048, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit (" << c.r << ", " << c.g << ", " << c.b << ") dest 0x"
                                    << std::hex << c.dest << " standard " << c.videoStandard);
    const Converted got = convertTo(c.bits, c.dest, c.r, c.g, c.b, c.videoStandard);
    EXPECT_EQ(Stored(c.dest, got.v.y, got.precision), c.y);
    EXPECT_EQ(Stored(c.dest, got.v.cb, got.precision), c.cb);
    EXPECT_EQ(Stored(c.dest, got.v.cr, got.precision), c.cr);
  }
  // Yellow and cyan reach the chroma floor.
  EXPECT_EQ(convertTo(8, kVarnoPixelv408, 255, 255, 0, 0).v.cb, 16u);
  EXPECT_EQ(convertTo(8, kVarnoPixelv408, 0, 255, 255, 0).v.cr, 16u);
}

// Standard values 0x101 and 0x102 fall back to BT.601 just as 3 or 0x80000000 do, so the choice
// rests on the whole value, not its low byte.
TEST(RgbToYCbCr, EveryStandardOutside1And2IsBT601) {
  const Converted bt601 = convertTo(8, kVarnoPixelv408, 200, 30, 90, 0);
  for (uint32_t vs : {3u, 4u, 7u, 0x101u, 0x102u, 0x80000000u}) {
    const Converted got = convertTo(8, kVarnoPixelv408, 200, 30, 90, vs);
    EXPECT_EQ(got.v.y, bt601.v.y) << vs;
    EXPECT_EQ(got.v.cb, bt601.v.cb) << vs;
    EXPECT_EQ(got.v.cr, bt601.v.cr) << vs;
  }
}

// Against the real-valued conversion with the standard's floored weights:
// luma is the rounded exact value; each chroma value rounds an expression of
// the already rounded luma and rescaled red or blue, so it may be off by half
// a step plus those two half steps scaled by H / (S - K).
TEST(RgbToYCbCr, SweepStaysWithinRoundingOfTheExactConversion) {
  const uint32_t dests[] = {kVarnoPixel2vuy, kVarnoPixelr408, kVarnoPixelv410, kVarnoPixelV416, kVarnoPixelr4fl};
  for (int bits : {8, 10}) {
    const uint32_t max = bits == 8 ? 255 : 1023;
    const auto rs = test::sweepValues(max, bits == 8 ? 1 : 3);
    const auto gs = test::sweepValues(max, bits == 8 ? 17 : 67, 5);
    const auto bs = test::sweepValues(max, bits == 8 ? 7 : 29, 3);
    for (uint32_t dest : dests)
      for (uint32_t vs : {0u, 1u, 2u}) {
        // selectYCbCrTarget gives the scale S and offset O the reference rescales with; S also
        // fixes the floored weights.
        const YCbCrTarget t = selectYCbCrTarget(bits == 8 ? Kind::RGB8bf : Kind::RGB10bf, dest);
        SCOPED_TRACE(testing::Message() << bits << "-bit into 0x" << std::hex << dest << " standard " << vs);
        const test::StandardWeights w = test::flooredWeights(vs, t.S);
        // This is half the chroma excursion at scale S. The 1e-9 added to each bound absorbs
        // double rounding, so an error of exactly the bound still passes.
        const double half = 112.0 * t.S / 219.0;
        const double cbBound = 0.5 + half / (t.S * (1 - w.kb)) + 1e-9;
        const double crBound = 0.5 + half / (t.S * (1 - w.kr)) + 1e-9;
        for (uint32_t r : rs)
          for (uint32_t g : gs)
            for (uint32_t b : bs) {
              const Converted got = convertTo(bits, dest, r, g, b, vs);
              const test::RealYCbCr want = test::idealRgbToYCbCr(r, g, b, max, t.S, t.O, w);
              // Luma is held to half a step because it is rounded once from the exact value.
              ASSERT_LE(std::fabs(got.v.y - want.y), 0.5 + 1e-9) << r << " " << g << " " << b;
              ASSERT_LE(std::fabs(got.v.cb - want.cb), cbBound) << r << " " << g << " " << b;
              ASSERT_LE(std::fabs(got.v.cr - want.cr), crBound) << r << " " << g << " " << b;
            }
      }
  }
}

// The pair matches (91 + 2·91 + 53 + 2) >> 2 = 82 for Cb and (240 + 2·240 + 33 + 2) >> 2 = 188 for
// Cr. Here red gives (91, 240), green gives (53, 33), and the first pixel stands in for its own
// left neighbour.
TEST(RgbToYCbCr, PairChromaIsFilteredAtTheDestinationPrecision) {
  // A red pixel followed by a green one into '2vuy', a row of two: Cb 82,
  // Y'0 81, Cr 188, Y'1 146.
  const LumaWeights w = selectLumaWeights<Kind::RGB8bf, kVarnoPixel2vuy>(0);
  // The row has room for one pair plus two sentinel bytes, and the sentinels must be untouched
  // after finish.
  uint8_t row[6] = {0, 0, 0, 0, 0xEE, 0xEE};
  // pairs writes into row through the '2vuy' store for an 8-bit RGB stream. The two puts make one
  // pixel pair.
  PixelPairs<StoreFor<kVarnoPixel2vuy, Kind::RGB8bf>> pairs(row);
  for (const YCbCrTriple& v : {convertRgbToYCbCr<Kind::RGB8bf, kVarnoPixel2vuy>(255, 0, 0, w),
                               convertRgbToYCbCr<Kind::RGB8bf, kVarnoPixel2vuy>(0, 255, 0, w)})
    pairs.put(v.y, v.cb, v.cr);
  // The row is read only after finish, so the pair need not be in it until finish has run.
  pairs.finish();
  // In '2vuy' the row holds Cb, Y'0, Cr, Y'1.
  EXPECT_EQ(row[0], 82u);
  EXPECT_EQ(row[1], 81u);
  EXPECT_EQ(row[2], 188u);
  EXPECT_EQ(row[3], 146u);
  EXPECT_EQ(row[4], 0xEEu);  // nothing past the pair
}

// Alpha into video-range slots follows the grey-luma mapping: 0 to 16, 1 to 17, 255 to 235. From
// 10 bits, 2 gives 16 and 3 gives 17, as 10-bit greys 2 and 3 do into '2vuy'. 'r408' and 'r4fl'
// copy an 8-bit alpha, while a 10-bit alpha into 'r408' is reduced (3 to 0, 1023 to 255).
TEST(RgbToYCbCr, AlphaIsTheLumaOfAGreyPixel) {
  struct Case {
    int bits;
    uint32_t dest, a, stored;
  };
  const Case cases[] = {
      {8, kVarnoPixelv408, 0, 16},       {8, kVarnoPixelv408, 1, 17},       {8, kVarnoPixelVUYA, 254, 234},
      {8, kVarnoPixelVUYA, 255, 235},    {8, kVarnoPixelV416, 0, 0x1000},   {8, kVarnoPixelV416, 1, 0x10C0},
      {8, kVarnoPixelV416, 254, 0xEA40}, {8, kVarnoPixelV416, 255, 0xEB00}, {8, kVarnoPixelr408, 77, 77},
      {8, kVarnoPixelr4fl, 77, 77},      {10, kVarnoPixelv408, 2, 16},      {10, kVarnoPixelv408, 3, 17},
      {10, kVarnoPixelv408, 1023, 235},  {10, kVarnoPixelv408, 675, 161},   {10, kVarnoPixelv408, 1016, 234},
      {10, kVarnoPixelr408, 1023, 255},  {10, kVarnoPixelr408, 3, 0},       {10, kVarnoPixelV416, 1, 0x1030},
      {10, kVarnoPixelV416, 1023, 0xEB00}, {10, kVarnoPixelr4fl, 1, 1},
  };
  for (const Case& c : cases) {
    uint32_t v = 0;
    int precision = 0;
    // The lambda's parameters are template parameters only, so they cannot be deduced, and each
    // call names them through .template operator().
    auto run = [&]<Kind K, uint32_t Dest>() {
      v = convertRgbAlpha<K, Dest>(c.a);
      precision = kRgbAlphaPrecision<K, Dest>;
    };
    auto pick = [&]<Kind K>() {
      switch (c.dest) {
        case kVarnoPixelv408: run.template operator()<K, kVarnoPixelv408>(); break;
        case kVarnoPixelVUYA: run.template operator()<K, kVarnoPixelVUYA>(); break;
        case kVarnoPixelr408: run.template operator()<K, kVarnoPixelr408>(); break;
        case kVarnoPixelV416: run.template operator()<K, kVarnoPixelV416>(); break;
        case kVarnoPixelr4fl: run.template operator()<K, kVarnoPixelr4fl>(); break;
      }
    };
    // An 8-bit case runs the 8-bit RGBA kind; any other depth runs the 10-bit one.
    if (c.bits == 8) pick.template operator()<Kind::RGBA8bf>();
    else pick.template operator()<Kind::RGBA10bf>();
    // Stored left-aligns 'V416' values. An 8-bit alpha 1 becomes 67 at precision 10 and reads
    // 0x10C0; a 10-bit alpha 1 becomes 259 at precision 12 and reads 0x1030.
    EXPECT_EQ(Stored(c.dest, v, precision), c.stored) << c.bits << "-bit alpha " << c.a << " dest 0x" << std::hex
                                                      << c.dest;
  }
}

// Alpha into the video-range slots as the exact rescale onto 16..235 (or its
// wider scale), 'r408' as the plain 8-bit depth change.
TEST(RgbToYCbCr, AlphaSweep) {
  // From 8 bits, 'v408' lands on 16..235 and 'V416' on its 10-bit scale 64..940, each within half
  // a step.
  for (uint32_t a = 0; a <= 255; ++a) {
    EXPECT_LE(std::fabs((convertRgbAlpha<Kind::RGBA8bf, kVarnoPixelv408>(a)) - (16 + 219.0 * a / 255)), 0.5) << a;
    EXPECT_LE(std::fabs((convertRgbAlpha<Kind::RGBA8bf, kVarnoPixelV416>(a)) - (64 + 876.0 * a / 255)), 0.5) << a;
  }
  for (uint32_t a = 0; a <= 1023; ++a) {
    EXPECT_LE(std::fabs((convertRgbAlpha<Kind::RGBA10bf, kVarnoPixelVUYA>(a)) - (16 + 219.0 * a / 1023)), 0.5) << a;
    // From 10 bits, 'V416' works at 12 bits, so the scale is 256..3760, four times 64..940.
    EXPECT_LE(std::fabs((convertRgbAlpha<Kind::RGBA10bf, kVarnoPixelV416>(a)) - (256 + 3504.0 * a / 1023)), 0.5)
        << a;
    // The 10-bit reduction into 'r408' is held only to within one step, not half.
    EXPECT_LT(std::fabs((convertRgbAlpha<Kind::RGBA10bf, kVarnoPixelr408>(a)) - 255.0 * a / 1023), 1.0) << a;
  }
}

}  // namespace
}  // namespace varno
