// The floats of 'r4fl': integer values from the conversions, one
// correctly rounded single-precision division each.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "colour/convert_float.h"
#include "colour/convert_ycbcr.h"
#include "support/colour_reference.h"

namespace varno {
namespace {

// Every conversion call below takes this destination as its template argument, so each result
// follows the 'r4fl' rules and not those of an integer layout.
constexpr uint32_t kR4fl = kVarnoPixelr4fl;

// Floats are compared through their bit patterns, so a result one unit off in the last place
// fails, as does a negative zero against a positive one, where a float == would pass.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The quotient as the float step must store it.
uint32_t Want(uint32_t v, uint32_t d) { return Bits(test::correctlyRoundedQuotient(v, d)); }

// Numerators run to 4095 under every divisor, so quotients above 1.0 are checked as well as those
// in 0..1 (for example 4095 / 255). ASSERT_EQ stops at the first mismatch.
TEST(FloatSlot, IsTheCorrectlyRoundedQuotientForEveryValue) {
  for (uint32_t d : {255u, 1023u, 4095u})
    for (uint32_t v = 0; v < 4096; ++v) ASSERT_EQ(Bits(floatSlot(v, float(d))), Want(v, d)) << v << " / " << d;
}

// Each pattern is checked against both floatSlot and the reference, so the two cannot agree on a
// shared wrong value. 0 / 255 gives all-zero bits, and 255 / 255 and 4095 / 4095 both give the
// pattern of 1.0.
TEST(FloatSlot, BitPatterns) {
  // Round-to-nearest-even single-precision patterns of exact quotients.
  struct Case {
    uint32_t v, d, bits;
  };
  const Case cases[] = {
      {876, 1023, 0x3F5B36CE},  {512, 1023, 0x3F002008},  {3504, 4095, 0x3F5B0DB1}, {2048, 4095, 0x3F000801},
      {1047, 4095, 0x3E82E82F}, {1444, 4095, 0x3EB48B49}, {3840, 4095, 0x3F700F01}, {261, 1023, 0x3E82A0A8},
      {362, 1023, 0x3EB52D4B},  {960, 1023, 0x3F703C0F},  {1, 255, 0x3B808081},    {1, 1023, 0x3A802008},
      {219, 255, 0x3F5BDBDC},   {128, 255, 0x3F008081},   {239, 255, 0x3F6FEFF0},   {130, 255, 0x3F028283},
      {523, 1023, 0x3F02E0B8},  {0, 255, 0x00000000},     {255, 255, 0x3F800000},   {4095, 4095, 0x3F800000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(floatSlot(c.v, float(c.d))), c.bits) << c.v << " / " << c.d;
    EXPECT_EQ(Want(c.v, c.d), c.bits) << c.v << " / " << c.d;  // the reference itself
  }
}

// RGB streams divide their Y'CbCr values by four times their own depth range (1023 for 8-bit, 4095
// for 10-bit) and divide alpha by the plain depth range. Y'CbCr streams use their depth range for
// both.
TEST(FloatSlot, DivisorsFollowTheStreamClass) {
  struct Case {
    Kind kind;
    float ycbcr, alpha;
  };
  const Case cases[] = {
      {Kind::RGB8bf, 1023, 255},          {Kind::RGBA8bf, 1023, 255},          {Kind::RGB10bf, 4095, 1023},
      {Kind::RGBA10bf, 4095, 1023},       {Kind::YCbCr8bv444, 255, 255},       {Kind::YCbCrA8bu4444, 255, 255},
      {Kind::YCbCrA8bv4224, 255, 255},    {Kind::YCbCr10bv444, 1023, 1023},    {Kind::YCbCrA10bv4224, 1023, 1023},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(selectFloatDivisors(c.kind).ycbcr, c.ycbcr) << kindInfo(c.kind).tag;
    EXPECT_EQ(selectFloatDivisors(c.kind).alpha, c.alpha) << kindInfo(c.kind).tag;
  }
}

// One RGB pixel composed as a routine does it.
template <Kind K>
void expectRgbPixel(uint32_t vs, uint32_t r, uint32_t g, uint32_t b, uint32_t y, uint32_t cb, uint32_t cr) {
  // Declared constexpr, so selectFloatDivisors must be usable in a constant expression for every
  // kind passed here.
  constexpr FloatDivisors d = selectFloatDivisors(K);
  const YCbCrTriple v = convertRgbToYCbCr<K, kR4fl>(r, g, b, selectLumaWeights<K, kR4fl>(vs));
  // The divisors are whole numbers held as floats, so this integer copy handed to the reference is
  // exact.
  const uint32_t D = uint32_t(d.ycbcr);
  EXPECT_EQ(Bits(floatSlot(v.y, d.ycbcr)), Want(y, D)) << r << " " << g << " " << b;
  EXPECT_EQ(Bits(floatSlot(v.cb, d.ycbcr)), Want(cb, D)) << r << " " << g << " " << b;
  EXPECT_EQ(Bits(floatSlot(v.cr, d.ycbcr)), Want(cr, D)) << r << " " << g << " " << b;
}

// Red's Cr is 960 under standards 0 and 1, while Y' and Cb move from 261, 362 to 186, 410.
// Standards 3, 4 and 7 give the values of standard 0. White is 876 over a chroma centre of 512;
// for the 10-bit stream it is 3504 over 2048.
TEST(R4fl, RgbStreams) {
  expectRgbPixel<Kind::RGB8bf>(0, 255, 0, 0, 261, 362, 960);
  expectRgbPixel<Kind::RGB8bf>(1, 255, 0, 0, 186, 410, 960);
  for (uint32_t vs : {3u, 4u, 7u}) expectRgbPixel<Kind::RGB8bf>(vs, 255, 0, 0, 261, 362, 960);
  expectRgbPixel<Kind::RGB8bf>(0, 255, 255, 255, 876, 512, 512);
  expectRgbPixel<Kind::RGB8bf>(0, 0, 0, 0, 0, 512, 512);
  expectRgbPixel<Kind::RGBA10bf>(0, 1023, 1023, 1023, 3504, 2048, 2048);
  expectRgbPixel<Kind::RGB10bf>(0, 1023, 0, 0, 1047, 1444, 3840);
  // Alpha at its own depth, not the divisor of the Y'CbCr slots.
  EXPECT_EQ(Bits(floatSlot(convertRgbAlpha<Kind::RGBA8bf, kR4fl>(1), selectFloatDivisors(Kind::RGBA8bf).alpha)),
            Want(1, 255));
  // The 10-bit stream's alpha 1 is stored as 1 / 1023, not over the 4095 its Y'CbCr values use.
  EXPECT_EQ(Bits(floatSlot(convertRgbAlpha<Kind::RGBA10bf, kR4fl>(1), selectFloatDivisors(Kind::RGBA10bf).alpha)),
            Want(1, 1023));
}

// One Y'CbCr pixel composed as a routine does it.
template <Kind K>
void expectYCbCrPixel(uint32_t y, uint32_t cb, uint32_t cr, uint32_t wy, uint32_t wcb, uint32_t wcr) {
  constexpr FloatDivisors d = selectFloatDivisors(K);
  const uint32_t D = uint32_t(d.ycbcr);
  // Luma goes through the luma rule and each chroma value through the chroma rule separately; all
  // three are then divided by the kind's Y'CbCr divisor.
  EXPECT_EQ(Bits(floatSlot(convertYCbCrLuma<K, kR4fl>(y), d.ycbcr)), Want(wy, D)) << y << " " << cb << " " << cr;
  EXPECT_EQ(Bits(floatSlot(convertYCbCrChroma<K, kR4fl>(cb), d.ycbcr)), Want(wcb, D)) << y << " " << cb << " " << cr;
  EXPECT_EQ(Bits(floatSlot(convertYCbCrChroma<K, kR4fl>(cr), d.ycbcr)), Want(wcr, D)) << y << " " << cb << " " << cr;
}

// Kind v luma loses its offset and is floored at 0: 16 to 0, 235 to 219, 255 to 239, and at 10
// bits 64 to 0, 63 to 0, 940 to 876, 1023 to 959. Kind u luma keeps its value, and chroma passes
// unchanged in every kind shown.
TEST(R4fl, YCbCrStreams) {
  expectYCbCrPixel<Kind::YCbCr8bv444>(16, 128, 128, 0, 128, 128);
  expectYCbCrPixel<Kind::YCbCr8bv444>(235, 128, 128, 219, 128, 128);
  expectYCbCrPixel<Kind::YCbCr8bv444>(0, 0, 0, 0, 0, 0);
  expectYCbCrPixel<Kind::YCbCr8bv444>(255, 255, 255, 239, 255, 255);
  expectYCbCrPixel<Kind::YCbCr8bu444>(16, 128, 128, 16, 128, 128);
  expectYCbCrPixel<Kind::YCbCrA8bu4444>(0, 128, 128, 0, 128, 128);
  expectYCbCrPixel<Kind::YCbCr8bu444>(255, 255, 255, 255, 255, 255);
  expectYCbCrPixel<Kind::YCbCr10bv444>(64, 512, 512, 0, 512, 512);
  expectYCbCrPixel<Kind::YCbCr10bv444>(940, 512, 512, 876, 512, 512);
  expectYCbCrPixel<Kind::YCbCr10bv444>(63, 3, 1, 0, 3, 1);
  expectYCbCrPixel<Kind::YCbCrA10bv4224>(1023, 1023, 0, 959, 1023, 0);
  expectYCbCrPixel<Kind::YCbCr10bv422>(200, 512, 512, 136, 512, 512);
  // Full-scale chroma 255 over 255 must come out as exactly 1.0f.
  EXPECT_EQ(floatSlot(convertYCbCrChroma<Kind::YCbCr8bv444, kR4fl>(255), 255.0f), 1.0f);
}

// Kind v alpha expands from its video range to full. At 8 bits, 16 gives 0, 17 gives 1, 128 gives
// 130, and 235 and above give 255. At 10 bits, 64 gives 0 and 940 gives 1023. Kind u alpha is
// copied.
TEST(R4fl, YCbCrAlpha) {
  struct Case {
    Kind kind;
    uint32_t a, v;  // stored as v over the kind's alpha divisor
  };
  const Case cases[] = {
      {Kind::YCbCrA8bv4444, 0, 0},     {Kind::YCbCrA8bv4444, 16, 0},      {Kind::YCbCrA8bv4224, 17, 1},
      {Kind::YCbCrA8bv4444, 128, 130}, {Kind::YCbCrA8bv4224, 235, 255},   {Kind::YCbCrA8bv4444, 255, 255},
      {Kind::YCbCrA8bu4444, 128, 128}, {Kind::YCbCrA8bu4444, 255, 255},   {Kind::YCbCrA10bv4444, 64, 0},
      {Kind::YCbCrA10bv4444, 65, 1},   {Kind::YCbCrA10bv4224, 512, 523},  {Kind::YCbCrA10bv4224, 940, 1023},
      {Kind::YCbCrA10bv4444, 1023, 1023},
  };
  for (const Case& c : cases) {
    // f stays 0 only when the default case runs, and FAIL() then ends the test.
    float f = 0;
    // The switch turns the run-time kind into a template argument. The literal divisor in each
    // branch is checked against selectFloatDivisors through the expected value.
    switch (c.kind) {
      case Kind::YCbCrA8bv4444: f = floatSlot(convertYCbCrAlpha<Kind::YCbCrA8bv4444, kR4fl>(c.a), 255.0f); break;
      case Kind::YCbCrA8bv4224: f = floatSlot(convertYCbCrAlpha<Kind::YCbCrA8bv4224, kR4fl>(c.a), 255.0f); break;
      case Kind::YCbCrA8bu4444: f = floatSlot(convertYCbCrAlpha<Kind::YCbCrA8bu4444, kR4fl>(c.a), 255.0f); break;
      case Kind::YCbCrA10bv4444: f = floatSlot(convertYCbCrAlpha<Kind::YCbCrA10bv4444, kR4fl>(c.a), 1023.0f); break;
      case Kind::YCbCrA10bv4224: f = floatSlot(convertYCbCrAlpha<Kind::YCbCrA10bv4224, kR4fl>(c.a), 1023.0f); break;
      default: FAIL();
    }
    EXPECT_EQ(Bits(f), Want(c.v, uint32_t(selectFloatDivisors(c.kind).alpha))) << kindInfo(c.kind).tag << " " << c.a;
  }
  // Every video-range alpha expands onto 0..1023 (0.0..1.0), within half a step.
  for (uint32_t a = 0; a <= 1023; ++a) {
    // Example: a = 512 gives 1023 · 448 / 876 ≈ 523.18, matching the table's 523. Any a below 64
    // clamps to 0, and any a above 940 clamps to 1023.
    const double want = std::clamp(1023 * (a - 64.0) / 876.0, 0.0, 1023.0);
    EXPECT_LE(std::fabs((convertYCbCrAlpha<Kind::YCbCrA10bv4444, kR4fl>(a)) - want), 0.5) << a;
  }
}

// An odd pixel's chroma averages its own pair's with the next pair's, rounding a half up: Cb 100
// and 30 give 65, Cr 200 and 101 give 151. The last pair has no next pair, so it averages with
// itself and keeps 30 and 101.
TEST(R4fl, Row422InterpolatesOddChromaOnTheSamples) {
  // Width 4, kind v, pairs (Y'0, Cb, Y'1, Cr) = (16, 100, 235, 200), (50, 30, 60, 101).
  struct Pair {
    uint32_t y0, cb, y1, cr;
  };
  const Pair pairs[] = {{16, 100, 235, 200}, {50, 30, 60, 101}};
  constexpr Kind K = Kind::YCbCr8bv422;
  struct Pixel {
    uint32_t y, cb, cr;
  };
  const Pixel want[] = {{0, 100, 200}, {219, 65, 151}, {34, 30, 101}, {44, 30, 101}};
  for (int x = 0; x < 4; ++x) {
    const int k = x / 2;
    const Pair& p = pairs[k];
    // oddChromaPartner(k, 2) names the pair the odd pixel mixes with. The expected values require
    // pair 0 to partner pair 1, and pair 1 to partner itself.
    const Pair& next = pairs[oddChromaPartner(k, 2)];
    const bool odd = x % 2;
    // Luma follows the kind v rule: 16 to 0, 235 to 219, 50 to 34, 60 to 44.
    const uint32_t y = convertYCbCrLuma<K, kR4fl>(odd ? p.y1 : p.y0);
    const uint32_t cb = odd ? convertOddChroma<K, kR4fl>(p.cb, next.cb) : convertYCbCrChroma<K, kR4fl>(p.cb);
    const uint32_t cr = odd ? convertOddChroma<K, kR4fl>(p.cr, next.cr) : convertYCbCrChroma<K, kR4fl>(p.cr);
    // An 8-bit kind v stream divides every slot by 255.
    EXPECT_EQ(Bits(floatSlot(y, 255.0f)), Want(want[x].y, 255)) << "pixel " << x;
    EXPECT_EQ(Bits(floatSlot(cb, 255.0f)), Want(want[x].cb, 255)) << "pixel " << x;
    EXPECT_EQ(Bits(floatSlot(cr, 255.0f)), Want(want[x].cr, 255)) << "pixel " << x;
  }
}

}  // namespace
}  // namespace varno
