// The group writers of the vector twins (decode/vector_rows.h): how a twin
// stores a group of units in its destination, chosen per (stream kind,
// destination) beside the scalar writer of colour/writers.h.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "colour/writers.h"
#include "decode/routine.h"

namespace varno {

namespace group_detail {
enum class GroupClass : uint8_t { None, AsLine, FillAlpha32, Rgb10To32, Rgb10ToB64a, Rgb10Packed, Pairs10, V210Pairs10 };
template <Kind K, uint32_t Code>
constexpr GroupClass groupClass() {
  const bool fourBytes = storedRowBytes(destOf(Code), destOf(Code).rowSize == RowSize::Pixels ? 1 : 2) == 4;
  if (fourBytes && storesSamplesUnchanged<K, Code>() && kAlphaFrom<K, Code> != AlphaFrom::Fill)
    return GroupClass::AsLine;
  if (Code == kVarnoPixel32 && isRgbKind(K) && sourceBits(K) == 8 && kAlphaFrom<K, Code> == AlphaFrom::Fill)
    return GroupClass::FillAlpha32;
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
    case group_detail::GroupClass::FillAlpha32: return "GroupFillAlpha32";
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

// 32 (A, R, G, B bytes) from an RGB stream without alpha: the line buffer
// holds R, G, B and a spare byte, so each pixel moves up one byte and takes
// the call's alpha fill.
struct GroupFillAlpha32 {
  static constexpr TwinGeometry kGeometry = kFourByteUnits;
  template <class Elem, class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<Elem, 4>& g, const Context& c) {
    static_assert(sizeof(Elem) == 1, "8-bit samples");
    const __m128i v = _mm_or_si128(_mm_slli_epi32(g.line[0], 8), _mm_set1_epi32(int32_t(c.fill)));
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), v);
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
        C == group_detail::GroupClass::FillAlpha32, GroupFillAlpha32,
        std::conditional_t<
            C == group_detail::GroupClass::Rgb10To32, Group10To32<kAlphaFrom<K, Code> == AlphaFrom::Stream>,
            std::conditional_t<
                C == group_detail::GroupClass::Rgb10ToB64a, Group10ToB64a<kAlphaFrom<K, Code> == AlphaFrom::Stream>,
                std::conditional_t<
                    C == group_detail::GroupClass::Rgb10Packed, GroupPacked10<group_detail::packedLow(Code)>,
                    std::conditional_t<
                        C == group_detail::GroupClass::Pairs10, GroupPairs<K, Code>,
                        std::conditional_t<C == group_detail::GroupClass::V210Pairs10, GroupV210<K>, void>>>>>>>;

// The layouts those stores rest on.
static_assert(lineOrderFor<Kind::RGBA8bf, kVarnoPixel32>() == std::array<int8_t, 6>{3, 0, 1, 2, 4, 5});
static_assert([] {
  using Row = RowShape<Kind::RGB8bf, Scan::Progressive, false, lineOrderFor<Kind::RGB8bf, kVarnoPixel32>()>;
  return Row::slot(0) == 0 && Row::slot(1) == 1 && Row::slot(2) == 2;  // R, G, B, spare
}());
static_assert(lineOrderFor<Kind::RGBA10bf, kVarnoPixelb64a>() == std::array<int8_t, 6>{0, 1, 2, 3, 4, 5},
              "10-bit lanes R, G, B, alpha");
static_assert(lineOrderFor<Kind::YCbCr8bv422, kVarnoPixel2vuy>() == std::array<int8_t, 6>{1, 0, 3, 2, 4, 5},
              "the line buffer holds a '2vuy' pair as stored: Cb Y0 Cr Y1");

}  // namespace varno

#endif  // VARNO_VECTOR_TWINS
