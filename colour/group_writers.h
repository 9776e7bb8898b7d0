// The group writers of the vector twins (decode/vector_rows.h): how a twin
// stores a group of units in its destination, chosen per (stream kind,
// destination) beside the scalar writer of colour/writers.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "colour/writers.h"
#include "decode/routine.h"

namespace varno {

namespace group_detail {
enum class GroupClass : uint8_t {
  None, AsLine, FillAlpha, PixelsToPairs8, Bytes10, Rgb10ToB64a, Packed10, Pairs444, V210From444, Pairs10,
  V210Pairs10
};

template <Kind K, uint32_t Code>
constexpr GroupClass groupClass() {
  if (fourByteUnitsUnchanged<K, Code>())
    return rowIsLine<K, Code>() ? GroupClass::AsLine : GroupClass::FillAlpha;
  if (kindInfo(K).model == Model::YCbCr444 && sourceBits(K) == 8 && layoutOf(Code).packing == Packing::Pair &&
      layoutOf(Code).wordBytes == 1)
    return GroupClass::PixelsToPairs8;
  if (isRgbKind(K) && sourceBits(K) == 10) {
    if (Code == kVarnoPixel32) return GroupClass::Bytes10;
    if (Code == kVarnoPixelb64a) return GroupClass::Rgb10ToB64a;
    if (Code == kVarnoPixelF10k || Code == kVarnoPixelF210) return GroupClass::Packed10;
  }
  if constexpr (kindInfo(K).model == Model::YCbCr444 && sourceBits(K) == 10) {
    if constexpr (Code == kVarnoPixelv410) {
      static_assert(keepsTopBits<K, Code>() && workingPrecision(Code, K).c0 == 10, "'v410' keeps the samples");
      return GroupClass::Packed10;
    }
    if constexpr (Code == kVarnoPixelv408) {
      static_assert(keepsTopBits<K, Code>() && workingPrecision(Code, K).c0 == 8, "'v408' keeps the top bytes");
      return GroupClass::Bytes10;
    }
    if constexpr (Code == kVarnoPixel2vuy || Code == kVarnoPixelyuvs || Code == kVarnoPixelUYVY ||
                  Code == kVarnoPixelv216) {
      static_assert(keepsTopBits<K, Code>(), "pairs of the samples' top bits");
      return GroupClass::Pairs444;
    }
    if constexpr (Code == kVarnoPixelv210) {
      static_assert(keepsTopBits<K, Code>() && workingPrecision(Code, K).c0 == 10, "'v210' keeps the samples");
      return GroupClass::V210From444;
    }
  }
  if (kindInfo(K).model == Model::YCbCr422 && sourceBits(K) == 10) {
    if (layoutOf(Code).packing == Packing::Pair) return GroupClass::Pairs10;
    if (layoutOf(Code).packing == Packing::V210) return GroupClass::V210Pairs10;
  }
  return GroupClass::None;
}
}  // namespace group_detail

// The name of the group writer of (K, Code), empty where none exists.
template <Kind K, uint32_t Code>
constexpr std::string_view groupWriterName() {
  switch (group_detail::groupClass<K, Code>()) {
    case group_detail::GroupClass::AsLine: return "GroupAsLine";
    case group_detail::GroupClass::FillAlpha: return "GroupFillAlpha";
    case group_detail::GroupClass::PixelsToPairs8: return "GroupPixelsToPairs";
    case group_detail::GroupClass::Bytes10: return "GroupBytes10";
    case group_detail::GroupClass::Rgb10ToB64a: return "Group10ToB64a";
    case group_detail::GroupClass::Packed10: return "GroupPacked10";
    case group_detail::GroupClass::Pairs444: return "GroupPairs444";
    case group_detail::GroupClass::V210From444: return "GroupV210From444";
    case group_detail::GroupClass::Pairs10: return "GroupPairs";
    case group_detail::GroupClass::V210Pairs10: return "GroupV210";
    case group_detail::GroupClass::None: break;
  }
  return {};
}

}  // namespace varno

#if VARNO_VECTOR_TWINS

#include "decode/vector_rows.h"
#include "colour/group_pairs.h"
#include "colour/group_writers_pairs.h"

namespace varno {

namespace group_detail {
// The byte of a 4-byte pixel that holds its alpha.
constexpr int alphaByte(uint32_t code) {
  const Layout& l = layoutOf(code);
  for (int i = 0; i < l.count; ++i)
    if (l.fields[i].arg == 3) return i;
  return -1;
}
}  // namespace group_detail

// A 4-byte pixel of unchanged 8-bit samples whose alpha slot takes the
// call's fill (32 from RGB, 'v408' from kind v, 'r408' from kind u, without
// stream alpha): the line buffer holds the three samples in the
// destination's order and a spare byte, so the samples from the alpha byte
// on move up one byte, and the fill takes the alpha byte.
template <int AlphaByte>
struct GroupFillAlpha {
  static_assert(AlphaByte == 0 || AlphaByte == 3, "alpha first or last");
  static constexpr TwinGeometry kGeometry = kFourByteUnits;
  template <class Elem, class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<Elem, 4>& g, const Context& c) {
    static_assert(sizeof(Elem) == 1, "8-bit samples");
    const __m128i v = AlphaByte == 0 ? _mm_slli_epi32(g.line[0], 8)
                                     : _mm_and_si128(g.line[0], _mm_set1_epi32(0x00FFFFFF));
    const __m128i fill = _mm_set1_epi32(int32_t(uint32_t(c.fill) << (8 * AlphaByte)));
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), _mm_or_si128(v, fill));
  }
};

// '2vuy', 'yuvs' and 'UYVY' from 8-bit 4:4:4 pixels: a group is 8 pixels,
// 4 pairs, 16 bytes. Each pair takes its even pixel's luma, its odd pixel's
// luma and the 1-2-1 filtered chroma of the pixel before it, its even and
// its odd pixel (the group's first pair: the pixel before the group, prev).
// The store receives every pixel in lanes Y', Cb, Cr (laneOf), each below 256.
namespace group_detail {
// Luma into the pair: kind u gains the black offset, saturating at 254.
constexpr uint32_t offsetLuma(uint32_t y) { return y + 16 > 254 ? 254 : y + 16; }
template <Kind K, uint32_t Code>
constexpr bool lumaAsStored() {
  for (uint32_t y = 0; y < 256; ++y)
    if (convertYCbCrLuma<K, Code>(y) != (isKindU(K) ? offsetLuma(y) : y)) return false;
  return true;
}
}  // namespace group_detail

template <Kind K, uint32_t Code>
struct GroupPixelsToPairs {
  static constexpr TwinGeometry kGeometry = kPixelPairs;
  static_assert(kindInfo(K).model == Model::YCbCr444 && sourceBits(K) == 8);
  static_assert(layoutOf(Code).packing == Packing::Pair && layoutOf(Code).wordBytes == 1);
  static_assert(group_detail::lumaAsStored<K, Code>(), "luma as the scalar writer converts it");
  static_assert(convertYCbCrChroma<K, Code>(200) == 200, "chroma at the stream's precision");

  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint8_t, 8>& g, const Context&) {
    // Two pixels a register, lanes Y', Cb, Cr and a spare, as the 10-bit
    // stores take them from their line copy.
    __m128i px[4];
    for (int i = 0; i < 4; ++i) px[i] = _mm_unpacklo_epi64(g.unit[2 * i], g.unit[2 * i + 1]);
    const group_detail::GatheredPairs s = group_detail::gatherPairs(px, g.prev);
    __m128i y = s.y;
    if constexpr (isKindU(K)) y = _mm_min_epi16(_mm_add_epi16(y, _mm_set1_epi16(16)), _mm_set1_epi16(254));
    group_detail::storePairWords<Code, 0, 0>(dest, _mm_unpacklo_epi16(y, s.chroma), _mm_unpackhi_epi16(y, s.chroma));
  }
};

namespace group_detail {
// The two bytes of every 16-bit lane swapped: big-endian words.
inline VARNO_INLINE __m128i swapBytes16(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }
}  // namespace group_detail

// Groups of 10-bit samples in 16-bit lanes, two pixels per register as the
// line buffer holds them: R, G, B or Y', Cb, Cr (the store's put() arguments
// 0 to 2), then alpha or a spare lane, which may hold anything and is never
// read. Both writers below take the slots' places from the layout.

// Byte slots (32, 'v408'): each the top 8 bits of its sample; the alpha byte
// from the stream or the call's fill.
template <uint32_t Code, bool StreamAlpha>
struct GroupBytes10 {
  static constexpr TwinGeometry kGeometry = kFourByteUnits;
  static constexpr Layout L = layoutOf(Code);
  static_assert(L.packing == Packing::Pixel && L.wordBytes == 1 && L.count == 4);
  // The lane of each byte, as a shuffle of four lanes.
  static constexpr int kOrder = group_detail::fieldShuffle(L);
  static constexpr int kAlphaByte = group_detail::alphaByte(Code);
  static_assert(kAlphaByte >= 0, "a byte layout with an alpha slot");

  // Alpha first, then the other lanes in order (32): the bytes as packed,
  // each pixel rotated up by one byte, which also clears the alpha byte.
  static constexpr bool kRotated = kOrder == (3 | 0 << 2 | 1 << 4 | 2 << 6);

  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint16_t>& g, const Context& c) {
    __m128i v[2];
    for (int i = 0; i < 2; ++i) {
      v[i] = g.line[i];
      if constexpr (!kRotated) v[i] = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v[i], kOrder), kOrder);
      v[i] = _mm_srli_epi16(v[i], 2);
    }
    __m128i b = _mm_packus_epi16(v[0], v[1]);
    const __m128i fill = _mm_set1_epi32(int32_t(uint32_t(c.fill) << (8 * kAlphaByte)));
    if constexpr (kRotated)
      b = _mm_or_si128(_mm_slli_epi32(b, 8), StreamAlpha ? _mm_srli_epi32(b, 24) : fill);
    else if constexpr (!StreamAlpha)
      b = _mm_or_si128(_mm_andnot_si128(_mm_set1_epi32(int32_t(0xFFu << (8 * kAlphaByte))), b), fill);
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), b);
  }
};

// 'b64a': big-endian words alpha, R, G, B, each the sample << 6; alpha from
// the stream or the call's fill (at 10 bits).
template <bool StreamAlpha>
struct Group10ToB64a {
  static constexpr TwinGeometry kGeometry = kEightByteUnits;
  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint16_t>& g, const Context& c) {
    for (int i = 0; i < 2; ++i) {
      // Lanes alpha, R, G, B of both pixels.
      __m128i v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(g.line[i], 0x93), 0x93);
      if constexpr (!StreamAlpha) {
        const int16_t a = int16_t(c.fill);
        v = _mm_or_si128(_mm_and_si128(v, _mm_setr_epi16(0, -1, -1, -1, 0, -1, -1, -1)),
                         _mm_setr_epi16(a, 0, 0, 0, a, 0, 0, 0));
      }
      _mm_store_si128(reinterpret_cast<__m128i*>(dest) + i, group_detail::swapBytes16(_mm_slli_epi16(v, 6)));
    }
  }
};

// One word of three 10-bit fields per pixel ('F10k', 'F210', 'v410'): lanes
// 0 and 1 (fields 10 bits apart) form one sum of a multiply-add, lane 2 the
// other, each then moved to its field.
template <uint32_t Code>
struct GroupPacked10 {
  static constexpr TwinGeometry kGeometry = kFourByteUnits;
  static constexpr Layout L = layoutOf(Code);
  static_assert(L.packing == Packing::Packed && L.wordBytes == 4 && L.count == 3);
  static constexpr int lsbOf(int lane) {
    for (int i = 0; i < 3; ++i)
      if (L.fields[i].arg == lane && L.fields[i].top == 10) return L.fields[i].lsb;
    return -100;
  }
  static constexpr int kLow = lsbOf(0) < lsbOf(1) ? lsbOf(0) : lsbOf(1);
  static_assert(lsbOf(0) - lsbOf(1) == 10 || lsbOf(1) - lsbOf(0) == 10, "lanes 0 and 1 in adjacent fields");
  static_assert(lsbOf(2) >= 0);
  // Lane 2 weighted by up to 2^14 (the sum stays positive), shifted the rest.
  static constexpr int kWeight2 = lsbOf(2) < 14 ? lsbOf(2) : 14;
  static constexpr int kShift2 = lsbOf(2) - kWeight2;

  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint16_t>& g, const Context&) {
    using group_detail::swapBytes16;
    constexpr int16_t w0 = lsbOf(0) > lsbOf(1) ? 1024 : 1, w1 = lsbOf(1) > lsbOf(0) ? 1024 : 1;
    const __m128i weights = _mm_setr_epi16(w0, w1, 1 << kWeight2, 0, w0, w1, 1 << kWeight2, 0);
    __m128i w[2];
    for (int i = 0; i < 2; ++i) {
      const __m128i m = _mm_madd_epi16(g.line[i], weights);
      __m128i low = m, high = _mm_srli_epi64(m, 32);
      if constexpr (kLow > 0) low = _mm_slli_epi32(low, kLow);
      if constexpr (kShift2 > 0) high = _mm_slli_epi32(high, kShift2);
      w[i] = _mm_shuffle_epi32(_mm_or_si128(low, high), 0x08);
    }
    __m128i s = _mm_unpacklo_epi64(w[0], w[1]);
    // Big-endian words: each one's bytes reversed.
    if constexpr (L.bigEndian) s = _mm_shufflehi_epi16(_mm_shufflelo_epi16(swapBytes16(s), 0xB1), 0xB1);
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), s);
  }
};

// The group writer of a twin of stream kind K into destination Code; void
// where none exists.
template <Kind K, uint32_t Code, group_detail::GroupClass C = group_detail::groupClass<K, Code>()>
using GroupWriterFor = std::conditional_t<
    C == group_detail::GroupClass::AsLine, GroupAsLine<kFourByteUnits>,
    std::conditional_t<
        C == group_detail::GroupClass::FillAlpha, GroupFillAlpha<group_detail::alphaByte(Code)>,
        std::conditional_t<C == group_detail::GroupClass::PixelsToPairs8, GroupPixelsToPairs<K, Code>,
        std::conditional_t<
            C == group_detail::GroupClass::Bytes10, GroupBytes10<Code, kAlphaFrom<K, Code> == AlphaFrom::Stream>,
            std::conditional_t<
                C == group_detail::GroupClass::Rgb10ToB64a, Group10ToB64a<kAlphaFrom<K, Code> == AlphaFrom::Stream>,
                std::conditional_t<
                    C == group_detail::GroupClass::Packed10, GroupPacked10<Code>,
                    std::conditional_t<
                        C == group_detail::GroupClass::Pairs444, GroupPairs444<Code, workingPrecision(Code, K)>,
                        std::conditional_t<
                            C == group_detail::GroupClass::V210From444, GroupV210From444,
                            std::conditional_t<
                                C == group_detail::GroupClass::Pairs10, GroupPairs<K, Code>,
                                std::conditional_t<C == group_detail::GroupClass::V210Pairs10, GroupV210<K>,
                                                   void>>>>>>>>>>;

// The layouts those stores rest on.
static_assert(lineOrderFor<Kind::RGBA8bf, kVarnoPixel32>() == std::array<int8_t, 6>{3, 0, 1, 2, 4, 5});
static_assert([] {
  using Row = RowShape<Kind::RGB8bf, Scan::Progressive, false, lineOrderFor<Kind::RGB8bf, kVarnoPixel32>()>;
  return Row::slot(0) == 0 && Row::slot(1) == 1 && Row::slot(2) == 2;  // R, G, B, spare
}());
// The three samples of a filled 4-byte pixel in slots 0 to 2, in the
// destination's order.
static_assert([] {
  using V = RowShape<Kind::YCbCr8bv444, Scan::Progressive, false, lineOrderFor<Kind::YCbCr8bv444, kVarnoPixelv408>()>;
  using R = RowShape<Kind::YCbCr8bu444, Scan::Progressive, false, lineOrderFor<Kind::YCbCr8bu444, kVarnoPixelr408>()>;
  return V::slot(1) == 0 && V::slot(0) == 1 && V::slot(2) == 2 && R::slot(0) == 0 && R::slot(1) == 1 &&
         R::slot(2) == 2;  // Cb Y' Cr spare; Y' Cb Cr spare
}());
static_assert(lineOrderFor<Kind::RGBA10bf, kVarnoPixelb64a>() == std::array<int8_t, 6>{0, 1, 2, 3, 4, 5} &&
                  lineOrderFor<Kind::YCbCrA10bv4444, kVarnoPixelv408>() == std::array<int8_t, 6>{0, 1, 2, 3, 4, 5},
              "10-bit lanes in put() argument order: R, G, B or Y', Cb, Cr, then alpha");
static_assert(lineOrderFor<Kind::YCbCr8bv422, kVarnoPixel2vuy>() == std::array<int8_t, 6>{1, 0, 3, 2, 4, 5},
              "the line buffer holds a '2vuy' pair as stored: Cb Y0 Cr Y1");

}  // namespace varno

#endif  // VARNO_VECTOR_TWINS
