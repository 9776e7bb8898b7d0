// Conversions into Y'CbCr destinations: RGB streams converted to Y'CbCr, and
// Y'CbCr streams brought to another kind, depth or chroma sampling.
//
// Every function delivers a slot's value at the slot's working precision
// (the matching *Precision constant); the destination's store shifts it into
// place. The same functions give the integer values of 'r4fl', which
// convert_float.h turns into floats.
#pragma once

#include <cstdint>

#include "colour/convert_common.h"

namespace varno {

struct YCbCrTriple {
  uint32_t y, cb, cr;
};

// ---------------------------------------------------------------------------
// RGB streams into Y'CbCr destinations.

// Parameters of one (source depth, destination): working precision P, luma
// scale S (white before the black offset), chroma half-range H and centre Z,
// the black offset O of the luma slot, and the source maximum M.
struct YCbCrTarget {
  int32_t P, S, H, Z, O, M;
};

// P == 0: no RGB stream is written to that destination as Y'CbCr.
constexpr YCbCrTarget SelectYCbCrTarget(int sourceBits, uint32_t dest) {
  const int32_t M = sourceBits == 10 ? 1023 : 255;
  switch (ConversionClassOf(dest)) {
    case ConversionClass::YCbCr8: return {8, 219, 112, 128, 16, M};
    case ConversionClass::R408: return {8, 219, 112, 128, 0, M};
    case ConversionClass::YCbCr10: return {10, 876, 448, 512, 64, M};
    case ConversionClass::YCbCr16:
      return sourceBits == 10 ? YCbCrTarget{12, 3504, 1792, 2048, 256, M} : YCbCrTarget{10, 876, 448, 512, 64, M};
    case ConversionClass::R4fl:
      return sourceBits == 10 ? YCbCrTarget{12, 3504, 1792, 2048, 0, M} : YCbCrTarget{10, 876, 448, 512, 0, M};
    default: return {};
  }
}

// Working precision of Y', Cb and Cr from ConvertRgbToYCbCr.
template <Kind K, uint32_t Dest>
inline constexpr int kRgbToYCbCrPrecision = SelectYCbCrTarget(SourceBits(K), Dest).P;

// Luma before the black offset (0..S) of R, G, B at the target's scale.
template <Kind K, uint32_t Dest>
constexpr uint32_t RgbLuma(uint32_t r, uint32_t g, uint32_t b, const LumaWeights& w) {
  constexpr uint32_t M = uint32_t(SelectYCbCrTarget(SourceBits(K), Dest).M);
  return (uint32_t(w.kr) * r + uint32_t(w.kg) * g + uint32_t(w.kb) * b + (M - 1) / 2) / M;
}

// R, G, B samples (0..M) to Y' (with the destination's black offset), Cb and
// Cr at kRgbToYCbCrPrecision. `w` must come from SelectLumaWeights<K, Dest>.
// Every result lies in range by construction; nothing is clamped. Each
// destination's values are computed from the samples at its own precision,
// never by dropping bits of a wider result.
template <Kind K, uint32_t Dest>
constexpr YCbCrTriple ConvertRgbToYCbCr(uint32_t r, uint32_t g, uint32_t b, const LumaWeights& w) {
  static_assert(IsRgbKind(K), "an RGB stream kind");
  constexpr YCbCrTarget t = SelectYCbCrTarget(SourceBits(K), Dest);
  static_assert(t.P != 0, "no Y'CbCr values for an RGB stream into this destination");
  constexpr uint32_t S3 = uint32_t(t.S / 3), M3 = uint32_t(t.M / 3);
  const uint32_t ys = RgbLuma<K, Dest>(r, g, b, w);
  // Red and blue at the luma scale.
  const int32_t rs = int32_t((r * S3 + M3 / 2) / M3);
  const int32_t bs = int32_t((b * S3 + M3 / 2) / M3);
  // Both numerators lie in [0, 2^24): bs - ys >= -db and rs - ys >= -dr.
  const uint32_t cb = DivideExact(uint32_t((bs - int32_t(ys)) * t.H + w.cbBias), w.byDb);
  const uint32_t cr = DivideExact(uint32_t((rs - int32_t(ys)) * t.H + w.crBias), w.byDr);
  return {ys + uint32_t(t.O), cb, cr};
}

// An RGB stream's alpha (0..M) in a Y'CbCr destination's alpha slot: in the
// video-range slots the luma of a grey pixel of that value; in 'r408' plain
// 8 bits; in 'r4fl' the sample itself (divided in convert_float.h).
template <Kind K, uint32_t Dest>
inline constexpr int kRgbAlphaPrecision =
    Dest == kVarnoPixelV416 ? SelectYCbCrTarget(SourceBits(K), Dest).P : Dest == kVarnoPixelr4fl ? SourceBits(K) : 8;

template <Kind K, uint32_t Dest>
constexpr uint32_t ConvertRgbAlpha(uint32_t a) {
  static_assert(IsRgbKind(K) && kindInfo(K).alpha, "an RGB stream with alpha");
  constexpr YCbCrTarget t = SelectYCbCrTarget(SourceBits(K), Dest);
  if constexpr (Dest == kVarnoPixelv408 || Dest == kVarnoPixelVUYA || Dest == kVarnoPixelV416) {
    return GreyLuma<t.M, t.S, t.O>(a);
  } else if constexpr (Dest == kVarnoPixelr408) {
    return a >> (SourceBits(K) - 8);
  } else {
    static_assert(Dest == kVarnoPixelr4fl, "a Y'CbCr destination with an alpha slot");
    return a;
  }
}

// ---------------------------------------------------------------------------
// Y'CbCr streams into Y'CbCr destinations (and the integer values of 'r4fl').
// Only the stated clamps exist: kind u luma saturates at 254 where the black
// offset is added, luma is floored at 0 where it is removed, and video-range
// alpha expanded to full range is clamped to it.

namespace ycbcr2ycbcr {

// 8-bit slots take 8-bit values; 10-bit streams drop two bits into them.
constexpr bool EightBitSlots(ConversionClass c) { return c == ConversionClass::YCbCr8 || c == ConversionClass::R408; }
// 10-, 14- and 16-bit slots and 'yuvu' take the stream's own precision.
constexpr bool StreamPrecisionSlots(ConversionClass c) {
  return c == ConversionClass::YCbCr10 || c == ConversionClass::YCbCr16 || c == ConversionClass::R4fl ||
         c == ConversionClass::Yuvu;
}

template <Kind K, uint32_t Dest>
constexpr void CheckPair() {
  static_assert(!IsRgbKind(K), "a Y'CbCr stream kind");
  constexpr ConversionClass c = ConversionClassOf(Dest);
  static_assert(EightBitSlots(c) || StreamPrecisionSlots(c), "a Y'CbCr destination");
  static_assert(IsKindW(K) == (c == ConversionClass::Yuvu), "'yuvu' is written from kind w only");
}

template <Kind K, uint32_t Dest>
constexpr int ValuePrecision() {
  return EightBitSlots(ConversionClassOf(Dest)) ? 8 : SourceBits(K);
}

}  // namespace ycbcr2ycbcr

template <Kind K, uint32_t Dest>
inline constexpr int kYCbCrLumaPrecision = ycbcr2ycbcr::ValuePrecision<K, Dest>();
template <Kind K, uint32_t Dest>
inline constexpr int kYCbCrChromaPrecision = ycbcr2ycbcr::ValuePrecision<K, Dest>();

template <Kind K, uint32_t Dest>
constexpr uint32_t ConvertYCbCrLuma(uint32_t y) {
  ycbcr2ycbcr::CheckPair<K, Dest>();
  constexpr ConversionClass c = ConversionClassOf(Dest);
  constexpr bool removeBlack = c == ConversionClass::R408 || c == ConversionClass::R4fl;
  if constexpr (IsKindW(K)) {
    return y;
  } else if constexpr (IsKindU(K)) {
    // Kind u already lacks the black offset; adding it saturates at 254.
    if constexpr (removeBlack) return y;
    else return y + 16 < 255 ? y + 16 : 254;
  } else if constexpr (removeBlack) {
    constexpr uint32_t black = SourceBits(K) == 10 && c == ConversionClass::R4fl ? 64 : 16;
    const uint32_t v = y >> (SourceBits(K) - kYCbCrLumaPrecision<K, Dest>);
    return v > black ? v - black : 0;
  } else {
    return y >> (SourceBits(K) - kYCbCrLumaPrecision<K, Dest>);
  }
}

// Cb or Cr at the stream's precision (a sample, or the result of
// FilterPairChroma on samples): never offset or clamped, only the depth
// changes.
template <Kind K, uint32_t Dest>
constexpr uint32_t ConvertYCbCrChroma(uint32_t c) {
  ycbcr2ycbcr::CheckPair<K, Dest>();
  return c >> (SourceBits(K) - kYCbCrChromaPrecision<K, Dest>);
}

// Chroma of the odd pixel 2k + 1 of a 4:2:2 stream in a 4:4:4 Y'CbCr
// destination, from pair k's and pair OddChromaPartner(k)'s samples. From
// 8-bit streams into 'v410' and 'V416' the mean is exact: the sum at 9 bits.
template <Kind K, uint32_t Dest>
inline constexpr int kOddChromaPrecision =
    SourceBits(K) == 8 && IsWide444Dest(Dest) ? 9 : kYCbCrChromaPrecision<K, Dest>;

template <Kind K, uint32_t Dest>
constexpr uint32_t ConvertOddChroma(uint32_t cThis, uint32_t cNext) {
  static_assert(kindInfo(K).model == Model::YCbCr422 && !IsKindW(K), "a 4:2:2 stream of kind v");
  if constexpr (kOddChromaPrecision<K, Dest> == 9) return cThis + cNext;
  else return ConvertYCbCrChroma<K, Dest>(InterpolateOddChroma(cThis, cNext));
}

// A Y'CbCr stream's alpha in a Y'CbCr destination's alpha slot: video range
// in 'v408', 'VUYA' and 'V416', full range in 'r408' and 'r4fl'.
template <Kind K, uint32_t Dest>
inline constexpr int kYCbCrAlphaPrecision =
    Dest == kVarnoPixelV416 ? (IsKindU(K) ? 10 : SourceBits(K)) : Dest == kVarnoPixelr4fl ? SourceBits(K) : 8;

template <Kind K, uint32_t Dest>
constexpr uint32_t ConvertYCbCrAlpha(uint32_t a) {
  ycbcr2ycbcr::CheckPair<K, Dest>();
  static_assert(kindInfo(K).alpha, "a Y'CbCr stream with alpha");
  constexpr bool videoSlot = Dest == kVarnoPixelv408 || Dest == kVarnoPixelVUYA || Dest == kVarnoPixelV416;
  static_assert(videoSlot || Dest == kVarnoPixelr408 || Dest == kVarnoPixelr4fl,
                "a Y'CbCr destination with an alpha slot");
  constexpr int P = kYCbCrAlphaPrecision<K, Dest>;
  if constexpr (IsKindU(K)) {
    // Full-range alpha: into a video-range slot as the luma of a grey pixel,
    // exactly as an 8-bit RGB stream's alpha.
    if constexpr (!videoSlot) return a;
    else if constexpr (P == 8) return GreyLuma<255, 219, 16>(a);
    else return GreyLuma<255, 876, 64>(a);
  } else if constexpr (videoSlot) {
    return a >> (SourceBits(K) - P);
  } else {
    return ExpandVideoAlpha<SourceBits(K), (int32_t(1) << P) - 1>(a);
  }
}

}  // namespace varno
