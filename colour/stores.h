// Row writers for the destination pixel formats: every decode routine stores
// its converted values through one of these, so each layout's bytes are
// written in one place. A store is built on a row start, takes the row's
// units left to right (a pixel, or a pixel pair in the 4:2:2 formats) as
// values at the slot's working precision, and finish() ends the row. The
// format is a template parameter: no branch on it at run time, no heap,
// everything inlines into the routine's loop.
//
//   Store<kVarnoPixelv216, workingPrecision(kVarnoPixelv216, Kind::YCbCr10bv422)>
//   StoreFor<kVarnoPixelb64a, Kind::RGB8bf>     // the same, precision from the kind
//   Store<kVarnoPixel2vuy>                      // formats whose precision is fixed
//
// Pixel formats: put(c0, c1, c2) or, with an alpha slot, put(c0, c1, c2, a)
// where c0, c1, c2 are R, G, B or Y', Cb, Cr. A routine without stream alpha
// passes alphaFill(opaqueAlpha), computed once per call. 4:2:2 formats
// ('2vuy', 'yuvs', 'UYVY', 'yuvu', 'v210', 'v216', 'Y216'): put(y0, cb, y1,
// cr) per pair; a row of odd width still ends with a whole pair (a 4:2:2
// stream passes its own decoded pad luma; a pixel source uses PixelPairs,
// which owns the pair and edge rules of 4:4:4 rows written as 4:2:2).
// 'r4fl': put(y, cb, cr, a) with floats.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "colour/convert_common.h"
#include "colour/layouts.h"

namespace varno {

namespace store_detail {

// A word of Bytes bytes in the given byte order, at any alignment.
template <int Bytes, bool BigEndian>
inline void putWord(uint8_t* p, uint32_t v) {
  for (int i = 0; i < Bytes; ++i) p[BigEndian ? Bytes - 1 - i : i] = uint8_t(v >> (8 * i));
}

// A value of precision prec left-aligned below bit top; bits of v above its
// precision are ignored.
constexpr uint32_t place(uint32_t v, uint8_t prec, uint8_t top) {
  return (v & ((1u << prec) - 1)) << (top - prec);
}

}  // namespace store_detail

// Byte, word and packed-word layouts: the pixel formats and the 4:2:2 pair
// formats but 'v210'.
template <uint32_t Code, Prec P>
class SlotStore {
  static constexpr Layout L = layoutOf(Code);
  static constexpr bool kPair = L.packing == Packing::Pair;
  static_assert(L.code == Code, "not a destination pixel format");
  static_assert(L.packing == Packing::Pixel || L.packing == Packing::Packed || kPair);
  static_assert(precisionFits(L, P), "no working precision: use StoreFor<Code, Kind>");

 public:
  static constexpr bool kAlpha = destOf(Code).alphaSlot;
  // Bytes per unit: one pixel, or one pair.
  static constexpr int kUnitBytes = int(storedRowBytes(destOf(Code), kPair ? 2 : 1));

  explicit SlotStore(uint8_t* row) : p_(row) {}

  // One pixel without alpha slot: R, G, B or Y', Cb, Cr.
  void put(uint32_t c0, uint32_t c1, uint32_t c2)
    requires(!kPair && !kAlpha)
  {
    write({c0, c1, c2, 0});
  }
  // One pixel with its alpha, or one pair (Y'0, Cb, Y'1, Cr).
  void put(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3)
    requires(kPair || kAlpha)
  {
    write({c0, c1, c2, c3});
  }
  void finish() {}

  // The fill of a '_' routine for the whole call.
  static constexpr uint32_t alphaFill(uint32_t opaqueAlpha)
    requires(kAlpha)
  {
    return varno::alphaFill(L, P.a, opaqueAlpha);
  }

 private:
  template <size_t I>
  static uint32_t field(const std::array<uint32_t, 4>& v) {
    constexpr Field f = L.fields[I];
    constexpr uint8_t precision = argPrecision(L, P, f.arg);
    return store_detail::place(v[f.arg], precision, f.top) << f.lsb;
  }

  void write(const std::array<uint32_t, 4>& v) {
    using store_detail::putWord;
    [&]<size_t... I>(std::index_sequence<I...>) {
      if constexpr (L.packing == Packing::Packed) {
        putWord<L.wordBytes, L.bigEndian>(p_, (field<I>(v) | ...));
      } else {
        (putWord<L.wordBytes, L.bigEndian>(p_ + I * L.wordBytes, field<I>(v)), ...);
      }
    }(std::make_index_sequence<L.count>{});
    p_ += kUnitBytes;
  }

  uint8_t* p_;
};

// 'v210': three pairs fill a group of four little-endian words of three
// 10-bit fields (bits 9-0, 19-10, 29-20):
//   (Cb0, Y'0, Cr0) (Y'1, Cb1, Y'2) (Cr1, Y'3, Cb2) (Y'4, Cr2, Y'5).
// A word is written as soon as its fields are known; finish() writes the one
// a partial last group has begun, its missing fields zero, and nothing after.
template <Prec P>
class V210Store {
  static constexpr Layout L = layoutOf(kVarnoPixelv210);
  static_assert(precisionFits(L, P), "no working precision: use StoreFor<Code, Kind>");

 public:
  static constexpr bool kAlpha = false;

  explicit V210Store(uint8_t* row) : p_(row) {}

  void put(uint32_t y0, uint32_t cb, uint32_t y1, uint32_t cr) {
    const uint32_t Y0 = luma(y0), Y1 = luma(y1), C0 = chroma(cb, P.c1), C1 = chroma(cr, P.c2);
    switch (phase_) {
      case 0:
        word(C0 | Y0 << 10 | C1 << 20);
        pending_ = Y1;
        phase_ = 1;
        break;
      case 1:
        word(pending_ | C0 << 10 | Y0 << 20);
        pending_ = C1 | Y1 << 10;
        phase_ = 2;
        break;
      default:
        word(pending_ | C0 << 20);
        word(Y0 | C1 << 10 | Y1 << 20);
        phase_ = 0;
        break;
    }
  }

  void finish() {
    if (phase_) word(pending_);
    phase_ = 0;
  }

 private:
  static uint32_t luma(uint32_t v) { return store_detail::place(v, P.c0, 10); }
  static uint32_t chroma(uint32_t v, uint8_t prec) { return store_detail::place(v, prec, 10); }
  void word(uint32_t w) {
    store_detail::putWord<4, false>(p_, w);
    p_ += 4;
  }

  uint8_t* p_;
  uint32_t pending_ = 0;  // the placed fields of the word begun
  int phase_ = 0;         // pairs of the current group already taken
};

// 'r4fl': single-precision floats, little-endian, A, Y', Cb, Cr.
class FloatStore {
  static constexpr Layout L = layoutOf(kVarnoPixelr4fl);

 public:
  static constexpr bool kAlpha = true;
  static constexpr int kUnitBytes = int(storedRowBytes(destOf(kVarnoPixelr4fl), 1));

  explicit FloatStore(uint8_t* row) : p_(row) {}

  void put(float y, float cb, float cr, float a) {
    const float v[4] = {y, cb, cr, a};
    for (int i = 0; i < L.count; ++i)
      store_detail::putWord<4, false>(p_ + 4 * i, std::bit_cast<uint32_t>(v[L.fields[i].arg]));
    p_ += kUnitBytes;
  }
  void finish() {}

  static constexpr float alphaFill(uint32_t opaqueAlpha) { return fillsOpaque(opaqueAlpha) ? 1.0f : 0.0f; }

 private:
  uint8_t* p_;
};

namespace store_detail {
template <Packing S, uint32_t Code, Prec P>
struct Select {
  using type = SlotStore<Code, P>;
};
template <uint32_t Code, Prec P>
struct Select<Packing::V210, Code, P> {
  using type = V210Store<P>;
};
template <uint32_t Code, Prec P>
struct Select<Packing::Float, Code, P> {
  using type = FloatStore;
};
}  // namespace store_detail

// The store of destination Code with slots at precision P.
template <uint32_t Code, Prec P = fixedPrecision(Code)>
using Store = typename store_detail::Select<layoutOf(Code).packing, Code, P>::type;

namespace store_detail {
// Through a class, not straight as an alias: GCC 12 crashes on the alias
// when Code and K are template parameters of the routine using it.
template <uint32_t Code, Kind K>
struct ForKind {
  using type = Store<Code, workingPrecision(Code, K)>;
};
}  // namespace store_detail

// The store a routine of stream kind K uses for destination Code.
template <uint32_t Code, Kind K>
using StoreFor = typename store_detail::ForKind<Code, K>::type;

using Store2vuy = Store<kVarnoPixel2vuy>;

// A pixel source (RGB or 4:4:4) writing a 4:2:2 store: takes pixels (Y',
// Cb, Cr) left to right and writes pair k once pixel 2k + 1 is in, its
// chroma Filter(c[2k - 1], c[2k], c[2k + 1]) (the first pair uses c[0] for
// c[-1]). A row of odd width ends as if pixel w - 1 came twice, luma and
// chroma: finish() writes that last pair, then finishes the store.
// Filter: filterPairChroma on values at the store's precision (RGB
// sources); convertPairChroma<K, Dest> on a Y'CbCr stream's own chroma
// samples, which filters before it changes the depth.
template <class S, auto Filter = filterPairChroma>
class PixelPairs {
 public:
  explicit PixelPairs(uint8_t* row) : store_(row) {}

  void put(uint32_t y, uint32_t cb, uint32_t cr) {
    if (!odd_) {
      y0_ = y, cb0_ = cb, cr0_ = cr;
      if (first_) prevCb_ = cb, prevCr_ = cr, first_ = false;
      odd_ = true;
      return;
    }
    store_.put(y0_, Filter(prevCb_, cb0_, cb), y, Filter(prevCr_, cr0_, cr));
    prevCb_ = cb, prevCr_ = cr;
    odd_ = false;
  }

  void finish() {
    if (odd_) put(y0_, cb0_, cr0_);
    store_.finish();
  }

  // Goes on with a new pair after a pixel of chroma (cb, cr) that was not
  // put here.
  void resume(uint32_t cb, uint32_t cr) {
    prevCb_ = cb, prevCr_ = cr;
    first_ = odd_ = false;
  }

 private:
  S store_;
  uint32_t y0_ = 0, cb0_ = 0, cr0_ = 0;  // the even pixel of the pair begun
  uint32_t prevCb_ = 0, prevCr_ = 0;     // chroma of the pixel before it
  bool odd_ = false, first_ = true;
};

}  // namespace varno
