// Luma weights, the per-call exact divisor and the 4:2:2 chroma resampling
// rules shared by every conversion.
#include <gtest/gtest.h>

#include <cstdint>

#include "colour/convert_common.h"
#include "support/colour_reference.h"

namespace varno {
namespace {

constexpr int32_t kScales[] = {219, 876, 3504};

TEST(LumaWeights, AreTheStandardCoefficientsFlooredAtEachScale) {
  for (uint32_t vs : {0u, 1u, 2u})
    for (int32_t S : kScales) {
      SCOPED_TRACE(testing::Message() << "videoStandard " << vs << " scale " << S);
      const LumaWeights w = selectLumaWeightsForScale(vs, S);
      EXPECT_EQ(w.S, S);
      EXPECT_EQ(w.kr, test::flooredKr(vs, S));
      EXPECT_EQ(w.kb, test::flooredKb(vs, S));
      EXPECT_EQ(w.kr + w.kg + w.kb, S);
      EXPECT_EQ(w.dr, S - w.kr);
      EXPECT_EQ(w.db, S - w.kb);
    }
  // A few entries as printed, where rounding to nearest would differ.
  EXPECT_EQ(selectLumaWeightsForScale(0, 219).kb, 24);
  EXPECT_EQ(selectLumaWeightsForScale(0, 219).kg, 130);
  EXPECT_EQ(selectLumaWeightsForScale(0, 876).kr, 261);
  EXPECT_EQ(selectLumaWeightsForScale(1, 3504).kg, 2508);
  EXPECT_EQ(selectLumaWeightsForScale(2, 876).kg, 615);
}

TEST(LumaWeights, OnlyTheWholeValues1And2LeaveBT601) {
  const LumaWeights bt601 = selectLumaWeightsForScale(0, 219);
  for (uint32_t vs : {3u, 4u, 7u, 0x101u, 0x102u, 0x10001u, 0x80000000u, 0xFFFFFFFFu}) {
    const LumaWeights w = selectLumaWeightsForScale(vs, 219);
    EXPECT_EQ(w.kr, bt601.kr) << vs;
    EXPECT_EQ(w.kb, bt601.kb) << vs;
  }
  EXPECT_EQ(selectLumaWeightsForScale(1, 219).kr, 46);
  EXPECT_EQ(selectLumaWeightsForScale(1, 219).kb, 15);
  EXPECT_EQ(selectLumaWeightsForScale(2, 219).kb, 19);
}

TEST(LumaWeights, ScaleFollowsTheConvertingPair) {
  EXPECT_EQ((selectLumaWeights<Kind::RGB8bf, kVarnoPixel2vuy>(0).S), 219);
  EXPECT_EQ((selectLumaWeights<Kind::RGB10bf, kVarnoPixelr408>(0).S), 219);
  EXPECT_EQ((selectLumaWeights<Kind::RGB8bf, kVarnoPixelv210>(0).S), 876);
  EXPECT_EQ((selectLumaWeights<Kind::RGB8bf, kVarnoPixelV416>(0).S), 876);
  EXPECT_EQ((selectLumaWeights<Kind::RGBA10bf, kVarnoPixelr4fl>(0).S), 3504);
  EXPECT_EQ((selectLumaWeights<Kind::RGB10bf, kVarnoPixelY216>(0).S), 3504);
  EXPECT_EQ((selectLumaWeights<Kind::YCbCr8bu444, kVarnoPixelb64a>(0).S), 219);
  EXPECT_EQ((selectLumaWeights<Kind::YCbCrA10bv4224, kVarnoPixel24>(0).S), 876);
}

TEST(ExactDivisor, MatchesIntegerDivisionOverTheWholeNumeratorRange) {
  // Every divisor a call can choose, over a lattice of numerators below 2^24
  // and the top of the range, where a too-small multiplier would fail first.
  for (const auto& row : kLumaWeights)
    for (const LumaWeights& w : row)
      for (int32_t d : {w.kg, w.dr, w.db}) {
        const ExactDivisor div = makeExactDivisor(uint32_t(d));
        for (uint32_t n = 0; n < kExactDivisorNumeratorLimit; n += 997) ASSERT_EQ(divideExact(n, div), n / uint32_t(d));
        for (uint32_t n = kExactDivisorNumeratorLimit - 5000; n < kExactDivisorNumeratorLimit; ++n)
          ASSERT_EQ(divideExact(n, div), n / uint32_t(d)) << n << " / " << d;
        for (int32_t n : {-16777215, -4096 * d - 1, -d, -d + 1, -1, 0, 1, d - 1, d, 16777215})
          ASSERT_EQ(divideTruncExact(n, div), n / d) << n << " / " << d;
      }
  // Also the largest divisor it accepts.
  const ExactDivisor div = makeExactDivisor(kExactDivisorMaxDivisor);
  for (uint32_t n = kExactDivisorNumeratorLimit - 70000; n < kExactDivisorNumeratorLimit; ++n)
    ASSERT_EQ(divideExact(n, div), n / kExactDivisorMaxDivisor);
}

// Which pixels feed the filter at a row's edges is PixelPairs' rule, tested
// with the stores.
TEST(ChromaResampling, PairFilterWeighsTheEvenPixelTwice) {
  // Width 2 as the weights it amounts to: 3 C0 + C1.
  EXPECT_EQ(filterPairChroma(100, 100, 104), (3 * 100 + 104 + 2) >> 2);
  EXPECT_EQ(filterPairChroma(10, 20, 30), 20u);
  EXPECT_EQ(filterPairChroma(0, 0, 1), 0u);
  EXPECT_EQ(filterPairChroma(0, 1, 0), 1u);  // 2/4 rounds up
  EXPECT_EQ(filterPairChroma(1023, 1023, 1023), 1023u);
}

TEST(ChromaResampling, OddPixelTakesTheRoundedMeanOfItsPairAndTheNext) {
  EXPECT_EQ(interpolateOddChroma(100, 101), 101u);  // a half step goes up
  EXPECT_EQ(interpolateOddChroma(400, 401), 401u);
  EXPECT_EQ(interpolateOddChroma(100, 30), 65u);
  EXPECT_EQ(interpolateOddChroma(255, 255), 255u);
  // The last pair of a row has no next pair and uses its own chroma; width 3
  // (two pairs): pixel 1 mixes pairs 0 and 1, pixel 2 is pair 1's even pixel.
  EXPECT_EQ(oddChromaPartner(0, 2), 1);
  EXPECT_EQ(oddChromaPartner(1, 2), 1);
  EXPECT_EQ(oddChromaPartner(0, 1), 0);
}

}  // namespace
}  // namespace varno
