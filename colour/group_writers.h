// The group writers of the vector twins (decode/vector_rows.h): how a twin
// stores a group of units in its destination, chosen per (stream kind,
// destination) beside the scalar writer of colour/writers.h.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "colour/writers.h"
#include "decode/routine.h"

namespace varno {

namespace group_detail {
enum class GroupClass : uint8_t {
  None, AsLine, FillAlpha, PixelsToPairs8, Rgb10To32, Rgb10ToB64a, Rgb10Packed, Pairs10, V210Pairs10
};
template <Kind K, uint32_t Code>
constexpr GroupClass groupClass() {
  const bool fourBytes = storedRowBytes(destOf(Code), destOf(Code).rowSize == RowSize::Pixels ? 1 : 2) == 4;
  if (fourBytes && storesSamplesUnchanged<K, Code>())
    return kAlphaFrom<K, Code> == AlphaFrom::Fill ? GroupClass::FillAlpha : GroupClass::AsLine;
  if (kindInfo(K).model == Model::YCbCr444 && sourceBits(K) == 8 && layoutOf(Code).packing == Packing::Pair &&
      layoutOf(Code).wordBytes == 1)
    return GroupClass::PixelsToPairs8;
  if (isRgbKind(K) && sourceBits(K) == 10) {
    if (Code == kVarnoPixel32) return GroupClass::Rgb10To32;
    if (Code == kVarnoPixelb64a) return GroupClass::Rgb10ToB64a;
    if (Code == kVarnoPixelF10k || Code == kVarnoPixelF210) return GroupClass::Rgb10Packed;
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
    case group_detail::GroupClass::Rgb10To32: return "Group10To32";
    case group_detail::GroupClass::Rgb10ToB64a: return "Group10ToB64a";
    case group_detail::GroupClass::Rgb10Packed: return "GroupPacked10";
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
// Luma into the pair: kind u gains the black offset, saturating at 254; on
// bytes that is an add of 17 and a subtract of 1, both saturating.
constexpr uint32_t offsetLuma(uint32_t y) {
  const uint32_t up = y + 17 > 255 ? 255 : y + 17;
  return up - 1;
}
template <Kind K, uint32_t Code>
constexpr bool lumaAsStored() {
  for (uint32_t y = 0; y < 256; ++y)
    if (convertYCbCrLuma<K, Code>(y) != (isKindU(K) ? offsetLuma(y) : y)) return false;
  return true;
}
// The position of put() argument arg among a pair's four bytes.
constexpr int pairPosition(uint32_t code, int arg) {
  const Layout& l = layoutOf(code);
  for (int i = 0; i < 4; ++i)
    if (l.fields[i].arg == arg) return i;
  return -1;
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
    __m128i b = _mm_packus_epi16(pairs(g.prev, g.unit[0], g.unit[1], g.unit[2], g.unit[3]),
                                 pairs(g.unit[3], g.unit[4], g.unit[5], g.unit[6], g.unit[7]));
    if constexpr (isKindU(K)) {
      b = _mm_subs_epu8(_mm_adds_epu8(b, onLuma(17)), onLuma(1));
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), b);
  }

 private:
  static constexpr int kY = vector_detail::laneOf(Model::YCbCr444, 0);
  static constexpr int kCb = vector_detail::laneOf(Model::YCbCr444, 1);
  static constexpr int kCr = vector_detail::laneOf(Model::YCbCr444, 2);
  // Byte (and, before packing, 16-bit lane) of each value in a pair.
  static constexpr int kY0At = group_detail::pairPosition(Code, 0), kY1At = group_detail::pairPosition(Code, 2);
  static constexpr int kCbAt = group_detail::pairPosition(Code, 1), kCrAt = group_detail::pairPosition(Code, 3);

  // v in the lanes of every pair's bytes at `at`.
  static constexpr std::array<int16_t, 8> onLanes(std::initializer_list<int> at, int16_t v) {
    std::array<int16_t, 8> l{};
    for (int i : at) l[size_t(i)] = l[size_t(i) + 4] = v;
    return l;
  }
  // v in every pair's luma bytes.
  static __m128i onLuma(uint8_t v) {
    return _mm_set1_epi32(int32_t(uint32_t(v) << (8 * kY0At) | uint32_t(v) << (8 * kY1At)));
  }
  // Lane `from` of each 64-bit half moved to lane `to`, the half's other lanes cleared.
  template <int From, int To>
  static VARNO_INLINE __m128i moveLane(__m128i v) {
    if constexpr (To > From) v = _mm_slli_epi64(v, 16 * (To - From));
    else if constexpr (To < From) v = _mm_srli_epi64(v, 16 * (From - To));
    if constexpr (To - From == 3 || From - To == 3) return v;
    else {
      constexpr std::array<int16_t, 8> kKeep = onLanes({To}, -1);
      return _mm_and_si128(v, vector_detail::constant(kKeep));
    }
  }
  // Two pairs in 16-bit lanes, in the destination's order, from the pixel
  // before them and their even and odd pixels.
  static VARNO_INLINE __m128i pairs(__m128i before, __m128i e0, __m128i o0, __m128i e1, __m128i o1) {
    const __m128i e = _mm_unpacklo_epi64(e0, e1), o = _mm_unpacklo_epi64(o0, o1);
    const __m128i p = _mm_unpacklo_epi64(before, o0);
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(p, o), _mm_add_epi16(_mm_add_epi16(e, e), _mm_set1_epi16(2)));
    // The filtered Cb and Cr moved to their bytes.
    constexpr int order = shuffleFor();
    const __m128i c = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_srli_epi16(sum, 2), order), order);
    constexpr std::array<int16_t, 8> kChroma = onLanes({kCbAt, kCrAt}, -1);
    return _mm_or_si128(_mm_and_si128(c, vector_detail::constant(kChroma)),
                        _mm_or_si128(moveLane<kY, kY0At>(e), moveLane<kY, kY1At>(o)));
  }
  // The shuffle taking Cb and Cr from their lanes to their bytes' lanes.
  static constexpr int shuffleFor() {
    int from[4] = {0, 0, 0, 0};
    from[kCbAt] = kCb;
    from[kCrAt] = kCr;
    return from[0] | from[1] << 2 | from[2] << 4 | from[3] << 6;
  }
};

// Groups of 10-bit RGB samples: 16-bit lanes R, G, B and alpha (or a spare
// lane, which may hold anything and is never read), two pixels per register,
// as the line buffer holds them.
namespace group_detail {
// Bit of B's field in a packed 10-bit RGB word ('F10k', 'F210'), whose G and
// R fields follow it.
constexpr int packedLow(uint32_t code) {
  const Layout& l = layoutOf(code);
  const Field r = l.fields[0], g = l.fields[1], b = l.fields[2];
  const bool rgbUp = r.arg == 0 && g.arg == 1 && b.arg == 2 && g.lsb == b.lsb + 10 && r.lsb == g.lsb + 10;
  return rgbUp && l.bigEndian && l.wordBytes == 4 ? b.lsb : -1;
}
static_assert(packedLow(kVarnoPixelF10k) == 2 && packedLow(kVarnoPixelF210) == 0);

// The two bytes of every 16-bit lane swapped: big-endian words.
inline VARNO_INLINE __m128i swapBytes16(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }
}  // namespace group_detail

// 32: bytes alpha, R, G, B, each the top 8 bits of its sample; the alpha byte
// from the stream or the call's fill.
template <bool StreamAlpha>
struct Group10To32 {
  static constexpr TwinGeometry kGeometry = kFourByteUnits;
  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint16_t>& g, const Context& c) {
    // Bytes R, G, B, alpha per pixel, R lowest.
    const __m128i b = _mm_packus_epi16(_mm_srli_epi16(g.line[0], 2), _mm_srli_epi16(g.line[1], 2));
    const __m128i low = StreamAlpha ? _mm_srli_epi32(b, 24) : _mm_set1_epi32(int32_t(c.fill));
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), _mm_or_si128(_mm_slli_epi32(b, 8), low));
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

// 'F10k' and 'F210': one big-endian word per pixel, R, G and B in 10-bit
// fields from bit Low (B) up.
template <int Low>
struct GroupPacked10 {
  static constexpr TwinGeometry kGeometry = kFourByteUnits;
  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint16_t>& g, const Context&) {
    using group_detail::swapBytes16;
    // Per pixel the 32-bit lanes R << 10 | G and B << Low: the word is the
    // first moved up by 10 + Low, ORed with the second.
    const __m128i weights = _mm_setr_epi16(1024, 1, 1 << Low, 0, 1024, 1, 1 << Low, 0);
    __m128i w[2];
    for (int i = 0; i < 2; ++i) {
      const __m128i m = _mm_madd_epi16(g.line[i], weights);
      w[i] = _mm_shuffle_epi32(_mm_or_si128(_mm_slli_epi32(m, 10 + Low), _mm_srli_epi64(m, 32)), 0x08);
    }
    // The four words, then each one's bytes reversed.
    const __m128i s = swapBytes16(_mm_unpacklo_epi64(w[0], w[1]));
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xB1), 0xB1));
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
            C == group_detail::GroupClass::Rgb10To32, Group10To32<kAlphaFrom<K, Code> == AlphaFrom::Stream>,
            std::conditional_t<
                C == group_detail::GroupClass::Rgb10ToB64a, Group10ToB64a<kAlphaFrom<K, Code> == AlphaFrom::Stream>,
                std::conditional_t<
                    C == group_detail::GroupClass::Rgb10Packed, GroupPacked10<group_detail::packedLow(Code)>,
                    std::conditional_t<
                        C == group_detail::GroupClass::Pairs10, GroupPairs<K, Code>,
                        std::conditional_t<C == group_detail::GroupClass::V210Pairs10, GroupV210<K>, void>>>>>>>>;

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
static_assert(lineOrderFor<Kind::RGBA10bf, kVarnoPixelb64a>() == std::array<int8_t, 6>{0, 1, 2, 3, 4, 5},
              "10-bit lanes R, G, B, alpha");
static_assert(lineOrderFor<Kind::YCbCr8bv422, kVarnoPixel2vuy>() == std::array<int8_t, 6>{1, 0, 3, 2, 4, 5},
              "the line buffer holds a '2vuy' pair as stored: Cb Y0 Cr Y1");

}  // namespace varno

#endif  // VARNO_VECTOR_TWINS
