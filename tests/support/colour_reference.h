// Real-valued reference conversions for the colour tests: what a conversion
// would give with exact arithmetic, so the integer results can be held to an
// error bound instead of being recomputed the same way.
#pragma once

#include <cstdint>
#include <vector>

namespace varno::test {

// The luma coefficients a video standard defines, and the integer weights the
// codec uses at scale S: each coefficient times S rounded down, with green
// taking the rest.
struct StandardWeights {
  double kr, kg, kb;  // as fractions of the scale, summing to 1
};

// videoStandard 1 BT.709, 2 SMPTE 240M, anything else BT.601.
StandardWeights flooredWeights(uint32_t videoStandard, int scale);
int flooredKr(uint32_t videoStandard, int scale);
int flooredKb(uint32_t videoStandard, int scale);

// Full-range R, G, B (0..maxSample) to Y' (with black offset), Cb, Cr at
// luma scale S, chroma half-range 112*S/219 around centre 128*S/219.
struct RealYCbCr {
  double y, cb, cr;
};
RealYCbCr idealRgbToYCbCr(double r, double g, double b, double maxSample, int scale, double blackOffset,
                          const StandardWeights& w);

// Centred luma y (0 black, S white) and chroma (-H..H) at luma scale S to
// R, G, B as fractions of white (0..1 in gamut, unclamped).
struct RealRgb {
  double r, g, b;
};
RealRgb idealYCbCrToRgb(double y, double cb, double cr, int scale, const StandardWeights& w);

// 0, phase, phase + stride, ... up to max, and max itself: a thin lattice
// over one channel that still holds both ends.
std::vector<uint32_t> sweepValues(uint32_t max, uint32_t stride, uint32_t phase = 0);

// v / d rounded once to single precision. Double division is correctly
// rounded, and for these small quotients it cannot land on a float's halfway
// point, so the second rounding to float is exact too.
float correctlyRoundedQuotient(uint32_t v, uint32_t d);

}  // namespace varno::test
