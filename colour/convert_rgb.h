// Conversions into RGB destinations: an RGB stream's samples brought to the
// depth and range of each slot, and Y'CbCr streams converted to RGB.
//
// Every function delivers a slot's value at the slot's working precision
// (the matching *precision constant, taken from workingPrecision); the
// destination's store shifts it into place. Stream kind and destination are
// template arguments, the luma weights a per-call argument.
#pragma once

#include <cstdint>
#include <type_traits>

#include "colour/convert_common.h"

namespace varno {

struct RgbTriple {
  uint32_t r, g, b;
};

// ---------------------------------------------------------------------------
// RGB streams into RGB destinations: each channel by itself, the same rule for
// R, G, B and the stream's alpha; only the green of 'L565' has its own width.
// Shifts truncate, and no bit is replicated when bits are added.

enum class RgbChannel : uint8_t { Red, Green, Blue, Alpha };

namespace rgbdepth {

// 0 for a slot the destination lacks.
template <Kind K, uint32_t Dest, RgbChannel C>
constexpr int precision() {
  static_assert(isRgbKind(K), "an RGB stream kind");
  constexpr DestInfo d = destOf(Dest);
  if constexpr (!d.rgb) return 0;
  constexpr Prec p = workingPrecision(Dest, K);
  if constexpr (C == RgbChannel::Red) return p.c0;
  else if constexpr (C == RgbChannel::Green) return p.c1;
  else if constexpr (C == RgbChannel::Blue) return p.c2;
  else return d.alphaSlot ? p.a : 0;
}

}  // namespace rgbdepth

// Working precision of a slot filled by convertRgbSample.
template <Kind K, uint32_t Dest, RgbChannel C>
inline constexpr int kRgbSamplePrecision = rgbdepth::precision<K, Dest, C>();

// One full-range stream sample x (0..255 or 0..1023) in one slot.
template <Kind K, uint32_t Dest, RgbChannel C>
constexpr uint32_t convertRgbSample(uint32_t x) {
  constexpr int n = sourceBits(K);
  constexpr int P = kRgbSamplePrecision<K, Dest, C>;
  static_assert(P != 0, "no such slot for an RGB stream");
  constexpr ConversionClass cls = conversionClassOf(Dest);
  if constexpr (C != RgbChannel::Alpha && cls == ConversionClass::VideoRgb8) {
    // 16..235. The 10-bit rule is a fixed-point product; it differs from the
    // rounded quotient at x = 675 and 1016, and it is the one that counts.
    static_assert(P == 8, "'VRGB' holds 8-bit video range");
    if constexpr (n == 8) return (219 * x + 127) / 255 + 16;
    else return ((56118 * x + 131072) >> 18) + 16;
  } else if constexpr (C != RgbChannel::Alpha && cls == ConversionClass::StudioRgb10) {
    // 64..940.
    static_assert(P == 10, "'S10k' and 'S210' hold 10-bit studio range");
    if constexpr (n == 8) return (876 * x + 127) / 255 + 64;
    else return ((224475 * x + 131072) >> 18) + 64;
  } else {
    return x >> (n - P);
  }
}

template <Kind K, uint32_t Dest>
constexpr RgbTriple convertRgbPixel(uint32_t r, uint32_t g, uint32_t b) {
  return {convertRgbSample<K, Dest, RgbChannel::Red>(r), convertRgbSample<K, Dest, RgbChannel::Green>(g),
          convertRgbSample<K, Dest, RgbChannel::Blue>(b)};
}

// ---------------------------------------------------------------------------
// Y'CbCr streams into RGB destinations.

// How a quotient of the red, blue and green steps is rounded.
enum class Rounding : uint8_t {
  // Add half the divisor whatever the sign, then truncate toward zero.
  BiasedTruncation,
  // Add half the divisor to a non-negative numerator, subtract it from a
  // negative one, then truncate: halves go away from zero.
  SymmetricRounding,
};

// Output parameters of one (stream kind, destination): scale M of white
// before the offset O, clamp bounds after the offset, rounding, and the
// working precision P of the delivered value.
struct RgbTarget {
  int32_t M, O, lo, hi;
  Rounding rule;
  int P;
};

// P == 0: no routine writes this Y'CbCr stream kind to that destination.
constexpr RgbTarget selectRgbTarget(Kind k, uint32_t dest) {
  const int P = workingPrecision(dest, k).c0;
  if (isRgbKind(k) || P == 0 || !destOf(dest).rgb) return {};
  const int32_t full = (int32_t(1) << P) - 1;
  // Video and studio range: black 16, white 235, clamps 1 and 254 per 8 bits.
  const int32_t step = int32_t(1) << (P - 8);
  switch (conversionClassOf(dest)) {
    case ConversionClass::Rgb8:
    case ConversionClass::FullRgb10:
    case ConversionClass::Rgb16: return {full, 0, 0, full, Rounding::BiasedTruncation, P};
    case ConversionClass::VideoRgb8:
      return {219 * step, 16 * step, step, full - step, Rounding::SymmetricRounding, P};
    case ConversionClass::StudioRgb10:
      return {219 * step, 16 * step, step, full - step,
              sourceBits(k) == 10 ? Rounding::SymmetricRounding : Rounding::BiasedTruncation, P};
    default: return {};
  }
}

// Working precision of R, G and B from convertYCbCrToRgb.
template <Kind K, uint32_t Dest>
inline constexpr int kYCbCrToRgbPrecision = selectRgbTarget(K, Dest).P;

namespace ycbcr2rgb {

template <Rounding R, class T>
constexpr T roundQuotient(T n, T d) {
  if constexpr (R == Rounding::BiasedTruncation) return (n + d / 2) / d;
  else return n >= 0 ? (n + d / 2) / d : (n - d / 2) / d;
}

template <Rounding R>
constexpr int32_t roundGreen(int32_t n, const LumaWeights& w) {
  if constexpr (R == Rounding::BiasedTruncation) return divideTruncExact(n + w.halfKg, w.byKg);
  else return divideTruncExact(n >= 0 ? n + w.halfKg : n - w.halfKg, w.byKg);
}

template <class T>
constexpr uint32_t clampSlot(T v, int32_t lo, int32_t hi) {
  return uint32_t(v < lo ? lo : v > hi ? hi : v);
}

}  // namespace ycbcr2rgb

// Centred samples: luma less its black (kind v 16, 10-bit 64; kind u stores
// luma without it), chroma less its centre.
struct CentredYCbCr {
  int32_t y, cb, cr;
};

template <Kind K>
constexpr CentredYCbCr centreYCbCr(uint32_t y, uint32_t cb, uint32_t cr) {
  static_assert(!isRgbKind(K) && !isKindW(K), "a Y'CbCr stream of kind v or u");
  constexpr int32_t black = sourceBits(K) == 10 ? 64 : isKindU(K) ? 0 : 16;
  constexpr int32_t centre = sourceBits(K) == 10 ? 512 : 128;
  return {int32_t(y) - black, int32_t(cb) - centre, int32_t(cr) - centre};
}

// Stream samples Y', Cb, Cr (for a 4:2:2 odd pixel, Cb and Cr from
// interpolateOddChroma) to R, G, B at kYCbCrToRgbPrecision. `w` must come
// from selectLumaWeights<K, Dest>. Green comes from the luma equation with the
// rounded but unclamped red and blue, so a saturated red or blue moves it.
template <Kind K, uint32_t Dest>
constexpr RgbTriple convertYCbCrToRgb(uint32_t y, uint32_t cb, uint32_t cr, const LumaWeights& w) {
  constexpr RgbTarget t = selectRgbTarget(K, Dest);
  static_assert(t.P != 0, "no RGB routine for a Y'CbCr stream into this destination");
  constexpr int32_t S = ycbcrScaleOf(sourceBits(K));
  constexpr int32_t H = 112 * S / 219;
  constexpr int64_t D = int64_t(S) * H;
  // Largest |M * N|: luma up to 1023 - 64 (255 for kind u) times H, plus a
  // chroma divisor below S times 512 (128); beyond 32 bits only for M = 4095.
  constexpr int64_t maxLuma = sourceBits(K) == 10 ? 959 : 255;
  constexpr int64_t maxChroma = sourceBits(K) == 10 ? 512 : 128;
  constexpr bool wide = int64_t(t.M) * (H * maxLuma + S * maxChroma) + D > INT32_MAX;
  using T = std::conditional_t<wide, int64_t, int32_t>;

  const CentredYCbCr c = centreYCbCr<K>(y, cb, cr);
  const T nr = T(H * c.y + w.dr * c.cr) * t.M;
  const T nb = T(H * c.y + w.db * c.cb) * t.M;
  const int32_t r = int32_t(ycbcr2rgb::roundQuotient<t.rule, T>(nr, T(D)));
  const int32_t b = int32_t(ycbcr2rgb::roundQuotient<t.rule, T>(nb, T(D)));
  // |n| < 2^23 for every sample value, as divideTruncExact needs.
  const int32_t n = t.M * c.y - w.kr * r - w.kb * b;
  const int32_t g = ycbcr2rgb::roundGreen<t.rule>(n, w);
  return {ycbcr2rgb::clampSlot(t.O + r, t.lo, t.hi), ycbcr2rgb::clampSlot(t.O + g, t.lo, t.hi),
          ycbcr2rgb::clampSlot(t.O + b, t.lo, t.hi)};
}

// A Y'CbCr stream's alpha in an RGB destination's alpha slot (full range):
// kind v and 10-bit alpha are expanded from the video range, kind u alpha
// copied (8-bit slot) or rescaled (16-bit slot).
template <Kind K, uint32_t Dest>
inline constexpr int kStreamAlphaPrecision = workingPrecision(Dest, K).a;

template <Kind K, uint32_t Dest>
constexpr uint32_t convertStreamAlpha(uint32_t a) {
  static_assert(kindInfo(K).alpha && !isRgbKind(K), "a Y'CbCr stream with alpha");
  constexpr ConversionClass cls = conversionClassOf(Dest);
  static_assert(cls == ConversionClass::Rgb8 || cls == ConversionClass::VideoRgb8 ||
                    (cls == ConversionClass::Rgb16 && Dest != kVarnoPixelb48r),
                "an RGB destination with an alpha slot");
  constexpr int32_t max = (int32_t(1) << kStreamAlphaPrecision<K, Dest>) - 1;
  if constexpr (isKindU(K)) {
    if constexpr (max == 255) return a;
    else return (uint32_t(max) * a + 127) / 255;
  } else {
    return expandVideoAlpha<sourceBits(K), max>(a);
  }
}

}  // namespace varno
