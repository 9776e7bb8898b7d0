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
enum class GroupClass : uint8_t { None, AsLine, FillAlpha32 };
template <Kind K, uint32_t Code>
constexpr GroupClass groupClass() {
  const bool fourBytes = storedRowBytes(destOf(Code), destOf(Code).rowSize == RowSize::Pixels ? 1 : 2) == 4;
  if (fourBytes && storesSamplesUnchanged<K, Code>() && kAlphaFrom<K, Code> != AlphaFrom::Fill)
    return GroupClass::AsLine;
  if (Code == kVarnoPixel32 && isRgbKind(K) && sourceBits(K) == 8 && kAlphaFrom<K, Code> == AlphaFrom::Fill)
    return GroupClass::FillAlpha32;
  return GroupClass::None;
}
}  // namespace group_detail

// The name of the group writer of (K, Code), empty where none exists.
template <Kind K, uint32_t Code>
constexpr std::string_view groupWriterName() {
  switch (group_detail::groupClass<K, Code>()) {
    case group_detail::GroupClass::AsLine: return "GroupAsLine";
    case group_detail::GroupClass::FillAlpha32: return "GroupFillAlpha32";
    case group_detail::GroupClass::None: break;
  }
  return {};
}

}  // namespace varno

#if VARNO_VECTOR_TWINS

#include "decode/vector_rows.h"

namespace varno {

// 32 (A, R, G, B bytes) from an RGB stream without alpha: the line buffer
// holds R, G, B and a spare byte, so each pixel moves up one byte and takes
// the call's alpha fill.
struct GroupFillAlpha32 {
  static constexpr int kUnitBytes = 4;
  template <class Elem, class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<Elem>& g, const Context& c) {
    static_assert(sizeof(Elem) == 1, "8-bit samples");
    const __m128i v = _mm_or_si128(_mm_slli_epi32(g.line[0], 8), _mm_set1_epi32(int32_t(c.fill)));
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), v);
  }
};

// The group writer of a twin of stream kind K into destination Code; void
// where none exists.
template <Kind K, uint32_t Code, group_detail::GroupClass C = group_detail::groupClass<K, Code>()>
using GroupWriterFor =
    std::conditional_t<C == group_detail::GroupClass::AsLine, GroupAsLine<4>,
                       std::conditional_t<C == group_detail::GroupClass::FillAlpha32, GroupFillAlpha32, void>>;

// The layouts those stores rest on.
static_assert(lineOrderFor<Kind::RGBA8bf, kVarnoPixel32>() == std::array<int8_t, 6>{3, 0, 1, 2, 4, 5});
static_assert([] {
  using Row = RowShape<Kind::RGB8bf, Scan::Progressive, false, lineOrderFor<Kind::RGB8bf, kVarnoPixel32>()>;
  return Row::slot(0) == 0 && Row::slot(1) == 1 && Row::slot(2) == 2;  // R, G, B, spare
}());
static_assert(lineOrderFor<Kind::YCbCr8bv422, kVarnoPixel2vuy>() == std::array<int8_t, 6>{1, 0, 3, 2, 4, 5},
              "the line buffer holds a '2vuy' pair as stored: Cb Y0 Cr Y1");

}  // namespace varno

#endif  // VARNO_VECTOR_TWINS
