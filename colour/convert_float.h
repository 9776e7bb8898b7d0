// The floats of 'r4fl'. Each slot's integer value v comes from
// convert_ycbcr.h at the 'r4fl' destination (RGB streams: convertRgbToYCbCr
// and convertRgbAlpha; Y'CbCr streams: convertYCbCrLuma, convertYCbCrChroma,
// convertOddChroma and convertYCbCrAlpha), and is stored as v / D in single
// precision, with D chosen by the stream kind.
#pragma once

#include <cfloat>
#include <cstdint>
#include <limits>

#include "colour/convert_common.h"

namespace varno {

static_assert(std::numeric_limits<float>::is_iec559, "'r4fl' stores IEEE 754 single-precision values");
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#error "'r4fl' values must be computed in single precision"
#endif

// Divisors of the Y', Cb, Cr slots and of the alpha slot.
struct FloatDivisors {
  float ycbcr;
  float alpha;
};

// The full scale of the integer values: 2^P - 1 at their working precision.
// Zero for 'YCbCr8bw422', which has no 'r4fl' routine.
constexpr FloatDivisors selectFloatDivisors(Kind k) {
  const Prec p = workingPrecision(kVarnoPixelr4fl, k);
  return {float((1u << p.c0) - 1), float((1u << p.a) - 1)};
}

// v / d rounded to nearest even in single precision. v < 2^12 converts to
// float exactly, and a single division is the only floating-point operation:
// there is no product for a compiler to fuse into a multiply-add and no
// reciprocal, so the result is the correctly rounded quotient everywhere.
constexpr float floatSlot(uint32_t v, float d) { return static_cast<float>(v) / d; }

}  // namespace varno
