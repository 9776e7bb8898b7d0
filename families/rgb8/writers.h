// Destination writers of the RGB stream kinds: one template per class of
// destination, each parameterised by the stream kind and the destination
// code, composed with the row decoder (decode/row_core.h) into a routine.
// They hold no conversion or layout of their own: values come from the
// conversions of colour/convert_*.h and bytes from the stores of
// colour/stores.h. Written for any RGB kind, so the 10-bit family can use
// them as they stand.
#pragma once

#include <cstdint>
#include <type_traits>

#include "colour/convert_float.h"
#include "colour/convert_rgb.h"
#include "colour/convert_ycbcr.h"
#include "colour/stores.h"
#include "decode/routine.h"
#include "decode/stream_rules.h"
#include "decode/vector_rows.h"

namespace varno::rgb {

// What fills a destination's alpha slot: the stream's alpha, the fill of a
// '_' routine (from opaqueAlpha, once per call), or nothing (no slot: a
// stream alpha is consumed and dropped).
enum class AlphaFrom : uint8_t { None, Stream, Fill };

template <Kind K, uint32_t Code>
inline constexpr AlphaFrom kAlphaFrom =
    !destOf(Code).alphaSlot ? AlphaFrom::None : kindInfo(K).alpha ? AlphaFrom::Stream : AlphaFrom::Fill;

inline uint32_t u(int32_t sample) { return uint32_t(sample); }

// The unit fields (PixelRGB: r, g, b, a) in the memory order of a
// destination that stores 8-bit samples unchanged, as the row decoder's line
// order: its line buffer then holds each pixel's kept samples in the
// destination's byte order, and a twin stores groups as they are packed.
template <Kind K, uint32_t Code>
constexpr std::array<int8_t, 6> lineOrderFor() {
  std::array<int8_t, 6> order = {0, 1, 2, 3, 4, 5};
  if (sourceBits(K) != 8 || conversionClassOf(Code) != ConversionClass::Rgb8) return order;
  constexpr Layout L = layoutOf(Code);
  bool used[6] = {};
  int n = 0;
  for (int i = 0; i < L.count; ++i) order[n++] = int8_t(L.fields[i].arg), used[L.fields[i].arg] = true;
  for (int f = 0; f < 6; ++f)
    if (!used[f]) order[n++] = int8_t(f);
  return order;
}

// Stores a pixel's three slot values with what its alpha slot takes:
// nothing, the call's fill, or the stream's alpha a as streamAlpha converts it
// (a generic lambda whose body depends on its argument, so that its
// conversion is instantiated only for a stream with alpha, by every compiler).
template <AlphaFrom From, class Store, class V, class StreamAlpha>
inline void putPixel(Store& store, V c0, V c1, V c2, V fill, int32_t a, StreamAlpha&& streamAlpha) {
  if constexpr (From == AlphaFrom::None) store.put(c0, c1, c2);
  else if constexpr (From == AlphaFrom::Fill) store.put(c0, c1, c2, fill);
  else store.put(c0, c1, c2, streamAlpha(a));
}

// RGB destinations: every channel by itself, brought to its slot's depth and
// range.
template <Kind K, uint32_t Code>
struct ToRgb {
  using Store = StoreFor<Code, K>;
  static constexpr AlphaFrom kFrom = kAlphaFrom<K, Code>;
  static constexpr bool kAlpha = kFrom == AlphaFrom::Stream;
  static constexpr std::array<int8_t, 6> kLineOrder = lineOrderFor<K, Code>();
  struct Context {
    uint32_t fill;
  };
  static Context context(const RoutineArgs& a) {
    if constexpr (kFrom == AlphaFrom::Fill) return {Store::alphaFill(a.opaqueAlpha)};
    else return {0};
  }

  ToRgb(uint8_t* row, const Context& c) : store(row), fill(c.fill) {}
  void put(const PixelRGB& p) {
    const RgbTriple t = convertRgbPixel<K, Code>(u(p.r), u(p.g), u(p.b));
    putPixel<kFrom>(store, t.r, t.g, t.b, fill, p.a,
                    [](auto a) { return convertRgbSample<K, Code, RgbChannel::Alpha>(u(a)); });
  }
  void finish() { store.finish(); }

  Store store;
  uint32_t fill;
};

// The per-call constants of a conversion to Y'CbCr: the luma weights of the
// call's video standard and the alpha fill.
template <class Fill>
struct YCbCrContext {
  LumaWeights weights;
  Fill fill;
};

// Y'CbCr destinations of one pixel per unit ('v410', 'v408', 'VUYA', 'r408',
// 'V416').
template <Kind K, uint32_t Code>
struct ToYCbCrPixels {
  using Store = StoreFor<Code, K>;
  static constexpr AlphaFrom kFrom = kAlphaFrom<K, Code>;
  static constexpr bool kAlpha = kFrom == AlphaFrom::Stream;
  using Context = YCbCrContext<uint32_t>;
  static Context context(const RoutineArgs& a) {
    Context c{selectLumaWeights<K, Code>(uint32_t(a.videoStandard)), 0};
    if constexpr (kFrom == AlphaFrom::Fill) c.fill = Store::alphaFill(a.opaqueAlpha);
    return c;
  }

  ToYCbCrPixels(uint8_t* row, const Context& c) : store(row), ctx(c) {}
  void put(const PixelRGB& p) {
    const YCbCrTriple t = convertRgbToYCbCr<K, Code>(u(p.r), u(p.g), u(p.b), ctx.weights);
    putPixel<kFrom>(store, t.y, t.cb, t.cr, ctx.fill, p.a, [](auto a) { return convertRgbAlpha<K, Code>(u(a)); });
  }
  void finish() { store.finish(); }

  Store store;
  const Context& ctx;
};

// Y'CbCr 4:2:2 destinations ('2vuy', 'yuvs', 'UYVY', 'v216', 'Y216',
// 'v210'): pixels converted one by one, pairs and their chroma filter formed
// by PixelPairs. No alpha slot.
template <Kind K, uint32_t Code>
struct ToYCbCrPairs {
  static_assert(kAlphaFrom<K, Code> == AlphaFrom::None);
  static constexpr bool kAlpha = false;
  using Context = LumaWeights;
  static Context context(const RoutineArgs& a) { return selectLumaWeights<K, Code>(uint32_t(a.videoStandard)); }

  ToYCbCrPairs(uint8_t* row, const Context& w) : pairs(row), weights(w) {}
  void put(const PixelRGB& p) {
    const YCbCrTriple t = convertRgbToYCbCr<K, Code>(u(p.r), u(p.g), u(p.b), weights);
    pairs.put(t.y, t.cb, t.cr);
  }
  void finish() { pairs.finish(); }

  PixelPairs<StoreFor<Code, K>> pairs;
  const Context& weights;
};

// 'r4fl': the Y'CbCr values at the float precision, each divided once.
template <Kind K>
struct ToFloat {
  static constexpr uint32_t Code = kVarnoPixelr4fl;
  static constexpr AlphaFrom kFrom = kAlphaFrom<K, Code>;
  static constexpr bool kAlpha = kFrom == AlphaFrom::Stream;
  static constexpr FloatDivisors kDivisors = selectFloatDivisors(K);
  using Context = YCbCrContext<float>;
  static Context context(const RoutineArgs& a) {
    return {selectLumaWeights<K, Code>(uint32_t(a.videoStandard)), FloatStore::alphaFill(a.opaqueAlpha)};
  }

  ToFloat(uint8_t* row, const Context& c) : store(row), ctx(c) {}
  void put(const PixelRGB& p) {
    const YCbCrTriple t = convertRgbToYCbCr<K, Code>(u(p.r), u(p.g), u(p.b), ctx.weights);
    putPixel<kFrom>(store, floatSlot(t.y, kDivisors.ycbcr), floatSlot(t.cb, kDivisors.ycbcr),
                    floatSlot(t.cr, kDivisors.ycbcr), ctx.fill, p.a,
                    [](auto a) { return floatSlot(convertRgbAlpha<K, Code>(u(a)), kDivisors.alpha); });
  }
  void finish() { store.finish(); }

  FloatStore store;
  const Context& ctx;
};

// The writer of an RGB stream kind into a destination.
template <Kind K, uint32_t Code>
using WriterFor = std::conditional_t<
    destOf(Code).rgb, ToRgb<K, Code>,
    std::conditional_t<Code == kVarnoPixelr4fl, ToFloat<K>,
                       std::conditional_t<destOf(Code).rowSize == RowSize::Pixels, ToYCbCrPixels<K, Code>,
                                          ToYCbCrPairs<K, Code>>>>;

#if VARNO_VECTOR_TWINS
// Group writers of the vector twins into 32 (A, R, G, B bytes). From a
// stream with alpha the line buffer holds the pixels in those bytes already
// (GroupAsLine<4>); from one without, it holds R, G, B and a spare byte, so
// each pixel moves up one byte and takes the call's alpha fill.
struct GroupFillAlpha32 {
  static constexpr int kUnitBytes = 4;
  template <class Elem, class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<Elem>& g, const Context& c) {
    static_assert(sizeof(Elem) == 1, "8-bit samples");
    const __m128i v = _mm_or_si128(_mm_slli_epi32(g.line[0], 8), _mm_set1_epi32(int32_t(c.fill)));
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), v);
  }
};

template <Kind K>
using GroupWriter32 = std::conditional_t<kindInfo(K).alpha, GroupAsLine<4>, GroupFillAlpha32>;

// The layouts those stores rest on.
static_assert(lineOrderFor<Kind::RGBA8bf, kVarnoPixel32>() == std::array<int8_t, 6>{3, 0, 1, 2, 4, 5});
static_assert([] {
  using Row = RowShape<Kind::RGB8bf, Scan::Progressive, false, lineOrderFor<Kind::RGB8bf, kVarnoPixel32>()>;
  return Row::slot(0) == 0 && Row::slot(1) == 1 && Row::slot(2) == 2;  // R, G, B, spare
}());
#endif

}  // namespace varno::rgb
