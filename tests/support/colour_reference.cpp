/*
 * Floors each standard's luma coefficients to integers at a scale and turns them back into
 * fractions, then uses those fractions in exact RGB to Y'CbCr conversions and back. The reference
 * therefore shares the codec's rounded weights and differs from it only by rounding. Also builds
 * channel sweeps and single-rounded quotients.
 */
#include "support/colour_reference.h"

#include <cmath>

namespace varno::test {

namespace {

struct Coefficients {
  double kr, kb;
};

// Any code other than 1 and 2, 0 included, falls back to BT.601.
Coefficients standardCoefficients(uint32_t videoStandard) {
  if (videoStandard == 1) return {0.2126, 0.0722};  // BT.709
  if (videoStandard == 2) return {0.212, 0.087};    // SMPTE 240M
  return {0.299, 0.114};                            // BT.601
}

}  // namespace

int flooredKr(uint32_t videoStandard, int scale) {
  return int(std::floor(standardCoefficients(videoStandard).kr * scale));
}

int flooredKb(uint32_t videoStandard, int scale) {
  return int(std::floor(standardCoefficients(videoStandard).kb * scale));
}

// Green takes whatever the floored red and blue leave, so the three still sum to exactly 1; e.g.
// BT.601 at scale 256 gives kr 76/256, kb 29/256, kg 151/256.
StandardWeights flooredWeights(uint32_t videoStandard, int scale) {
  const double kr = double(flooredKr(videoStandard, scale)) / scale;
  const double kb = double(flooredKb(videoStandard, scale)) / scale;
  return {kr, 1.0 - kr - kb, kb};
}

RealYCbCr idealRgbToYCbCr(double r, double g, double b, double maxSample, int scale, double blackOffset,
                          const StandardWeights& w) {
  const double rn = r / maxSample, gn = g / maxSample, bn = b / maxSample;
  const double luma = w.kr * rn + w.kg * gn + w.kb * bn;
  // Chroma half-range and midpoint in luma-scale units; at scale 219 they are 112 and 128.
  const double half = 112.0 * scale / 219.0, centre = 128.0 * scale / 219.0;
  return {blackOffset + scale * luma, centre + half * (bn - luma) / (1.0 - w.kb),
          centre + half * (rn - luma) / (1.0 - w.kr)};
}

// R and B come straight from luma plus scaled Cr and Cb, and G is then solved from the luma
// equation; no centre or black offset is removed here.
RealRgb idealYCbCrToRgb(double y, double cb, double cr, int scale, const StandardWeights& w) {
  const double half = 112.0 * scale / 219.0;
  const double luma = y / scale;
  const double r = luma + (1.0 - w.kr) * cr / half;
  const double b = luma + (1.0 - w.kb) * cb / half;
  const double g = (luma - w.kr * r - w.kb * b) / w.kg;
  return {r, g, b};
}

// E.g. max 10, stride 4, phase 1 gives 0, 1, 5, 9, 10; with phase 0 the loop itself starts at 0,
// so no 0 is added twice.
std::vector<uint32_t> sweepValues(uint32_t max, uint32_t stride, uint32_t phase) {
  std::vector<uint32_t> out;
  if (phase != 0) out.push_back(0);
  for (uint32_t v = phase; v < max; v += stride) out.push_back(v);
  out.push_back(max);
  return out;
}

float correctlyRoundedQuotient(uint32_t v, uint32_t d) { return static_cast<float>(double(v) / double(d)); }

}  // namespace varno::test
