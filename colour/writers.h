// The destination writers every decode routine is composed of: the row
// decoder (decode/row_decoder.h) hands a writer the decoded units of one row,
// and the writer converts them and stores them through the destination's
// store. One writer per (stream kind, destination) pair, chosen by
// WriterFor<K, Code> from the stream's model and the destination's row
// shape:
//
//   unit \ destination     one store unit per pixel          4:2:2 pairs ('v210' too)
//   pixel (RGB, 4:4:4)     PixelWriter                       PixelsToPairs
//   4:2:2 pair             PairsToPixels                     PairWriter
//
// The values come from the conversions of colour/convert_*.h, chosen by
// PixelValues from the stream's model and depth and the destination; the
// bytes from the stores of colour/stores.h. A writer holds no layout or
// conversion of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "colour/convert_float.h"
#include "colour/convert_rgb.h"
#include "colour/convert_ycbcr.h"
#include "colour/stores.h"
#include "decode/routine.h"
#include "decode/stream_rules.h"

namespace varno {

// What fills a destination's alpha slot: the stream's alpha, the fill of a
// '_' routine (from opaqueAlpha, once per call), or nothing (no slot: a
// stream alpha is consumed and dropped).
enum class AlphaFrom : uint8_t { None, Stream, Fill };

template <Kind K, uint32_t Code>
inline constexpr AlphaFrom kAlphaFrom =
    !destOf(Code).alphaSlot ? AlphaFrom::None : kindInfo(K).alpha ? AlphaFrom::Stream : AlphaFrom::Fill;

namespace writer_detail {

inline uint32_t sample(int32_t s) { return uint32_t(s); }

struct NoWeights {};

// Small per-call constants are copied into each row's writer, so the row
// loop keeps them in registers (a reference could be reloaded after every
// byte store); large ones are referenced.
template <class T>
using Held = std::conditional_t<(sizeof(T) <= 8), T, const T&>;

}  // namespace writer_detail

// The writer stores every kept sample of a unit unchanged (8-bit samples
// into 8-bit slots with no conversion), so the row decoder's line buffer can
// hold each unit in the destination's byte order and a twin can store its
// groups as they are packed.
template <Kind K, uint32_t Code>
constexpr bool storesSamplesUnchanged() {
  if (sourceBits(K) != 8) return false;
  const Layout& l = layoutOf(Code);
  const ConversionClass c = conversionClassOf(Code);
  switch (kindInfo(K).model) {
    case Model::RGB: return c == ConversionClass::Rgb8;
    // Kind u lacks luma's black offset, which 'r408' lacks too.
    case Model::YCbCr444:
      return l.packing == Packing::Pixel && c == (isKindU(K) ? ConversionClass::R408 : ConversionClass::YCbCr8);
    case Model::YCbCr422:
      return !isKindU(K) && l.packing == Packing::Pair && (c == ConversionClass::YCbCr8 || c == ConversionClass::Yuvu);
  }
  return false;
}

// Whether Code's rows hold every unit as its stored bytes, four, exactly as
// the row decoder's line buffer holds the unit (samples unchanged, in the
// writer's line order): a run of units may then be copied from the line
// buffer. Samples unchanged with an alpha fill take one step more.
template <Kind K, uint32_t Code>
constexpr bool fourByteUnitsUnchanged() {
  return storedRowBytes(destOf(Code), destOf(Code).rowSize == RowSize::Pixels ? 1 : 2) == 4 &&
         storesSamplesUnchanged<K, Code>();
}
template <Kind K, uint32_t Code>
constexpr bool rowIsLine() {
  return fourByteUnitsUnchanged<K, Code>() && kAlphaFrom<K, Code> != AlphaFrom::Fill;
}

// A Y'CbCr kind into Code whose writer only cuts each sample to its slot's
// working precision (luma, chroma and a stream alpha each a plain shift: no
// offset, no clamp), so a twin's group store needs no conversion but the
// shift.
template <Kind K, uint32_t Code>
constexpr bool keepsTopBits() {
  const Prec p = workingPrecision(Code, K);
  const int bits = sourceBits(K);
  if (p.c1 != p.c2 || p.c0 > bits || p.c1 > bits) return false;
  for (uint32_t v = 0; v < (1u << bits); ++v) {
    if (convertYCbCrLuma<K, Code>(v) != v >> (bits - p.c0)) return false;
    if (convertYCbCrChroma<K, Code>(v) != v >> (bits - p.c1)) return false;
    if constexpr (kAlphaFrom<K, Code> == AlphaFrom::Stream)
      if (p.a > bits || convertYCbCrAlpha<K, Code>(v) != v >> (bits - p.a)) return false;
  }
  return true;
}

// The unit fields (PixelRGB r, g, b, a; Pixel444 y, cb, cr, a; Pair422 y0,
// cb, y1, cr, a0, a1: the same numbering as the store's put() arguments) in
// the order the row decoder's line buffer holds them: the destination's
// memory order where the writer stores them unchanged, else declaration
// order.
template <Kind K, uint32_t Code>
constexpr std::array<int8_t, 6> lineOrderFor() {
  std::array<int8_t, 6> order = {0, 1, 2, 3, 4, 5};
  if (!storesSamplesUnchanged<K, Code>()) return order;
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
template <AlphaFrom From, class Store, class V, class Fill, class StreamAlpha>
inline void putPixel(Store& store, V c0, V c1, V c2, Fill fill, int32_t a, StreamAlpha&& streamAlpha) {
  if constexpr (From == AlphaFrom::None) store.put(c0, c1, c2);
  else if constexpr (From == AlphaFrom::Fill) store.put(c0, c1, c2, fill);
  else store.put(c0, c1, c2, streamAlpha(a));
}

// The slot values of one pixel at the destination's working precision, from
// the stream's samples: the conversion of the stream's model and depth into
// the destination. 'r4fl' takes the integer values its floats divide.
template <Kind K, uint32_t Code>
struct PixelValues {
  static constexpr bool kRgbIn = isRgbKind(K);
  static constexpr bool kRgbOut = destOf(Code).rgb;
  // RGB and Y'CbCr meet: the call's video standard chooses the weights.
  static constexpr bool kConverts = kRgbIn != kRgbOut;
  using Weights = std::conditional_t<kConverts, LumaWeights, writer_detail::NoWeights>;

  struct Slots {
    uint32_t c0, c1, c2;  // R, G, B or Y', Cb, Cr
  };

  static Weights weights(const RoutineArgs& a) {
    if constexpr (kConverts) return selectLumaWeights<K, Code>(uint32_t(a.videoStandard));
    else return {};
  }

  // A pixel's samples: R, G, B or Y', Cb, Cr.
  static Slots pixel(uint32_t s0, uint32_t s1, uint32_t s2, [[maybe_unused]] const Weights& w) {
    if constexpr (kRgbIn && kRgbOut) {
      const RgbTriple t = convertRgbPixel<K, Code>(s0, s1, s2);
      return {t.r, t.g, t.b};
    } else if constexpr (kRgbIn) {
      const YCbCrTriple t = convertRgbToYCbCr<K, Code>(s0, s1, s2, w);
      return {t.y, t.cb, t.cr};
    } else if constexpr (kRgbOut) {
      const RgbTriple t = convertYCbCrToRgb<K, Code>(s0, s1, s2, w);
      return {t.r, t.g, t.b};
    } else {
      return {convertYCbCrLuma<K, Code>(s0), convertYCbCrChroma<K, Code>(s1), convertYCbCrChroma<K, Code>(s2)};
    }
  }

  // The odd pixel 2k + 1 of a 4:2:2 stream: its luma y, pair k's chroma and
  // that of its partner pair (the next pair, or pair k itself at the row's
  // end).
  static Slots oddPixel(uint32_t y, uint32_t cb, uint32_t cr, uint32_t cbNext, uint32_t crNext,
                        const Weights& w) {
    if constexpr (kRgbOut) {
      return pixel(y, interpolateOddChroma(cb, cbNext), interpolateOddChroma(cr, crNext), w);
    } else {
      return {convertYCbCrLuma<K, Code>(y), convertOddChroma<K, Code>(cb, cbNext),
              convertOddChroma<K, Code>(cr, crNext)};
    }
  }

  // The stream's alpha in the destination's alpha slot.
  static uint32_t alpha(uint32_t a) {
    if constexpr (kRgbIn && kRgbOut) return convertRgbSample<K, Code, RgbChannel::Alpha>(a);
    else if constexpr (kRgbIn) return convertRgbAlpha<K, Code>(a);
    else if constexpr (kRgbOut) return convertStreamAlpha<K, Code>(a);
    else return convertYCbCrAlpha<K, Code>(a);
  }
};

// 'r4fl' as a store of integer values: each divided once into a float by the
// stream kind's divisors.
template <Kind K>
class FloatSlots {
  static constexpr FloatDivisors kDivisors = selectFloatDivisors(K);

 public:
  static constexpr bool kAlpha = true;

  explicit FloatSlots(uint8_t* row) : store_(row) {}

  void put(uint32_t y, uint32_t cb, uint32_t cr, float a) {
    store_.put(floatSlot(y, kDivisors.ycbcr), floatSlot(cb, kDivisors.ycbcr), floatSlot(cr, kDivisors.ycbcr), a);
  }
  void put(uint32_t y, uint32_t cb, uint32_t cr, uint32_t a) { put(y, cb, cr, floatSlot(a, kDivisors.alpha)); }
  void finish() { store_.finish(); }

  static constexpr float alphaFill(uint32_t opaqueAlpha) { return FloatStore::alphaFill(opaqueAlpha); }

 private:
  FloatStore store_;
};

namespace writer_detail {
template <Kind K, uint32_t Code>
struct PixelStore {
  using type = StoreFor<Code, K>;
};
template <Kind K>
struct PixelStore<K, kVarnoPixelr4fl> {
  using type = FloatSlots<K>;
};

// The per-call constants of a writer of pixels: the conversion's weights and
// the alpha fill of a '_' routine.
template <class Store, bool Fills>
struct FillOf {
  using type = uint32_t;
};
template <class Store>
struct FillOf<Store, true> {
  using type = decltype(Store::alphaFill(0u));
};

template <Kind K, uint32_t Code, class Store>
struct PixelContext {
  using Fill = typename FillOf<Store, kAlphaFrom<K, Code> == AlphaFrom::Fill>::type;
  [[no_unique_address]] typename PixelValues<K, Code>::Weights weights;
  Fill fill;

  static PixelContext make(const RoutineArgs& a) {
    PixelContext c{PixelValues<K, Code>::weights(a), Fill{}};
    if constexpr (kAlphaFrom<K, Code> == AlphaFrom::Fill) c.fill = Store::alphaFill(a.opaqueAlpha);
    return c;
  }
};
}  // namespace writer_detail

// Pixels (RGB or 4:4:4) into a destination of whole pixels: RGB, one-pixel
// Y'CbCr ('v410', 'v408', 'VUYA', 'r408', 'V416') and 'r4fl'.
template <Kind K, uint32_t Code>
struct PixelWriter {
  static constexpr std::string_view kName = "PixelWriter";
  static_assert(kindInfo(K).model != Model::YCbCr422 && destOf(Code).rowSize == RowSize::Pixels);
  using Values = PixelValues<K, Code>;
  using Store = typename writer_detail::PixelStore<K, Code>::type;
  using Unit = std::conditional_t<isRgbKind(K), PixelRGB, Pixel444>;
  static constexpr AlphaFrom kFrom = kAlphaFrom<K, Code>;
  static constexpr bool kAlpha = kFrom == AlphaFrom::Stream;
  static constexpr std::array<int8_t, 6> kLineOrder = lineOrderFor<K, Code>();
  using Context = writer_detail::PixelContext<K, Code, Store>;
  static Context context(const RoutineArgs& a) { return Context::make(a); }

  PixelWriter(uint8_t* row, const Context& c) : store(row), ctx(c) {}
  void put(const Unit& p) {
    using writer_detail::sample;
    const auto& [s0, s1, s2, a] = p;
    const typename Values::Slots v = Values::pixel(sample(s0), sample(s1), sample(s2), ctx.weights);
    putPixel<kFrom>(store, v.c0, v.c1, v.c2, ctx.fill, a, [](auto x) { return Values::alpha(sample(x)); });
  }
  void finish() { store.finish(); }

  Store store;
  writer_detail::Held<Context> ctx;
};

// Pixels (RGB or 4:4:4) into a 4:2:2 destination: each pixel's luma and
// chroma, pairs and their chroma filter formed by PixelPairs (which filters
// an RGB stream's values at the slot's precision, a Y'CbCr stream's samples
// at the stream's). No alpha slot.
template <Kind K, uint32_t Code>
struct PixelsToPairs {
  static constexpr std::string_view kName = "PixelsToPairs";
  static_assert(kindInfo(K).model != Model::YCbCr422 && destOf(Code).rowSize != RowSize::Pixels);
  static_assert(kAlphaFrom<K, Code> == AlphaFrom::None);
  using Values = PixelValues<K, Code>;
  using Unit = std::conditional_t<isRgbKind(K), PixelRGB, Pixel444>;
  static constexpr bool kAlpha = false;
  using Context = typename Values::Weights;
  static Context context(const RoutineArgs& a) { return Values::weights(a); }

  PixelsToPairs(uint8_t* row, const Context& w) : pairs(row), weights(w) {}
  void put(const Unit& p) {
    const typename Values::Slots v = values(p);
    pairs.put(v.c0, v.c1, v.c2);
  }
  void finish() { pairs.finish(); }
  // Goes on at a pair boundary after pixel p, which another writer stored (a
  // vector twin's groups): the next pair's chroma filter takes p's chroma.
  void resume(const Unit& p) {
    const typename Values::Slots v = values(p);
    pairs.resume(v.c1, v.c2);
  }

  static constexpr auto kFilter = [] {
    if constexpr (isRgbKind(K)) return filterPairChroma;
    else return &convertPairChroma<K, Code>;
  }();
  PixelPairs<StoreFor<Code, K>, kFilter> pairs;
  writer_detail::Held<Context> weights;

 private:
  // Luma and chroma as the pairs take them.
  typename Values::Slots values(const Unit& p) const {
    using writer_detail::sample;
    const auto& [s0, s1, s2, a] = p;
    if constexpr (isRgbKind(K)) return Values::pixel(sample(s0), sample(s1), sample(s2), weights);
    else return {convertYCbCrLuma<K, Code>(sample(s0)), sample(s1), sample(s2)};
  }
};

// 4:2:2 pairs into a 4:2:2 destination: every pair as a pair, each sample
// converted alone; at an odd width the last pair's Y'1 is the stream's own
// decoded pad luma. Alpha is dropped.
template <Kind K, uint32_t Code>
struct PairWriter {
  static constexpr std::string_view kName = "PairWriter";
  static_assert(kindInfo(K).model == Model::YCbCr422 && destOf(Code).rowSize != RowSize::Pixels);
  static constexpr bool kAlpha = false;
  static constexpr std::array<int8_t, 6> kLineOrder = lineOrderFor<K, Code>();
  static constexpr bool kRowIsLine = rowIsLine<K, Code>();
  struct Context {};
  static Context context(const RoutineArgs&) { return {}; }

  PairWriter(uint8_t* row, const Context&) : store(row) {}
  void put(const Pair422& p) {
    using writer_detail::sample;
    store.put(convertYCbCrLuma<K, Code>(sample(p.y0)), convertYCbCrChroma<K, Code>(sample(p.cb)),
              convertYCbCrLuma<K, Code>(sample(p.y1)), convertYCbCrChroma<K, Code>(sample(p.cr)));
  }
  void finish() { store.finish(); }

  StoreFor<Code, K> store;
};

// 4:2:2 pairs into a destination of whole pixels (4:4:4 Y'CbCr, RGB,
// 'r4fl'): pixel 2k takes pair k's chroma at once; pixel 2k + 1 waits for
// pair k + 1 and takes the odd-pixel chroma of the two pairs, or of pair k
// alone when it is the row's last. Exactly `width` pixels are stored: at an
// odd width the last pair's pad pixel is dropped. Each pixel takes its own
// alpha.
template <Kind K, uint32_t Code>
struct PairsToPixels {
  static constexpr std::string_view kName = "PairsToPixels";
  static_assert(kindInfo(K).model == Model::YCbCr422 && destOf(Code).rowSize == RowSize::Pixels);
  using Values = PixelValues<K, Code>;
  using Store = typename writer_detail::PixelStore<K, Code>::type;
  static constexpr AlphaFrom kFrom = kAlphaFrom<K, Code>;
  static constexpr bool kAlpha = kFrom == AlphaFrom::Stream;
  struct Context : writer_detail::PixelContext<K, Code, Store> {
    bool evenWidth;  // the last pair's odd pixel lies inside the picture
  };
  static Context context(const RoutineArgs& a) {
    return {writer_detail::PixelContext<K, Code, Store>::make(a), (a.width & 1) == 0};
  }

  PairsToPixels(uint8_t* row, const Context& c) : store(row), ctx(c) {}
  void put(const Pair422& p) {
    if (held) putOdd(p.cb, p.cr);
    using writer_detail::sample;
    const typename Values::Slots v = Values::pixel(sample(p.y0), sample(p.cb), sample(p.cr), ctx.weights);
    putPixel<kFrom>(store, v.c0, v.c1, v.c2, ctx.fill, p.a0, [](auto x) { return Values::alpha(sample(x)); });
    last = p;
    held = true;
  }
  void finish() {
    if (held && ctx.evenWidth) putOdd(last.cb, last.cr);
    store.finish();
  }

  Store store;
  writer_detail::Held<Context> ctx;
  Pair422 last{};  // the pair whose odd pixel is still to come
  bool held = false;

 private:
  void putOdd(int32_t cbNext, int32_t crNext) {
    using writer_detail::sample;
    const typename Values::Slots v = Values::oddPixel(sample(last.y1), sample(last.cb), sample(last.cr),
                                                      sample(cbNext), sample(crNext), ctx.weights);
    putPixel<kFrom>(store, v.c0, v.c1, v.c2, ctx.fill, last.a1, [](auto x) { return Values::alpha(sample(x)); });
  }
};

namespace writer_detail {
// Through a class, not straight as an alias (GCC 12 crashes on such aliases
// when the arguments are a routine's template parameters).
template <Kind K, uint32_t Code>
struct Select {
  static constexpr bool kPairsIn = kindInfo(K).model == Model::YCbCr422;
  static constexpr bool kPixelsOut = destOf(Code).rowSize == RowSize::Pixels;
  using type = std::conditional_t<kPairsIn, std::conditional_t<kPixelsOut, PairsToPixels<K, Code>, PairWriter<K, Code>>,
                                  std::conditional_t<kPixelsOut, PixelWriter<K, Code>, PixelsToPairs<K, Code>>>;
};
}  // namespace writer_detail

// The writer of stream kind K into destination Code.
template <Kind K, uint32_t Code>
using WriterFor = typename writer_detail::Select<K, Code>::type;

}  // namespace varno
