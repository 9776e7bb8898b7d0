// The steps of one unit that every row loop is built from, over the shape of
// a (kind, scan, line order) row (RowShape): a coded unit's codewords read
// (unitSymbols) and its samples reconstructed from them (codedUnit; in a
// gradient row, gradientUnit), the row above kept in the line buffer
// (loadLine, storeLine), and the unit handed over as the writer's record
// (unitFrom). The row decoder (decode/row_decoder.h), the pair runs
// (decode/pair_runs.h) and the vector twins (decode/vector_rows.h) compose
// them; every step is forced inline into the loop that uses it.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "decode/bit_reader.h"
#include "decode/code_tables.h"
#include "decode/fast_codes.h"
#include "decode/formats.h"
#include "decode/stream_rules.h"

namespace varno {

namespace unit_steps {

// The row loops are written with small lambdas; they must all inline into
// one function so the reader and the row state stay in registers.
#ifndef VARNO_INLINE
#define VARNO_INLINE __attribute__((always_inline))
#endif

template <int N, class F>
VARNO_INLINE inline void forEach(F&& f) {
  [&]<int... I>(std::integer_sequence<int, I...>) VARNO_INLINE { (f.template operator()<I>(), ...); }(
      std::make_integer_sequence<int, N>{});
}

template <Model M> struct UnitOf;
template <> struct UnitOf<Model::RGB> { using type = PixelRGB; };
template <> struct UnitOf<Model::YCbCr444> { using type = Pixel444; };
template <> struct UnitOf<Model::YCbCr422> { using type = Pair422; };

// The members of each unit record, in declaration order.
template <class U> struct Fields;
template <> struct Fields<PixelRGB> {
  static constexpr int32_t PixelRGB::*m[] = {&PixelRGB::r, &PixelRGB::g, &PixelRGB::b, &PixelRGB::a};
};
template <> struct Fields<Pixel444> {
  static constexpr int32_t Pixel444::*m[] = {&Pixel444::y, &Pixel444::cb, &Pixel444::cr, &Pixel444::a};
};
template <> struct Fields<Pair422> {
  static constexpr int32_t Pair422::*m[] = {&Pair422::y0, &Pair422::cb, &Pair422::y1,
                                            &Pair422::cr, &Pair422::a0, &Pair422::a1};
};

// How codedUnit predicts: F::operator()<s>(samples) gives the prediction
// (Plain) or its quarter sum (Quarters); ResidualsOnly keeps the residuals
// as read, unreduced, for a vector policy.
template <class F>
struct Plain : F {
  static constexpr bool kQuarters = false;
};
template <class F>
struct Quarters : F {
  static constexpr bool kQuarters = true;
};
template <class F> Plain(F) -> Plain<F>;
template <class F> Quarters(F) -> Quarters<F>;
struct ResidualsOnly {};

// Raw samples are read in groups of at most 32 bits: the whole unit, or two
// halves of it.
constexpr int rawGroups(const StreamRules& r) { return r.bits * r.samples <= 32 ? 1 : 2; }

}  // namespace unit_steps

// The constants of one (kind, scan, writer) row decoder.
template <Kind K, Scan S, bool KeepAlpha, std::array<int8_t, 6> LineOrder = std::array<int8_t, 6>{0, 1, 2, 3, 4, 5}>
struct RowShape {
  static constexpr Kind kKind = K;
  static constexpr Scan kScan = S;
  static constexpr StreamRules R = streamRules(K);
  static constexpr int N = R.samples;
  static constexpr bool kProgressive = S == Scan::Progressive;
  static constexpr uint32_t kMask = (1u << R.bits) - 1;
  static constexpr CodeSetId kSet = codeSetOf(K, S);
  static constexpr int kPrimaryHalf = codeSetSpec(kSet).primaryHalf;
  static constexpr bool kept(int s) { return !R.s[s].alpha || KeepAlpha; }
  static constexpr int kKept = [] {
    int n = 0;
    for (int s = 0; s < N; ++s) n += kept(s);
    return n;
  }();
  // Line buffer: the kept samples of each unit in stream order, bytes for
  // 8-bit kinds and 16-bit words for 10-bit ones, 4 or 6 per unit.
  using Elem = std::conditional_t<R.bits == 8, uint8_t, uint16_t>;
  static constexpr int kSlots = kKept <= 4 ? 4 : 6;
  // Position of sample s among the unit's line-buffer slots: its field's
  // place in LineOrder, counting only the fields kept.
  static constexpr int slot(int s) {
    int k = 0;
    for (int f : LineOrder) {
      if (f == R.s[s].field) return k;
      for (int t = 0; t < N; ++t)
        if (R.s[t].field == f && kept(t)) ++k;
    }
    return -1;
  }
  static constexpr Kind kLineKind = KeepAlpha ? K : withoutAlpha(K);
  static constexpr uint16_t start(int s) {
    const uint16_t v = kProgressive ? R.s[s].startProgressive : R.s[s].startInterlaced;
    return R.s[s].offsetBinary ? uint16_t(v ^ (1u << (R.bits - 1))) : v;
  }
};

namespace unit_steps {
// A unit's record from its samples in stream order (signed samples back from
// their inverted top bit); samples not kept stay zero.
template <class Shape>
VARNO_INLINE inline auto unitFrom(const uint32_t (&v)[Shape::N]) {
  using Unit = typename UnitOf<Shape::R.model>::type;
  Unit u{};
  forEach<Shape::N>([&]<int s>() VARNO_INLINE {
    if constexpr (Shape::kept(s)) {
      constexpr uint32_t flip = Shape::R.s[s].offsetBinary ? 1u << (Shape::R.bits - 1) : 0;
      constexpr auto field = Fields<Unit>::m[Shape::R.s[s].field];
      u.*field = int32_t(v[s] ^ flip);
    }
  });
  return u;
}

// The codewords of one coded unit, in stream order, each handed to
// take<s>(symbol) as soon as it is read.
//
// The codewords are a serial chain (each look-up waits for the length of
// the one before), so the unit takes as few dependent reads as it can:
// samples 2g and 2g + 1 from one read of their pair table (8-bit sets),
// else one wide read per codeword (see decode/fast_codes.h). The reader is
// refilled once per unit, beside the first look-up, which indexes by the
// register as it stood; so every unit leaves at least 16 bits held (the
// most one look-up reads). Refilled: 56 bits or more; a resolved pair takes
// at most 12, a single codeword 16 (two between refills), and the rare
// pair decoded codeword by codeword (at most 32 bits, from the 32 or more
// that the refill and at most two resolved pairs leave) refills after
// itself. BaseHere: the pair table's base formed at each read (inRegister).
template <class Shape, bool BaseHere = false, class Take>
VARNO_INLINE inline void unitSymbols(BitReader& br, const uint16_t* table, Take&& take) {
  constexpr int N = Shape::N;
  constexpr bool kPaired = pairedSet(Shape::kSet);
  constexpr auto half = [](int s) { return Shape::R.s[s].primary ? Shape::kPrimaryHalf : 1 - Shape::kPrimaryHalf; };
  auto single = [&]<int s>(uint64_t window) VARNO_INLINE {
    constexpr bool primary = Shape::R.s[s].primary;
    const Residual res = decodeWide<half(s)>(wideTable(Shape::kSet, primary), table, window);
    br.skip(res.length);
    take.template operator()<s>(res.symbol);
  };
  const uint64_t first = br.window64();
  br.settle();
  forEach<(N + 1) / 2>([&]<int g>() VARNO_INLINE {
    constexpr int s = 2 * g;
    const uint64_t window = g == 0 ? first : br.window64();
    if constexpr (s + 1 < N && kPaired) {
      constexpr int index = pairTableIndex({Shape::kSet, Shape::R.s[s].primary, Shape::R.s[s + 1].primary});
      static_assert(index >= 0, "every pair of a paired set has its table");
      const size_t i = size_t(window >> (64 - kPairBits));
      const uint8_t* const pair = inRegister<BaseHere>(pairLengths(index));
      const uint32_t length = pair[i];
      if (length != 0) [[likely]] {
        const uint8_t* symbols = pair + kPairEntries + 2 * i;  // pairSymbols(index), from the same base
        br.skip(length);
        take.template operator()<s>(symbols[0]);
        take.template operator()<s + 1>(symbols[1]);
      } else {
        single.template operator()<s>(br.window64());
        single.template operator()<s + 1>(br.window64());
        br.settle();
      }
    } else if constexpr (s + 1 < N) {
      // Two codewords of at most 16 bits each, then a refill for the next two.
      single.template operator()<s>(window);
      single.template operator()<s + 1>(br.window64());
      if constexpr (s + 2 < N) br.settle();
    } else {
      single.template operator()<s>(window);
    }
  });
}

template <class Shape>
using SamplesOf = uint32_t[Shape::N];

// The kept samples of unit x from and into the line buffer. A sample's
// constants are taken as constexpr locals: without optimisation (the
// sanitized build) a call such as Shape::slot(s) would run per sample.
template <class Shape>
VARNO_INLINE inline void loadLine(const typename Shape::Elem* line, uint32_t x, SamplesOf<Shape>& v) {
  const auto* e = line + size_t(x) * Shape::kSlots;
  forEach<Shape::N>([&]<int s>() VARNO_INLINE {
    constexpr int k = Shape::slot(s);
    if constexpr (Shape::kept(s)) v[s] = e[k];
  });
}
template <class Shape>
VARNO_INLINE inline void storeLine(typename Shape::Elem* line, uint32_t x, const SamplesOf<Shape>& v) {
  auto* e = line + size_t(x) * Shape::kSlots;
  forEach<Shape::N>([&]<int s>() VARNO_INLINE {
    constexpr int k = Shape::slot(s);
    if constexpr (Shape::kept(s)) e[k] = typename Shape::Elem(v[s]);
  });
}

// One coded unit: symbols(take) hands each codeword's symbol to
// take<s>(symbol), in stream order; each sample is reconstructed as
// prediction plus residual (with the RGB chain) mod 2^n as soon as it comes.
// pred<s>(cur) gives the prediction of sample s from the samples so far, or
// with Pred::kQuarters its quarter sum (see gradientQuarters).
template <class Shape, class Pred, class Symbols>
VARNO_INLINE inline void codedUnit(SamplesOf<Shape>& cur, const Pred& pred, Symbols&& symbols) {
  constexpr bool kPredict = !std::is_same_v<Pred, ResidualsOnly>;
  uint32_t acc = 0;
  symbols([&]<int s>(uint32_t symbol) VARNO_INLINE {
    if constexpr (Shape::kept(s)) {
      uint32_t r = symbol;
      if constexpr (Shape::R.s[s].chain) {
        acc += r;
        r = acc;
      }
      if constexpr (!kPredict) cur[s] = r;
      else if constexpr (Pred::kQuarters)
        cur[s] = uint32_t((pred.template operator()<s>(cur) + 4 * int32_t(r)) >> 2) & Shape::kMask;
      else cur[s] = uint32_t(pred.template operator()<s>(cur) + int32_t(r)) & Shape::kMask;
    }
  });
}

// The start of a gradient row: in unit 0 L = C = A, so both predictors
// give A.
template <class Shape>
VARNO_INLINE inline void startGradientRow(const typename Shape::Elem* line, SamplesOf<Shape>& above,
                                          SamplesOf<Shape>& left, SamplesOf<Shape>& upLeft) {
  loadLine<Shape>(line, 0, above);
  forEach<Shape::N>([&]<int s>() VARNO_INLINE { left[s] = upLeft[s] = above[s]; });
}

// Unit x of a gradient row, its symbols from symbols(take) (see codedUnit):
// predicted from the row above (the line buffer, which it then takes) and
// from left and upLeft, the L and C of the samples whose left neighbour lies
// in the previous unit, which it moves on; handed to the writer.
template <class Shape, class W, class Symbols>
VARNO_INLINE inline void gradientUnit(typename Shape::Elem* line, uint32_t x, W& w, SamplesOf<Shape>& cur,
                                      SamplesOf<Shape>& above, SamplesOf<Shape>& left, SamplesOf<Shape>& upLeft,
                                      Symbols&& symbols) {
  loadLine<Shape>(line, x, above);
  codedUnit<Shape>(cur, Quarters{[&]<int s>(const SamplesOf<Shape>& c) VARNO_INLINE -> int32_t {
    constexpr SampleRule q = Shape::R.s[s];
    const int32_t l = int32_t(q.leftInUnit ? c[q.left] : left[s]);
    const int32_t cc = int32_t(q.leftInUnit ? above[q.left] : upLeft[s]);
    if constexpr (q.chroma) return chromaQuarters(l, int32_t(above[s]), cc);
    else return gradientQuarters(l, int32_t(above[s]), cc);
  }}, symbols);
  forEach<Shape::N>([&]<int s>() VARNO_INLINE {
    constexpr int from = Shape::R.s[s].left;
    if constexpr (Shape::kept(s) && !Shape::R.s[s].leftInUnit) {
      left[s] = cur[from];
      upLeft[s] = above[from];
    }
  });
  storeLine<Shape>(line, x, cur);
  w.put(unitFrom<Shape>(cur));
}

}  // namespace unit_steps

}  // namespace varno
