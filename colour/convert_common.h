// Pieces every colour conversion shares: the luma weights of the video
// standards, exact division by a divisor chosen once per call, the 4:2:2
// chroma resampling rules, alpha range changes, and the classes into which
// the conversions sort the stream kinds and the destinations. The precision
// at which a conversion delivers each slot is the destination's
// workingPrecision (colour/layouts.h); every conversion derives its own
// from it.
//
// Everything here is constexpr and header-only so that it inlines into the
// decode routines' row loops; the routine's stream kind and destination are
// template arguments, so no conversion is chosen per sample.
#pragma once

#include <cstdint>

#include "colour/layouts.h"
#include "decode/formats.h"
#include "varno/pixel_formats.h"

namespace varno {

// ---------------------------------------------------------------------------
// Stream kinds as the conversions see them.

constexpr int sourceBits(Kind k) { return kindInfo(k).bits; }
constexpr bool isRgbKind(Kind k) { return kindInfo(k).model == Model::RGB; }
// Kind u stores luma less 16 and full-range alpha.
constexpr bool isKindU(Kind k) { return k == Kind::YCbCr8bu444 || k == Kind::YCbCrA8bu4444; }
// Kind w stores full-range luma and signed chroma.
constexpr bool isKindW(Kind k) { return k == Kind::YCbCr8bw422; }

// ---------------------------------------------------------------------------
// Destinations as the conversions see them: formats in one class receive the
// same values and differ only in layout.

enum class ConversionClass : uint8_t {
  None,
  Rgb555,     // 16, 'L555'
  Rgb565,     // 'L565'
  Rgb8,       // 24, '24BG', 32, 'ABGR', 'BGRA', 'RGBA'
  VideoRgb8,  // 'VRGB'
  Rgb16,      // 'b48r', 'b64a', 'L64A', 'A46L'
  FullRgb10,  // 'F10k', 'F210'
  StudioRgb10,  // 'S10k', 'S210'
  YCbCr8,     // '2vuy', 'yuvs', 'UYVY', 'v408', 'VUYA'
  R408,       // 'r408': luma without the black offset, full-range alpha
  YCbCr10,    // 'v210', 'v410'
  YCbCr16,    // 'v216', 'Y216', 'V416'
  R4fl,       // 'r4fl'
  Yuvu,       // 'yuvu'
};

constexpr ConversionClass conversionClassOf(uint32_t dest) {
  switch (dest) {
    case kVarnoPixel16: case kVarnoPixelL555: return ConversionClass::Rgb555;
    case kVarnoPixelL565: return ConversionClass::Rgb565;
    case kVarnoPixel24: case kVarnoPixel24BG: case kVarnoPixel32: case kVarnoPixelABGR:
    case kVarnoPixelBGRA: case kVarnoPixelRGBA: return ConversionClass::Rgb8;
    case kVarnoPixelVRGB: return ConversionClass::VideoRgb8;
    case kVarnoPixelb48r: case kVarnoPixelb64a: case kVarnoPixelL64A: case kVarnoPixelA46L:
      return ConversionClass::Rgb16;
    case kVarnoPixelF10k: case kVarnoPixelF210: return ConversionClass::FullRgb10;
    case kVarnoPixelS10k: case kVarnoPixelS210: return ConversionClass::StudioRgb10;
    case kVarnoPixel2vuy: case kVarnoPixelyuvs: case kVarnoPixelUYVY: case kVarnoPixelv408:
    case kVarnoPixelVUYA: return ConversionClass::YCbCr8;
    case kVarnoPixelr408: return ConversionClass::R408;
    case kVarnoPixelv210: case kVarnoPixelv410: return ConversionClass::YCbCr10;
    case kVarnoPixelv216: case kVarnoPixelY216: case kVarnoPixelV416: return ConversionClass::YCbCr16;
    case kVarnoPixelr4fl: return ConversionClass::R4fl;
    case kVarnoPixelyuvu: return ConversionClass::Yuvu;
    default: return ConversionClass::None;
  }
}

// ---------------------------------------------------------------------------
// Exact division by a divisor known only at run time (the weights of the
// call's video standard), as one multiplication and a shift. With
// m = ceil(2^36 / d) the error e = m*d - 2^36 is below d <= 2^12, so for every
// numerator n < 2^24, n*e < 2^36 and floor(n*m / 2^36) = floor(n / d).

inline constexpr int kExactDivisorShift = 36;
inline constexpr uint32_t kExactDivisorMaxDivisor = 4096;
inline constexpr uint32_t kExactDivisorNumeratorLimit = uint32_t(1) << 24;  // exclusive

struct ExactDivisor {
  uint64_t multiplier;
};

constexpr ExactDivisor makeExactDivisor(uint32_t d) {
  return {((uint64_t(1) << kExactDivisorShift) + d - 1) / d};
}

// floor(n / d) for 0 <= n < 2^24.
constexpr uint32_t divideExact(uint32_t n, ExactDivisor d) {
  return uint32_t((uint64_t(n) * d.multiplier) >> kExactDivisorShift);
}

// n / d rounded toward zero for |n| < 2^24.
constexpr int32_t divideTruncExact(int32_t n, ExactDivisor d) {
  const int32_t sign = n >> 31;  // 0 or -1
  const uint32_t magnitude = uint32_t((n ^ sign) - sign);
  return (int32_t(divideExact(magnitude, d)) ^ sign) - sign;
}

// ---------------------------------------------------------------------------
// Luma weights. The value of videoStandard chooses the standard (compared as
// a whole 32-bit value: 1 BT.709, 2 SMPTE 240M, anything else BT.601); the
// scale S (219, 876 or 3504 luma steps from black to white) follows from the
// routine's source depth and destination. Kr and Kb are the standard's
// coefficients times S rounded down, and Kg takes the rest so that the three
// sum to S exactly.

enum class ColourStandard : uint8_t { BT601, BT709, SMPTE240M };

constexpr ColourStandard colourStandardOf(uint32_t videoStandard) {
  return videoStandard == 1 ? ColourStandard::BT709
         : videoStandard == 2 ? ColourStandard::SMPTE240M
                              : ColourStandard::BT601;
}

struct LumaWeights {
  int32_t S;           // luma scale
  int32_t H, Z;        // chroma half-range and centre at this scale
  int32_t kr, kg, kb;  // kr + kg + kb = S
  int32_t dr, db;      // chroma divisors S - kr, S - kb
  int32_t halfKg;      // floor(kg / 2)
  int32_t crBias, cbBias;  // dr*Z + dr/2, db*Z + db/2
  ExactDivisor byKg, byDr, byDb;
};

constexpr LumaWeights makeLumaWeights(int32_t S, int32_t kr, int32_t kb) {
  LumaWeights w{};
  w.S = S;
  w.H = 112 * S / 219;
  w.Z = 128 * S / 219;
  w.kr = kr;
  w.kb = kb;
  w.kg = S - kr - kb;
  w.dr = S - kr;
  w.db = S - kb;
  w.halfKg = w.kg / 2;
  w.crBias = w.dr * w.Z + w.dr / 2;
  w.cbBias = w.db * w.Z + w.db / 2;
  w.byKg = makeExactDivisor(uint32_t(w.kg));
  w.byDr = makeExactDivisor(uint32_t(w.dr));
  w.byDb = makeExactDivisor(uint32_t(w.db));
  return w;
}

inline constexpr int kLumaScaleCount = 3;
constexpr int lumaScaleIndex(int32_t S) { return S == 219 ? 0 : S == 876 ? 1 : 2; }

// [standard][scale 219, 876, 3504]
inline constexpr LumaWeights kLumaWeights[3][kLumaScaleCount] = {
    {makeLumaWeights(219, 65, 24), makeLumaWeights(876, 261, 99), makeLumaWeights(3504, 1047, 399)},    // BT.601
    {makeLumaWeights(219, 46, 15), makeLumaWeights(876, 186, 63), makeLumaWeights(3504, 744, 252)},     // BT.709
    {makeLumaWeights(219, 46, 19), makeLumaWeights(876, 185, 76), makeLumaWeights(3504, 742, 304)},     // SMPTE 240M
};

static_assert([] {
  for (const auto& row : kLumaWeights)
    for (const LumaWeights& w : row)
      if (uint32_t(w.dr) > kExactDivisorMaxDivisor || uint32_t(w.db) > kExactDivisorMaxDivisor ||
          uint32_t(w.kg) > kExactDivisorMaxDivisor)
        return false;
  return true;
}(), "every per-call divisor must suit ExactDivisor");

// Chosen once per decode call, before the first row; a routine keeps the
// returned copy in a local so the row loop reads it from registers.
constexpr LumaWeights selectLumaWeightsForScale(uint32_t videoStandard, int32_t S) {
  return kLumaWeights[static_cast<int>(colourStandardOf(videoStandard))][lumaScaleIndex(S)];
}

// Y'CbCr values of P bits (8, 10 or 12) span a luma scale of 219, 876 or
// 3504 steps from black to white.
constexpr int32_t ycbcrScaleOf(int P) { return int32_t(219) << (P - 8); }

// The scale of a converting (stream kind, destination) pair: Y'CbCr streams
// into RGB work at the stream's scale; RGB streams into Y'CbCr at the
// precision of the destination's slots. 0: an RGB stream into RGB, or no
// routine.
constexpr int32_t lumaScaleFor(Kind k, uint32_t dest) {
  if (!isRgbKind(k)) return ycbcrScaleOf(sourceBits(k));
  const int P = workingPrecision(dest, k).c0;
  return P != 0 && !destOf(dest).rgb ? ycbcrScaleOf(P) : 0;
}

static_assert([] {
  for (const Route& p : kRoutes) {
    const int32_t S = lumaScaleFor(p.kind, p.d().code);
    if (S != 0 && S != 219 && S != 876 && S != 3504) return false;
  }
  return true;
}(), "every converting routine works at a scale that has luma weights");

template <Kind K, uint32_t Dest>
constexpr LumaWeights selectLumaWeights(uint32_t videoStandard) {
  static_assert(lumaScaleFor(K, Dest) != 0, "this pair does not convert between RGB and Y'CbCr");
  return selectLumaWeightsForScale(videoStandard, lumaScaleFor(K, Dest));
}

// ---------------------------------------------------------------------------
// 4:2:2 chroma resampling.

// 1-2-1 filter giving one pair's chroma from a 4:4:4 row, centred on the even
// pixel: filterPairChroma(c[2k - 1], c[2k], c[2k + 1]). Which pixels feed it
// at the row's edges is PixelPairs' rule (colour/stores.h).
constexpr uint32_t filterPairChroma(uint32_t cPrev, uint32_t cEven, uint32_t cOdd) {
  return (cPrev + 2 * cEven + cOdd + 2) >> 2;
}

// Chroma of the odd pixel of a 4:2:2 pair written as 4:4:4: the rounded mean
// of this pair's and the next pair's sample, at the stream's precision.
constexpr uint32_t interpolateOddChroma(uint32_t cThis, uint32_t cNext) { return (cThis + cNext + 1) >> 1; }

// The pair whose chroma joins pair k's for pixel 2k + 1: the next pair of the
// row, or pair k itself when it is the row's last.
constexpr int oddChromaPartner(int k, int pairCount) { return k + 1 < pairCount ? k + 1 : k; }

// ---------------------------------------------------------------------------
// Alpha range changes shared by several destinations.

// Video-range alpha of Bits-bit samples (transparent 16 or 64, opaque 235 or
// 940) to full range 0..Max: clamp(trunc((Max*(a - black) + S/2) / S), 0, Max).
template <int Bits, int32_t Max>
constexpr uint32_t expandVideoAlpha(uint32_t a) {
  constexpr int32_t black = Bits == 8 ? 16 : 64;
  constexpr int32_t S = Bits == 8 ? 219 : 876;
  const int32_t v = (Max * (int32_t(a) - black) + S / 2) / S;
  return uint32_t(v < 0 ? 0 : v > Max ? Max : v);
}

// A full-range value 0..Max taken as the luma of a grey pixel at scale S plus
// the black offset O: floor((S*a + (Max - 1)/2) / Max) + O.
template <int32_t Max, int32_t S, int32_t O>
constexpr uint32_t greyLuma(uint32_t a) {
  return (uint32_t(S) * a + uint32_t(Max - 1) / 2) / uint32_t(Max) + uint32_t(O);
}

}  // namespace varno
