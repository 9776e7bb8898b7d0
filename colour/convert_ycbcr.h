// Conversions into Y'CbCr destinations: RGB streams converted to Y'CbCr, and
// Y'CbCr streams brought to another kind, depth or chroma sampling.
//
// Every function delivers a slot's value at the slot's working precision
// (the matching *precision constant, taken from workingPrecision); the
// destination's store shifts it into place. The same functions give the
// integer values of 'r4fl', which convert_float.h turns into floats.
#pragma once

#include <cstdint>

#include "colour/convert_common.h"

namespace varno {

struct YCbCrTriple {
  uint32_t y, cb, cr;
};

// ---------------------------------------------------------------------------
// RGB streams into Y'CbCr destinations.

// Parameters of one (RGB stream kind, destination): working precision P,
// luma scale S (white before the black offset), chroma half-range H and
// centre Z, the black offset O of the luma slot, and the source maximum M.
struct YCbCrTarget {
  int32_t P, S, H, Z, O, M;
};

// P == 0: no RGB stream of kind k is written to that destination as Y'CbCr.
constexpr YCbCrTarget selectYCbCrTarget(Kind k, uint32_t dest) {
  const int32_t S = isRgbKind(k) ? lumaScaleFor(k, dest) : 0;
  if (S == 0) return {};
  // 'r408' and 'r4fl' luma carries no black offset.
  const bool offset = dest != kVarnoPixelr408 && dest != kVarnoPixelr4fl;
  const int32_t P = workingPrecision(dest, k).c0;
  return {P, S, 112 * S / 219, 128 * S / 219, offset ? 16 * S / 219 : 0, (int32_t(1) << sourceBits(k)) - 1};
}

// Working precision of Y', Cb and Cr from convertRgbToYCbCr.
template <Kind K, uint32_t Dest>
inline constexpr int kRgbToYCbCrPrecision = selectYCbCrTarget(K, Dest).P;

// Luma before the black offset (0..S) of R, G, B at the target's scale.
template <Kind K, uint32_t Dest>
constexpr uint32_t rgbLuma(uint32_t r, uint32_t g, uint32_t b, const LumaWeights& w) {
  constexpr uint32_t M = uint32_t(selectYCbCrTarget(K, Dest).M);
  return (uint32_t(w.kr) * r + uint32_t(w.kg) * g + uint32_t(w.kb) * b + (M - 1) / 2) / M;
}

// R, G, B samples (0..M) to Y' (with the destination's black offset), Cb and
// Cr at kRgbToYCbCrPrecision. `w` must come from selectLumaWeights<K, Dest>.
// Every result lies in range by construction; nothing is clamped. Each
// destination's values are computed from the samples at its own precision,
// never by dropping bits of a wider result.
template <Kind K, uint32_t Dest>
constexpr YCbCrTriple convertRgbToYCbCr(uint32_t r, uint32_t g, uint32_t b, const LumaWeights& w) {
  static_assert(isRgbKind(K), "an RGB stream kind");
  constexpr YCbCrTarget t = selectYCbCrTarget(K, Dest);
  static_assert(t.P != 0, "no Y'CbCr values for an RGB stream into this destination");
  constexpr uint32_t S3 = uint32_t(t.S / 3), M3 = uint32_t(t.M / 3);
  const uint32_t ys = rgbLuma<K, Dest>(r, g, b, w);
  // Red and blue at the luma scale.
  const int32_t rs = int32_t((r * S3 + M3 / 2) / M3);
  const int32_t bs = int32_t((b * S3 + M3 / 2) / M3);
  // Both numerators lie in [0, 2^24): bs - ys >= -db and rs - ys >= -dr.
  const uint32_t cb = divideExact(uint32_t((bs - int32_t(ys)) * t.H + w.cbBias), w.byDb);
  const uint32_t cr = divideExact(uint32_t((rs - int32_t(ys)) * t.H + w.crBias), w.byDr);
  return {ys + uint32_t(t.O), cb, cr};
}

// An RGB stream's alpha (0..M) in a Y'CbCr destination's alpha slot: in the
// video-range slots the luma of a grey pixel of that value; in 'r408' plain
// 8 bits; in 'r4fl' the sample itself (divided in convert_float.h).
template <Kind K, uint32_t Dest>
inline constexpr int kRgbAlphaPrecision = workingPrecision(Dest, K).a;

template <Kind K, uint32_t Dest>
constexpr uint32_t convertRgbAlpha(uint32_t a) {
  static_assert(isRgbKind(K) && kindInfo(K).alpha, "an RGB stream with alpha");
  constexpr YCbCrTarget t = selectYCbCrTarget(K, Dest);
  if constexpr (Dest == kVarnoPixelv408 || Dest == kVarnoPixelVUYA || Dest == kVarnoPixelV416) {
    static_assert(kRgbAlphaPrecision<K, Dest> == t.P, "video-range alpha at the precision of luma");
    return greyLuma<t.M, t.S, t.O>(a);
  } else {
    static_assert(Dest == kVarnoPixelr408 || Dest == kVarnoPixelr4fl, "a Y'CbCr destination with an alpha slot");
    return a >> (sourceBits(K) - kRgbAlphaPrecision<K, Dest>);
  }
}

// ---------------------------------------------------------------------------
// Y'CbCr streams into Y'CbCr destinations (and the integer values of 'r4fl').
// Only the stated clamps exist: kind u luma saturates at 254 where the black
// offset is added, luma is floored at 0 where it is removed, and video-range
// alpha expanded to full range is clamped to it.

namespace ycbcr2ycbcr {

template <Kind K, uint32_t Dest>
constexpr void checkPair() {
  static_assert(!isRgbKind(K), "a Y'CbCr stream kind");
  static_assert(!destOf(Dest).rgb, "a Y'CbCr destination");
  static_assert(workingPrecision(Dest, K).c0 != 0, "no routine writes this stream kind to this destination");
}

}  // namespace ycbcr2ycbcr

template <Kind K, uint32_t Dest>
inline constexpr int kYCbCrLumaPrecision = workingPrecision(Dest, K).c0;
template <Kind K, uint32_t Dest>
inline constexpr int kYCbCrChromaPrecision = workingPrecision(Dest, K).c1;

template <Kind K, uint32_t Dest>
constexpr uint32_t convertYCbCrLuma(uint32_t y) {
  ycbcr2ycbcr::checkPair<K, Dest>();
  constexpr ConversionClass c = conversionClassOf(Dest);
  constexpr bool removeBlack = c == ConversionClass::R408 || c == ConversionClass::R4fl;
  if constexpr (isKindW(K)) {
    return y;
  } else if constexpr (isKindU(K)) {
    // Kind u already lacks the black offset; adding it saturates at 254.
    if constexpr (removeBlack) return y;
    else return y + 16 < 255 ? y + 16 : 254;
  } else if constexpr (removeBlack) {
    constexpr uint32_t black = 16u << (kYCbCrLumaPrecision<K, Dest> - 8);
    const uint32_t v = y >> (sourceBits(K) - kYCbCrLumaPrecision<K, Dest>);
    return v > black ? v - black : 0;
  } else {
    return y >> (sourceBits(K) - kYCbCrLumaPrecision<K, Dest>);
  }
}

// Cb or Cr at the stream's precision (a sample, or the result of
// filterPairChroma on samples): never offset or clamped, only the depth
// changes. Where the slot holds one bit more than the stream (8-bit 4:2:2
// into 'v410' and 'V416', for the odd pixels' exact mean) the sample gains a
// zero low bit.
template <Kind K, uint32_t Dest>
constexpr uint32_t convertYCbCrChroma(uint32_t c) {
  ycbcr2ycbcr::checkPair<K, Dest>();
  constexpr int P = kYCbCrChromaPrecision<K, Dest>;
  if constexpr (P > sourceBits(K)) return c << (P - sourceBits(K));
  else return c >> (sourceBits(K) - P);
}

// Chroma of one pair of a 4:2:2 destination from a 4:4:4 stream's samples
// c[2k - 1], c[2k], c[2k + 1]: filtered at the stream's precision, then
// brought to the slot's. The Filter of PixelPairs for Y'CbCr streams.
template <Kind K, uint32_t Dest>
constexpr uint32_t convertPairChroma(uint32_t cPrev, uint32_t cEven, uint32_t cOdd) {
  return convertYCbCrChroma<K, Dest>(filterPairChroma(cPrev, cEven, cOdd));
}

// Chroma of the odd pixel 2k + 1 of a 4:2:2 stream in a 4:4:4 Y'CbCr
// destination, from pair k's and pair oddChromaPartner(k)'s samples, at the
// chroma slot's precision. Where that holds one bit more than the stream the
// mean is exact: the sum.
template <Kind K, uint32_t Dest>
inline constexpr int kOddChromaPrecision = kYCbCrChromaPrecision<K, Dest>;

template <Kind K, uint32_t Dest>
constexpr uint32_t convertOddChroma(uint32_t cThis, uint32_t cNext) {
  static_assert(kindInfo(K).model == Model::YCbCr422 && !isKindW(K), "a 4:2:2 stream of kind v");
  if constexpr (kOddChromaPrecision<K, Dest> == sourceBits(K) + 1) return cThis + cNext;
  else return convertYCbCrChroma<K, Dest>(interpolateOddChroma(cThis, cNext));
}

// A Y'CbCr stream's alpha in a Y'CbCr destination's alpha slot: video range
// in 'v408', 'VUYA' and 'V416', full range in 'r408' and 'r4fl'.
template <Kind K, uint32_t Dest>
inline constexpr int kYCbCrAlphaPrecision = workingPrecision(Dest, K).a;

template <Kind K, uint32_t Dest>
constexpr uint32_t convertYCbCrAlpha(uint32_t a) {
  ycbcr2ycbcr::checkPair<K, Dest>();
  static_assert(kindInfo(K).alpha, "a Y'CbCr stream with alpha");
  constexpr bool videoSlot = Dest == kVarnoPixelv408 || Dest == kVarnoPixelVUYA || Dest == kVarnoPixelV416;
  static_assert(videoSlot || Dest == kVarnoPixelr408 || Dest == kVarnoPixelr4fl,
                "a Y'CbCr destination with an alpha slot");
  constexpr int P = kYCbCrAlphaPrecision<K, Dest>;
  if constexpr (isKindU(K)) {
    // Full-range alpha: into a video-range slot as the luma of a grey pixel,
    // exactly as an 8-bit RGB stream's alpha.
    if constexpr (!videoSlot) return a;
    else return greyLuma<255, ycbcrScaleOf(P), (16 << (P - 8))>(a);
  } else if constexpr (videoSlot) {
    return a >> (sourceBits(K) - P);
  } else {
    return expandVideoAlpha<sourceBits(K), (int32_t(1) << P) - 1>(a);
  }
}

}  // namespace varno
