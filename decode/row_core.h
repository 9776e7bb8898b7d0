// The row decoder every decode routine is built from: one template over the
// stream kind and scan, composed at compile time with a destination writer.
//
// A writer W provides:
//   static constexpr bool kAlpha;      alpha kinds: reconstruct and hand over
//                                      alpha (false: the alpha samples are
//                                      consumed but never formed)
//   struct Context;                    per-call constants of the conversion
//   static Context context(const RoutineArgs&);
//   W(uint8_t* rowStart, const Context&);   one writer per destination row
//   void put(const Unit&);             each unit of the row, left to right;
//                                      Unit is PixelRGB, Pixel444 or Pair422
//   void finish();                     end of the row (flush held-back pixels)
// and may provide
//   static constexpr std::array<int8_t, 6> kLineOrder;   the unit record's
//                                      fields (member indices) in the order
//                                      the line buffer holds them (default:
//                                      declaration order); a writer that stores
//                                      the samples unchanged gives its own byte
//                                      order, so one packed value serves both
// The writer sees only decoded samples; what later rows predict from is kept
// by the row decoder itself (line buffer, row-start seed), never read back
// from the destination.
//
// A vector twin composes the same decoder with a vector-row policy V
// (decode/vector_rows.h) that takes over the middle of its coded rows; the
// scalar routines use NoVectorRows. V provides:
//   static constexpr bool kEnabled;
//   static constexpr bool kReadsAhead;   whether its groups read rows ahead
//                                      (core_detail::RunsAhead& ahead())
//   static constexpr int32_t kOutputRangeResult;  the result of check 2
//   V(const RoutineArgs&, uint32_t units);
//   Elem* placeLine(uintptr_t lineBuffer, Elem* line, uint64_t used, uint64_t size);
//                                      where the line buffer's rows go
//   VectorSpan span(uintptr_t rowStart, uint32_t r);   the units [lead, end)
//                                      it produces in row r (coded rows only;
//                                      end 0: the whole row unit by unit)
//   groups<Gradient>(span, rowStart, w, ctx, line, residuals, left, upLeft, seed, br)
//                                      produces those units: residuals(v)
//                                      decodes one unit's residuals (the RGB
//                                      chain's sums not reduced), left and
//                                      upLeft carry the row state in and out
//                                      (as this decoder keeps them), seed (null
//                                      unless unit 0 is among them) receives
//                                      unit 0, and w is left at unit `end`
//                                      (a writer of pixel pairs resumed after
//                                      the pixel before it: w.resume(unit));
//                                      br is the reader, for a policy that
//                                      reads the codewords itself.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "decode/bit_reader.h"
#include "decode/checks.h"
#include "decode/code_tables.h"
#include "decode/fast_codes.h"
#include "decode/formats.h"
#include "decode/internal_calls.h"
#include "decode/routine.h"
#include "decode/sizes.h"
#include "decode/stream_rules.h"
#include "decode/symbol_stream.h"
#include "varno/decode.h"

namespace varno {

namespace core_detail {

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

}  // namespace core_detail

// The units of a coded row a vector policy produces: [lead, end).
struct VectorSpan {
  uint32_t lead = 0;
  uint32_t end = 0;
  // The policy may read the next row's flag bit and first run beside this
  // row's last (both rows' units all in its groups).
  bool ahead = false;
};

// The policy of the scalar routines: every unit one at a time.
struct NoVectorRows {
  static constexpr bool kEnabled = false;
  static constexpr bool kReadsAhead = false;
  static constexpr int32_t kOutputRangeResult = DecodeErrOutputRange;
  NoVectorRows(const RoutineArgs&, uint32_t) {}
};

// The constants of one (kind, scan, writer) row decoder.
template <class W>
constexpr std::array<int8_t, 6> lineOrderOf() {
  if constexpr (requires { W::kLineOrder; }) return W::kLineOrder;
  else return {0, 1, 2, 3, 4, 5};
}

// Whether W's destination rows hold the units exactly as the line buffer
// does (so a row's units may be copied from it).
template <class W>
constexpr bool rowIsLineOf() {
  if constexpr (requires { W::kRowIsLine; }) return W::kRowIsLine;
  else return false;
}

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

namespace core_detail {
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
}  // namespace core_detail

namespace core_detail {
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

// The samples of an 8-bit pair in the order its chains take them: the
// chroma of the lower slot, the other chroma, the luma whose left neighbour
// lies in the unit before, the other luma.
struct PairOrder {
  int cA = -1, cB = -1, yA = -1, yB = -1;
};
template <class Shape>
constexpr PairOrder pairOrder() {
  PairOrder o;
  for (int s = 0; s < Shape::N; ++s) {
    const SampleRule q = Shape::R.s[s];
    if (q.chroma) (o.cA < 0 ? o.cA : o.cB) = s;
    else (q.leftInUnit ? o.yB : o.yA) = s;
  }
  if (Shape::slot(o.cA) > Shape::slot(o.cB)) std::swap(o.cA, o.cB);
  return o;
}
// Per slot k of an 8-bit pair's line bytes: the sample it holds, how many
// bytes back its C lies (in this unit or the one before), and 4 x the
// prediction's weight of A (3 luma, 4 chroma).
template <class Shape>
constexpr int pairSlotSample(int k) {
  int s = 0;
  while (Shape::slot(s) != k) ++s;
  return s;
}
template <class Shape>
constexpr int pairDistance(int k) {
  const SampleRule q = Shape::R.s[pairSlotSample<Shape>(k)];
  return (q.leftInUnit ? 0 : 4) + k - Shape::slot(q.left);
}
template <class Shape>
constexpr int pairWeight(int k) {
  return Shape::R.s[pairSlotSample<Shape>(k)].chroma ? 4 : 3;
}
// The samples of an 8-bit pair's unit in the order of its terms in the
// chain (pairChainUnit): the luma, then the chroma, so that each term it
// reads as 32 bits lies within its unit's 8 bytes.
template <class Shape>
constexpr std::array<int, 4> pairChainOrder() {
  constexpr PairOrder o = pairOrder<Shape>();
  return {o.yA, o.yB, o.cA, o.cB};
}
// One unit of an 8-bit pair's chain, from its 4 terms at t in
// pairChainOrder (4 x the prediction less the left neighbour's part, plus
// 4 x the residual and a bias of 1024 that keeps them positive and goes
// with the shift and the mask); cc and yp the left neighbours (Cb | Cr <<
// 16, and the luma). Each luma term is read as 32 bits, with the word after
// it (the sum's bits above its 16th, which that word changes, are dropped
// by the shift and the mask), and the chroma pair as one word: each load
// goes into its add. Both chroma samples step in one 32-bit register, the
// mask keeping each lane's byte, and are stored as one word over their
// slots.
template <class Shape>
[[gnu::always_inline]] inline void pairChainUnit(const uint16_t* t, uint8_t* at, uint32_t& cc, uint32_t& yp) {
  constexpr PairOrder kOrder = pairOrder<Shape>();
  static_assert(Shape::slot(kOrder.cB) == Shape::slot(kOrder.cA) + 2, "the chroma slots a byte apart");
  uint32_t ya, yb, cw;
  std::memcpy(&ya, t, 4);
  std::memcpy(&yb, t + 1, 4);
  std::memcpy(&cw, t + 2, 4);
  cc = ((cw + 2 * cc) >> 2) & 0x00ff00ffu;
  const uint32_t y0 = ((3 * yp + ya) >> 2) & 255;
  const uint32_t y1 = ((3 * y0 + yb) >> 2) & 255;
  const uint32_t chroma = cc << (8 * Shape::slot(kOrder.cA));
  std::memcpy(at, &chroma, 4);  // the luma slots are written over its zeros
  at[Shape::slot(kOrder.yA)] = uint8_t(y0);
  at[Shape::slot(kOrder.yB)] = uint8_t(y1);
  yp = y1;
}

// A run's groups of 8-bit pairs, at the line bytes [from, to):
// group(at, symbols, pumpAfter) rebuilds the one at `at`, calling
// pumpAfter<u>() after unit u, where Pump blocks of look-ups read on into
// `out` (up to `stop`). A group's symbols lie a fixed distance from its line
// bytes, so the loop keeps no pointer of its own for them; and the groups
// are counted by their line bytes. The groups whose blocks all go untested
// come first (out only grows): they are counted where the first other one
// is met, not each group. OneBase: see LookUpChain::block. HiddenDistance:
// the compiler is not shown the symbols' distance from the line bytes (with
// 4 blocks a group the scalar runs' compiler stepped a symbol pointer of
// its own, in memory for want of registers; hidden, it adds the distance
// where the symbols are read).
template <int Pump, bool Unchecked, bool OneBase, bool HiddenDistance, class Chain, class Elem, class Group>
[[gnu::always_inline]] inline void pumpedGroups(const Chain& chain, BitReader& br, const uint8_t*& lb,
                                                uint8_t*& out, const uint8_t* stop, Elem* from, const Elem* to,
                                                const uint8_t* symbols, Pumped& pumped, Group&& group) {
  static_assert(sizeof(Elem) == 1, "a group's line bytes as many as its symbols");
  constexpr size_t kGroupBytes = kPumpSymbols;
  const uintptr_t symFromLine = uintptr_t(symbols) - uintptr_t(from);
  auto symAt = [&](const Elem* at) VARNO_INLINE {
    uintptr_t d = symFromLine;
    if constexpr (HiddenDistance) asm("" : "+r"(d));
    return reinterpret_cast<const uint8_t*>(uintptr_t(at) + d);
  };
  const Elem* fastEnd = to;
  const uint8_t* const fastFrom = out;
  const uint8_t* fastOut = nullptr;
  for (Elem* at = from; at != to; at += kGroupBytes) {
    // A block reads at most 3 x 3 symbols: where every block starts before
    // the stop, they go with no test each.
    if (stop - out > 9 * (Pump - 1)) {
      group(at, symAt(at), [&]<int u>() VARNO_INLINE {
        if constexpr (u < Pump) chain.template block<Unchecked, OneBase>(br, lb, out);
      });
    } else {
      if (!fastOut) {
        fastEnd = at;
        fastOut = out;
      }
      group(at, symAt(at), [&]<int u>() VARNO_INLINE {
        if constexpr (u < Pump) {
          if (out < stop) chain.template block<Unchecked, OneBase>(br, lb, out);
        }
      });
    }
  }
  pumped.blocks += Pump * uint32_t(size_t(fastEnd - from) / kGroupBytes);
  pumped.symbols += uint32_t((fastOut ? fastOut : out) - fastFrom);
}

// Where the scalar routines read gradient rows in runs: 8-bit 4:2:2
// progressive, the most used kind (other kinds keep the unit loop, for the
// compile time of their hundreds of routines).
template <class Shape>
constexpr bool kScalarRuns = Shape::kKind == Kind::YCbCr8bv422 && Shape::kProgressive;
// Units per run.
inline constexpr uint32_t kRunUnits = 64;
struct PumpedRow {
  BitReader br;
  Pumped pumped;
};
// The first run of a row, read ahead beside the rebuilding of the last run
// of the row before: the run buffers of the rows in runs, and what the next
// row takes over.
// The scalar runs and the pair twins use it alike: start() gives a row's
// run buffers (its first run read on from ahead.got); beside the row's last
// run, take() reads the next row's flag bit where it may; after the
// look-ups there, keep() notes how far they read; and the row hands back
// handBack()'s reader.
struct RunsAhead {
  alignas(16) uint8_t bufs[2][kRunUnits * 4 + kSymbolSlack];
  bool has = false;  // the next row's flag bit (a gradient row) and `got` symbols are read
  uint8_t which = 0;  // into bufs[which]
  uint32_t got = 0;
  uint32_t cls = 0;  // the class of the next symbol
  BitReader br;  // after them
  BitReader rowEnd;  // after the last codeword of the row that read them

  // The row's run buffers: the one its first run goes in (`got` symbols
  // there already if the row before read them), and the other; c the class
  // its reading starts with.
  [[gnu::always_inline]] std::pair<uint8_t*, uint8_t*> start(uint32_t& c, uint32_t classOf0) {
    const bool read = has;
    has = false;
    if (!read) got = 0;
    c = read ? cls : classOf0;
    return {bufs[read ? which : 0], bufs[read ? 1 - which : 1]};
  }
  // Beside a row's last run, the reader after its last codeword: takes the
  // next row's flag bit where it is a gradient row (bit 0) whose first
  // `symbols` may be read here (Unchecked: their look-ups load within the
  // bound, as they go untested). Kept here, not in registers the groups need.
  template <bool Unchecked>
  [[gnu::always_inline]] void take(BitReader& r, uint64_t symbols, uint32_t& c, uint32_t classOf0) {
    if (r.peek(1) != 0 || (Unchecked && !r.loadsWithin(runReadBytes(symbols) + 1))) return;
    rowEnd = r;
    has = true;
    r.skip(1);
    c = classOf0;
  }
  // The next row's first run holds the symbols [buf, out), c the class of
  // the next; the rest is read there.
  [[gnu::always_inline]] void keep(const uint8_t* buf, const uint8_t* out, uint32_t c) {
    which = uint8_t(buf == bufs[1]);
    got = uint32_t(out - buf);
    cls = c;
  }
  // The reader the row hands back for its checks, r the one after the
  // symbols read ahead (the next row's, once the checks pass).
  [[gnu::always_inline]] BitReader handBack(const BitReader& r) {
    if (!has) return r;
    br = r;
    return rowEnd;
  }
};

// One run of 8-bit pairs: its groups at the line bytes [from, to) rebuilt
// (symbols from `now`, the run's ending at runEnd), and beside them Pump
// blocks of look-ups a group read the run after it into `nxt`, starting
// with the `carried` symbols the reading before took past runEnd. That run
// is the row's next, of `next` symbols (exact: it ends exactly after its
// last codeword), or where next is 0 (the row's last run) the next row's
// first, of `first` symbols, if readAhead and ahead.take() allows it.
// Whatever the pumped blocks leave of the next run is read here; of the
// next row's first run, by that row. Gives the symbols read past the next
// run's end, which move on with it. t is the chain's table as the caller
// holds it (taken through the chain, the scalar loop of 2 blocks kept two
// more values in memory).
template <int Pump, bool Unchecked, bool OneBase, bool HiddenDistance, int Classes, class Elem, class Group>
[[gnu::always_inline]] inline size_t pumpedRunStep(const LookUpChain<uint8_t, Classes>& chain, const MultiTable& t,
                                                   BitReader& br, uint32_t& cls, RunsAhead& ahead, const uint8_t* now,
                                                   const uint8_t* runEnd, uint8_t* nxt, size_t carried, size_t next,
                                                   bool nextExact, size_t first, bool firstExact, bool readAhead,
                                                   Elem* from, const Elem* to, Pumped& pumped, Group&& group) {
  if (next == 0 && readAhead) ahead.take<Unchecked>(br, first, cls, t.classOf[0]);
  const size_t fill = next ? next : ahead.has ? first : 0;
  const bool exact = next ? nextExact : firstExact;
  std::memcpy(nxt, runEnd, carried);
  uint8_t* out = nxt + carried;
  uint8_t* const fillEnd = nxt + fill;
  // An exact run's look-ups stop where the last block still ends within
  // it (as decodeSymbols stops them).
  uint8_t* const stop = fill == 0 ? out : fillEnd - (exact ? kSymbolOvershoot : 0);
  const uint8_t* lb = chain.classTable(cls);
  pumpedGroups<Pump, Unchecked, OneBase, HiddenDistance>(chain, br, lb, out, stop, from, to, now, pumped, group);
  cls = chain.classOf(lb);
  if (next) return readRun<Classes>(br, t, out, fillEnd, exact, cls);  // (which untags the reader)
  br.untag();  // the pumped look-ups leave it tagged
  if (ahead.has) ahead.keep(nxt, out, cls);
  return 0;
}

// Where a gradient row in runs hands its rebuilt units: put(writer, at, n)
// takes units [0, n) of the line bytes at `at` through the routine's writer
// (one call a group, so the row's loop is compiled once for every writer of
// a line order, not once per routine); or, put null, where the destination
// row holds the units as the line buffer does, they are copied, `toDest`
// bytes on.
struct RunSink {
  void* writer;
  void (*put)(void* writer, const uint8_t* at, uint32_t n);
  uintptr_t toDest;
};
template <class Shape, class W>
void putLineUnits(void* writer, const uint8_t* at, uint32_t n) {
  W& w = *static_cast<W*>(writer);
  for (uint32_t u = 0; u < n; ++u) {
    SamplesOf<Shape> v;
    loadLine<Shape>(at, u, v);
    w.put(unitFrom<Shape>(v));
  }
}
// The units past a row's last whole group are rebuilt into the line buffer
// and go out from there.
struct NoWriter {
  template <class U>
  void put(const U&) {}
};

// A gradient row in runs: the first run's symbols by the several-codewords
// look-ups, then each run's units rebuilt while the next run's look-ups are
// pumped beside them, Pump blocks a group of 4 units, one after each of its
// first Pump units (the serial look-ups beside the serial reconstruction,
// close enough in the instruction stream for the processor to overlap
// them); whatever the pumped blocks leave is read when the run is reached.
// A run stops after a whole look-up, a few symbols into the next run, which
// takes them over, unless fewer than two units follow it: then it stops
// exactly after its last codeword. Beside the last run, where `more` rows
// follow and the next is a gradient row, its flag bit and first run are read
// ahead into `ahead` (its reader then handed back is the one after this
// row's last codeword, for the row's checks). Unchecked: the caller has made
// sure the row's worst case loads within the frame's bound. A function of
// its own, so its loop keeps its values in registers.
//
// The units of whole groups are rebuilt as the vector twins of pairs do,
// in portable code: the vertical terms of a group's 16 samples, 4 x the
// prediction less the left neighbour's part (3A - 2C luma, 4A - 2C chroma)
// plus a bias of 1024 that keeps them positive, are formed a group ahead,
// from the row above before the chain overwrites its bytes; loops of 16
// lanes that the compiler may vectorise. 4 x the residuals are added to
// them in the chain's order (before the next group's terms take their
// place), and the chain (pairChainUnit) reads the sums from memory, each
// load into its add (an extract per lane and their spills cost more),
// stores each sample into the line buffer and hands the group to the
// writer a group later. The units past the last whole group go one at a
// time.
template <class Shape, int Pump, bool Unchecked>
[[gnu::noinline]] PumpedRow gradientRunsRow(BitReader br, uint8_t* line, const RunSink& sink, uint32_t units,
                                            RunsAhead& ahead, bool more) {
  constexpr int N = Shape::N;
  static_assert(sizeof(typename Shape::Elem) == 1 && N == 4 && Shape::kKept == 4 && Shape::kSlots == 4,
                "runs of 8-bit pairs");
  static_assert(kSymbolOvershoot <= 2 * N, "a run's overshoot stays within the two units after it");
  constexpr int kClasses = patternClasses(Shape::kKind);
  constexpr uint32_t kGroupUnits = kPumpSymbols / N;
  constexpr int kLanes = int(kPumpSymbols);
  static_assert(kRunUnits % kGroupUnits == 0);
  static constexpr PairOrder kOrder = pairOrder<Shape>();
  // Per lane j of the line order (slot j % 4 of unit j / 4): its weight of
  // A, and masks that pick its C bytes back. Per lane j of the chain's order
  // (pairChainOrder, of unit j / 4): where its term lies in line order and
  // its residual in stream order.
  struct Lanes {
    std::array<uint16_t, kLanes> weight{};
    std::array<std::array<uint8_t, kLanes>, 8> c{};
    std::array<bool, 8> distance{};
    std::array<int, kLanes> tl{}, sl{};
  };
  static constexpr Lanes kLane = [] {
    Lanes m;
    constexpr std::array<int, 4> kChain = pairChainOrder<Shape>();
    for (int j = 0; j < kLanes; ++j) {
      const int k = j % 4;
      const int distance = pairDistance<Shape>(k);
      m.weight[j] = uint16_t(pairWeight<Shape>(k));
      m.c[distance][j] = 255;
      m.distance[distance] = true;
      const int s = kChain[size_t(k)];
      m.tl[j] = j - k + Shape::slot(s);
      m.sl[j] = j - k + s;
    }
    return m;
  }();

  const MultiTable& t = multiTable(Shape::kKind, Shape::kScan);
  const LookUpChain<uint8_t, kClasses> chain(t);
  // With 2 or 3 blocks a group the loop's values fit the registers when the
  // look-ups keep one table base. With 4 the instruction a look-up that
  // costs is not won back; hiding the symbols' distance instead (see
  // pumpedGroups) makes them fit.
  constexpr bool kOneBase = Pump < 4;
  NoWriter none;
  SamplesOf<Shape> cur{}, above{}, left{}, upLeft{};
  startGradientRow<Shape>(line, above, left, upLeft);

  // The vertical terms of the group whose old line bytes are at a (C may
  // lie up to 4 bytes before it).
  // The masks are taken as unknown to the compiler (known, they would turn
  // each lane into its own byte load, which no vector load serves), from a
  // copy of its own that no line store may change, so they stay in registers.
  alignas(16) auto masks = kLane.c;
  asm("" : "+m"(masks));
  auto vertical = [&masks](const uint8_t* __restrict a, uint16_t* __restrict k) VARNO_INLINE {
    for (int j = 0; j < kLanes; ++j) {
      uint8_t c = 0;
      forEach<8>([&]<int D>() VARNO_INLINE {
        if constexpr (kLane.distance[D]) c |= a[j - D] & masks[D][j];
      });
      k[j] = uint16_t(kLane.weight[j] * a[j] - 2 * c + 1024);
    }
  };
  // The first group's C before it: the row start's upLeft.
  alignas(16) uint8_t head[4 + kLanes];
  std::memcpy(head + 4, line, std::min<size_t>(kLanes, size_t(units) * N));
  forEach<N>([&]<int s>() VARNO_INLINE {
    if constexpr (!Shape::R.s[s].leftInUnit) head[Shape::slot(Shape::R.s[s].left)] = uint8_t(upLeft[s]);
  });
  alignas(16) uint16_t terms[kLanes];  // in line order
  const uint32_t groups = units / kGroupUnits;
  const uint8_t* const lastGroupAt = line + size_t(groups ? groups - 1 : 0) * kLanes;
  if (groups) vertical(head + 4, terms);
  uint32_t cc = left[kOrder.cA] | left[kOrder.cB] << 16;
  uint32_t yp = left[kOrder.yA];
  uint32_t lastOld = 0;  // the old bytes of the last whole group's last unit
  uint8_t* lineAt = line;

  // Units [0, n) of the line bytes at `at` out.
  // (The sink's fields taken once: the line's byte stores would make the
  // compiler load them again each time.)
  const RunSink handOff = sink;
  auto put = [&](const uint8_t* at, uint32_t n) VARNO_INLINE {
    if (!handOff.put) std::memcpy(reinterpret_cast<uint8_t*>(uintptr_t(at) + handOff.toDest), at, n * N);
    else handOff.put(handOff.writer, at, n);
  };
  // The group at the line bytes `at` (its symbols at sym, its terms in
  // `terms`), calling pumpAfter<u>() after unit u.
  auto group = [&](uint8_t* at, const uint8_t* sym, auto&& pumpAfter) VARNO_INLINE {
    alignas(16) uint16_t k[kLanes];
    // The symbols read first, into a copy of their own: the compiler then
    // knows no store of the lanes changes them (their address may come
    // from an empty asm) and loads them as one vector.
    uint8_t s[kLanes];
    for (int j = 0; j < kLanes; ++j) s[j] = sym[j];
    for (int j = 0; j < kLanes; ++j) k[j] = uint16_t(terms[kLane.tl[j]] + 4 * s[kLane.sl[j]]);
    if (at != lastGroupAt) vertical(at + kLanes, terms);
    else std::memcpy(&lastOld, at + kLanes - 4, 4);
    asm("" : "+m"(k));  // the chain loads its lanes from memory
    forEach<int(kGroupUnits)>([&]<int u>() VARNO_INLINE {
      pairChainUnit<Shape>(k + 4 * u, at + 4 * u, cc, yp);
      pumpAfter.template operator()<u>();
    });
    // The group before this one goes out now, a group after its bytes were
    // stored (a wider load right after byte stores would wait for them).
    if (at != line) put(at - kLanes, kGroupUnits);
  };

  static_assert(sizeof(ahead.bufs[0]) == kRunUnits * N + kSymbolSlack);
  uint32_t cls;
  const auto bufs = ahead.start(cls, t.classOf[0]);
  uint8_t* now = bufs.first;
  uint8_t* nxt = bufs.second;
  Pumped pumped;
  // A run is exact unless at least two units follow it.
  auto exactAfter = [&](uint32_t end) { return units - end < 2; };
  auto read = [&](uint8_t* from, uint8_t* to, bool exact) VARNO_INLINE {
    return readRun<kClasses>(br, t, from, to, exact, cls);
  };
  uint32_t n = std::min(kRunUnits, units);
  size_t carried = read(now + ahead.got, now + n * N, exactAfter(n));
  for (uint32_t x = 0; x < units;) {
    const uint32_t runEnd = x + n;
    const uint32_t nextN = std::min(kRunUnits, units - runEnd);
    // Beside the last run: the next row's first run, where it may.
    const uint32_t firstN = std::min(kRunUnits, units);
    uint8_t* const runFrom = lineAt;
    lineAt += n / kGroupUnits * kLanes;
    carried = pumpedRunStep<Pump, Unchecked, kOneBase, !kOneBase>(
        chain, t, br, cls, ahead, now, now + n * N, nxt, carried, nextN * N, exactAfter(runEnd + nextN), firstN * N,
        exactAfter(firstN), more, runFrom, lineAt, pumped, group);
    x += n / kGroupUnits * kGroupUnits;
    if (x < runEnd) {
      // The units past the last whole group (the row's last run), one at a
      // time, from the chain's state.
      if (groups) {
        put(lineAt - kLanes, kGroupUnits);
        left[kOrder.cA] = cc & 255;
        left[kOrder.cB] = cc >> 16;
        left[kOrder.yA] = yp;
        const uint8_t* old = reinterpret_cast<const uint8_t*>(&lastOld);
        forEach<N>([&]<int s>() VARNO_INLINE {
          if constexpr (!Shape::R.s[s].leftInUnit) upLeft[s] = old[Shape::slot(Shape::R.s[s].left)];
        });
      }
      const uint32_t from = x;
      const uint8_t* sym = now + (lineAt - runFrom);  // after the groups' symbols
      for (; x < runEnd; ++x, sym += N)
        gradientUnit<Shape>(line, x, none, cur, above, left, upLeft, [&](auto&& take) VARNO_INLINE {
          forEach<N>([&]<int s>() VARNO_INLINE { take.template operator()<s>(sym[s]); });
        });
      put(line + size_t(from) * N, x - from);
    }
    std::swap(now, nxt);
    n = nextN;
  }
  if (groups && units % kGroupUnits == 0) put(lineAt - kLanes, kGroupUnits);
  return {ahead.handBack(br), pumped};
}

// The runs of the kind's routines are compiled once, in
// decode/pair_runs.cpp, for the line orders of its writers (the fields of
// Pair422 in memory order): the stream's, Y'0 Cb Y'1 Cr (writers that
// convert, and one that stores it unchanged), Cb Y'0 Cr Y'1 and
// Y'0 Cr Y'1 Cb (stored unchanged); each with the pumps and bounds the row
// decoder chooses. Another order would be compiled where it is used.
inline constexpr std::array<int8_t, 6> kLineY0CbY1Cr = {0, 1, 2, 3, 4, 5};
inline constexpr std::array<int8_t, 6> kLineCbY0CrY1 = {1, 0, 3, 2, 4, 5};
inline constexpr std::array<int8_t, 6> kLineY0CrY1Cb = {0, 3, 2, 1, 4, 5};
#define VARNO_PAIR_RUNS_OF(X, order) X(order, 4, false) X(order, 2, true) X(order, 3, true) X(order, 4, true)
#define VARNO_PAIR_RUNS(X)             \
  VARNO_PAIR_RUNS_OF(X, kLineY0CbY1Cr) \
  VARNO_PAIR_RUNS_OF(X, kLineCbY0CrY1) \
  VARNO_PAIR_RUNS_OF(X, kLineY0CrY1Cb)
#define VARNO_PAIR_RUNS_DECLARE(order, pump, unchecked)                                                  \
  extern template PumpedRow gradientRunsRow<RowShape<Kind::YCbCr8bv422, Scan::Progressive, false, order>, \
                                            pump, unchecked>(BitReader, uint8_t*, const RunSink&, uint32_t, \
                                                             RunsAhead&, bool);
VARNO_PAIR_RUNS(VARNO_PAIR_RUNS_DECLARE)
#undef VARNO_PAIR_RUNS_DECLARE

}  // namespace core_detail

// Decodes `height` rows after the argument check passed with `pending` (0 or
// a warning), writing each through W, and hands back the read position.
// Results: pending, 3 for a line buffer too small for a row (before any row),
// or 2, 4 from the end-of-row checks (reported through Ha with `name`; check
// 2 answers `outputRange`).
template <Kind K, Scan S, class W, class V = NoVectorRows>
int32_t decodeRows(const RoutineArgs& a, const typename W::Context& ctx, int32_t pending,
                   const char* name, int32_t outputRange = V::kOutputRangeResult) {
  using namespace core_detail;
  using Shape = RowShape<K, S, W::kAlpha, lineOrderOf<W>()>;
  using Elem = typename Shape::Elem;
  constexpr int N = Shape::N;
  constexpr uint32_t kMask = Shape::kMask;
  constexpr bool kProgressive = Shape::kProgressive;

  const uint32_t width = uint32_t(a.width), height = uint32_t(a.height);
  const uint32_t units = unitsPerRow(K, width);

  // Destination rows, in writing order, and the span the next row start must
  // lie in: from the second row's start to one row past the last, in full
  // pointer width (it wraps only where the destination wraps the address space).
  const uint64_t rowStep = uint64_t(absRowBytes(a.rowBytes));
  const uintptr_t base = reinterpret_cast<uintptr_t>(a.baseAddr);
  const bool up = a.rowBytes < 0;
  uintptr_t row = up ? base + rowStep * (height - 1) : base;
  const uintptr_t lo = up ? base - rowStep : base + rowStep;
  const uintptr_t hi = up ? base + uint64_t(int64_t(height) - 2) * rowStep : base + uint64_t(height) * rowStep;

  // Reader, its bounds and the read limit.
  const uint32_t bitOffset = readCell(a.bitOffset);
  const int64_t startWord = int64_t(readCell(a.wordOffset)) + (bitOffset >> 5);
  const uint8_t* end = a.frameEnd ? a.frameEnd
                                  : a.frame + 4 * startWord + readableSpanBytes(K, width, height);
  BitReader br;
  br.begin(a.frame, startWord, bitOffset & 31, end);
  const int64_t maxBytes = maxFrameBytes(K, width, height);
  const int64_t endBits = 8 * (end - a.frame);

  // Line buffer (progressive): from the first 4-aligned address, unless the
  // vector policy places it.
  [[maybe_unused]] V vec(a, units);
  Elem* line = nullptr;
  uint64_t lineUsed = 0, lineSize = 0;
  if constexpr (kProgressive) {
    const uintptr_t lb = reinterpret_cast<uintptr_t>(a.lineBuffer);
    line = reinterpret_cast<Elem*>(lb + ((0 - lb) & 3));
    lineUsed = uint64_t(units) * Shape::kSlots * sizeof(Elem);
    lineSize = lineBufferLimit(K, Shape::kLineKind, width);
    if constexpr (V::kEnabled) line = vec.placeLine(lb, line, lineUsed, lineSize);
    lineUsed += reinterpret_cast<uintptr_t>(line) - lb;  // counted from the caller's lineBuffer
  }
  // Every row uses the same line buffer, so a size too small for one row
  // (only a size that wrapped past 2^32, for widths near 2^30) fails before
  // the first row instead of after a row has overrun the caller's buffer.
  uint32_t rows = height;
  if (kProgressive && lineUsed > lineSize) {
    pending = varno::Ha(name, DecodeErrLineBufferOverrun);
    rows = 0;
  }

  const uint16_t* table = codeTable(Shape::kSet);

  using Samples = SamplesOf<Shape>;
  auto storeLine = [&](uint32_t x, const Samples& v) VARNO_INLINE { core_detail::storeLine<Shape>(line, x, v); };
  auto emit = [&](W& w, const Samples& v) VARNO_INLINE { w.put(unitFrom<Shape>(v)); };
  // The symbols of one coded unit, from the reader (see unitSymbols); the
  // pair tables' base formed at each read in the scalar unit loop only.
  auto readUnit = [&](auto&& take) VARNO_INLINE { unitSymbols<Shape, !V::kEnabled>(br, table, take); };
  auto rawUnit = [&](Samples& cur) VARNO_INLINE {
    constexpr int groups = rawGroups(Shape::R);
    constexpr int per = N / groups;
    forEach<groups>([&]<int g>() VARNO_INLINE {
      const uint32_t v = br.peek(per * Shape::R.bits);
      br.consume(per * Shape::R.bits);
      forEach<per>([&]<int j>() VARNO_INLINE {
        constexpr int s = g * per + j;
        if constexpr (Shape::kept(s)) {
          constexpr uint32_t flip = Shape::R.s[s].offsetBinary ? 1u << (Shape::R.bits - 1) : 0;
          cur[s] = ((v >> ((per - 1 - j) * Shape::R.bits)) & kMask) ^ flip;
        }
      });
    });
  };

  // The first unit of the previous row (interlaced rows of a seeded kind).
  constexpr bool kSeeded = !kProgressive && Shape::R.seeded;
  Samples seed{};
  // Runs unit(x) over units [from, to); keeps unit 0 as the next row's seed.
  auto units_ = [&](const Samples& cur, auto&& unit, uint32_t from = 0, uint32_t to = ~0u) VARNO_INLINE {
    if (to > units) to = units;
    if (from == 0 && to > 0) {
      unit(0u);
      if constexpr (kSeeded) forEach<N>([&]<int s>() VARNO_INLINE { seed[s] = cur[s]; });
      from = 1;
    }
    for (uint32_t x = from; x < to; ++x) unit(x);
  };
  // A coded row: the vector policy may produce its middle units.
  auto codedUnits = [&](const Samples& cur, auto&& unit, [[maybe_unused]] auto&& vectorGroups,
                        [[maybe_unused]] uint32_t r) VARNO_INLINE {
    uint32_t from = 0;
    if constexpr (V::kEnabled) {
      if (const VectorSpan span = vec.span(row, r); span.end) {
        units_(cur, unit, 0, span.lead);
        vectorGroups(span);
        from = span.end;
      }
    }
    units_(cur, unit, from);
  };
  // The residuals of one coded unit, for a vector policy: the symbols, and
  // in the RGB chain their running sums, not reduced mod 2^n.
  [[maybe_unused]] auto residuals = [&](Samples& v) VARNO_INLINE {
    codedUnit<Shape>(v, ResidualsOnly{}, readUnit);
  };

  // Scalar routines that read gradient rows in runs pump as many look-ups a
  // group as the row before needed (a vector twin reads its groups'
  // codewords itself).
  constexpr bool kRuns = kScalarRuns<Shape> && !V::kEnabled;
  [[maybe_unused]] int pump = 2;
  [[maybe_unused]] std::conditional_t<kRuns, RunsAhead, char> ahead{};
  // What the row before read of this one (kAhead: the scalar runs or a
  // vector policy may read ahead).
  constexpr bool kAhead = kRuns || V::kReadsAhead;
  [[maybe_unused]] auto readAhead = [&]() VARNO_INLINE -> RunsAhead* {
    if constexpr (kRuns) return &ahead;
    else if constexpr (V::kReadsAhead) return &vec.ahead();
    else return nullptr;
  };
  for (uint32_t r = 0; r < rows; ++r) {
    // A row read ahead is a gradient row, its flag bit taken.
    bool raw = false, flagTaken = false;
    if constexpr (kAhead) flagTaken = readAhead()->has;
    if (!flagTaken) {
      raw = br.peek(1);
      br.consume(1);
    }
    // The reader goes there and back by value: its address never taken, it
    // stays in registers here. Rows whose worst case (16 bits a codeword)
    // might load past the frame's bound take the pump whose refills test it.
    if (kRuns && !raw && r > 0) {
      if constexpr (kRuns) {
        W w(reinterpret_cast<uint8_t*>(row), ctx);
        const RunSink sink{&w, rowIsLineOf<W>() ? nullptr : &putLineUnits<Shape, W>,
                           row - reinterpret_cast<uintptr_t>(line)};
        const bool more = r + 1 < rows;
        const PumpedRow p = pumpedRun(br, uint64_t(units) * N, pump, [&]<int Pump, bool Unchecked>() VARNO_INLINE {
          return gradientRunsRow<Shape, Pump, Unchecked>(br, line, sink, units, ahead, more);
        });
        w.finish();
        br = p.br;
        pump = nextPump(pump, p.pumped);
      }
    } else {
      W w(reinterpret_cast<uint8_t*>(row), ctx);
      // left[s], upLeft[s]: L and C of a sample whose left neighbour lies in
      // the previous unit.
      Samples cur{}, above{}, left{}, upLeft{};
      if (raw) {
        units_(cur, [&](uint32_t x) VARNO_INLINE {
          rawUnit(cur);
          if constexpr (kProgressive) storeLine(x, cur);
          emit(w, cur);
        });
      } else if (kProgressive && !kRuns && r > 0) {
        // Gradient rows (those of the scalar routines in runs went above).
        if constexpr (kProgressive && !kRuns) {
          startGradientRow<Shape>(line, above, left, upLeft);
          auto unit = [&](uint32_t x) VARNO_INLINE {
            gradientUnit<Shape>(line, x, w, cur, above, left, upLeft, readUnit);
          };
          codedUnits(cur, unit, [&](const VectorSpan& span) VARNO_INLINE {
            if constexpr (V::kEnabled)
              vec.template groups<true>(span, row, w, ctx, line, residuals, left, upLeft, nullptr, br);
          }, r);
        }
      } else {
        // Left-only rows: progressive row 0 and every interlaced coded row,
        // the first unit predicted from the row start.
        const bool seeded = kSeeded && r > 0;
        forEach<N>([&]<int s>() VARNO_INLINE {
          constexpr uint32_t start = Shape::start(s);
          left[s] = seeded ? seed[s] : start;
        });
        auto unit = [&](uint32_t x) VARNO_INLINE {
          codedUnit<Shape>(cur, Plain{[&]<int s>(const Samples& c) VARNO_INLINE -> int32_t {
            constexpr SampleRule q = Shape::R.s[s];
            return int32_t(q.leftInUnit ? c[q.left] : left[s]);
          }}, readUnit);
          forEach<N>([&]<int s>() VARNO_INLINE {
            constexpr int from = Shape::R.s[s].left;
            if constexpr (Shape::kept(s) && !Shape::R.s[s].leftInUnit) left[s] = cur[from];
          });
          if constexpr (kProgressive) storeLine(x, cur);
          emit(w, cur);
        };
        codedUnits(cur, unit, [&](const VectorSpan& span) VARNO_INLINE {
          if constexpr (V::kEnabled)
            vec.template groups<false>(span, row, w, ctx, line, residuals, left, upLeft,
                                       kSeeded && span.lead == 0 ? &seed : nullptr, br);
        }, r);
      }
      w.finish();
    }

    // End-of-row checks, in the order 2, 4 (3 came before the rows).
    int32_t fail = 0;
    const uintptr_t next = row + uintptr_t(intptr_t(a.rowBytes));
    if (next < lo || next > hi) fail = outputRange;
    else if (br.endOfCurrentWord() - 4 * startWord > maxBytes || br.bitIndex() > endBits)
      fail = DecodeErrInputOverrun;
    if (fail) {
      pending = varno::Ha(name, fail);
      break;
    }
    row = next;
    if constexpr (kAhead) {
      if (readAhead()->has) br = readAhead()->br;  // the next row's reader, after its first run read ahead
    }
  }
  writeCell(a.wordOffset, int32_t(br.wordIndex()));
  writeCell(a.bitOffset, br.bitPos());
  return pending;
}

// A decode routine: the argument check of its route (a twin's own for a
// twin), then rows(pending, name) with the check's warning (or 0) and the
// name the routine reports under.
template <int P, bool Twin, class Rows>
VARNO_INLINE inline int32_t checkedRows(const RoutineArgs& a, Rows&& rows) {
  constexpr Route p = kRoutes[P];
  static_assert(!Twin || p.twin, "the route has no vector twin");
  const int32_t r = checkRoutine(p, Twin, a);
  if (r >= 1 && r <= 15) return r;
  return rows(r, (Twin ? kTwinNames : kRoutineNames)[P].c_str());
}

// A routine whose rows run with the row policy V (a twin with groups).
template <int P, class W, class V = NoVectorRows, bool Twin = false>
int32_t decodeChecked(const RoutineArgs& a) {
  constexpr Route p = kRoutes[P];
  return checkedRows<P, Twin>(a, [&](int32_t pending, const char* name) {
    return decodeRows<p.kind, p.scan, W, V>(a, W::context(a), pending, name);
  });
}

// The rows of route P unit by unit: its scalar routine's, shared by its
// vector twin when the twin has no groups. The two differ only in their
// argument checks, the name they report under and the result of check 2,
// which come in as arguments, so the row decoder is compiled once for both.
// Everything it calls is inlined into it (one function, so the reader and
// the row state stay in registers).
template <int P, class W>
[[gnu::noinline, gnu::flatten]] int32_t unitRows(const RoutineArgs& a, int32_t pending, const char* name,
                                                int32_t outputRange) {
  constexpr Route p = kRoutes[P];
  return decodeRows<p.kind, p.scan, W>(a, W::context(a), pending, name, outputRange);
}

// A decode routine that runs its route's rows unit by unit: a scalar
// routine, or a vector twin without groups (the scalar routine's rows, so
// the same bytes and read position, under the twin's checks and results).
template <int P, class W, bool Twin = false>
int32_t decodeRoutine(const RoutineArgs& a) {
  return checkedRows<P, Twin>(a, [&](int32_t pending, const char* name) {
    return unitRows<P, W>(a, pending, name, outputRangeResult(kRoutes[P].kind, Twin));
  });
}

}  // namespace varno
