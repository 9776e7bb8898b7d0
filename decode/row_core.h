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
};

// The policy of the scalar routines: every unit one at a time.
struct NoVectorRows {
  static constexpr bool kEnabled = false;
  static constexpr int32_t kOutputRangeResult = DecodeErrOutputRange;
  NoVectorRows(const RoutineArgs&, uint32_t) {}
};

// The constants of one (kind, scan, writer) row decoder.
template <class W>
constexpr std::array<int8_t, 6> lineOrderOf() {
  if constexpr (requires { W::kLineOrder; }) return W::kLineOrder;
  else return {0, 1, 2, 3, 4, 5};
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
// Unchecked: the caller has made sure every refill of the unit
// loads within the frame's bound (BitReader::loadsWithin).
template <class Shape, bool Unchecked = false, bool BaseHere = false, class Take>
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
  br.template settle<Unchecked>();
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
        br.template settle<Unchecked>();
      }
    } else if constexpr (s + 1 < N) {
      // Two codewords of at most 16 bits each, then a refill for the next two.
      single.template operator()<s>(window);
      single.template operator()<s + 1>(br.window64());
      if constexpr (s + 2 < N) br.template settle<Unchecked>();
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

// Where the scalar routines read gradient rows in runs: 8-bit 4:2:2
// progressive, the most used kind (other kinds keep one form of their rows,
// for the compile time of their hundreds of routines).
template <class Shape>
constexpr bool kScalarRuns = Shape::kKind == Kind::YCbCr8bv422 && Shape::kProgressive;
// Units per run.
inline constexpr uint32_t kRunUnits = 64;

// A gradient row of long codewords (see kRunsBitsPerSample), in runs: the
// symbols of a run first, by the several-codewords look-ups, then its units
// rebuilt from them. A run stops after a whole look-up, a few symbols into
// the next run, which takes them over; the row's last run stops exactly
// after its last codeword. A function of its own, so its loop and the unit
// loop of the other rows each keep their values in registers.
template <class Shape, class W>
[[gnu::noinline]] BitReader gradientRunsRow(BitReader br, typename Shape::Elem* line, uint8_t* rowStart,
                                            const typename W::Context& ctx, uint32_t units) {
  constexpr int N = Shape::N;
  static_assert(sizeof(typename Shape::Elem) == 1, "runs of 8-bit symbols");
  static_assert(kSymbolOvershoot <= 2 * N, "a run's overshoot stays within the two units after it");
  const MultiTable& t = multiTable(Shape::kKind, Shape::kScan);
  W w(rowStart, ctx);
  SamplesOf<Shape> cur{}, above{}, left{}, upLeft{};
  startGradientRow<Shape>(line, above, left, upLeft);
  alignas(16) uint8_t buf[kRunUnits * N + kSymbolSlack];
  uint8_t* got = buf;
  uint32_t cls = t.classOf[0];
  for (uint32_t x = 0; x < units;) {
    const uint32_t n = std::min(kRunUnits, units - x);
    // A run's overshoot must stay within the row: this run stops exactly
    // unless at least two units follow it (kSymbolOvershoot <= 2 * N).
    const bool exact = units - x - n < 2;
    uint8_t* const end = buf + n * N;
    got = decodeSymbols<uint8_t, patternClasses(Shape::kKind)>(br, t, got, end, exact, cls);
    const uint8_t* sym = buf;
    for (const uint32_t stop = x + n; x < stop; ++x, sym += N)
      gradientUnit<Shape>(line, x, w, cur, above, left, upLeft, [&](auto&& take) VARNO_INLINE {
        forEach<N>([&]<int s>() VARNO_INLINE { take.template operator()<s>(sym[s]); });
      });
    // What it read past its end opens the next run. Only a run of kRunUnits
    // reads past it, so the copy never overlaps.
    const size_t over = size_t(got - end);
    if (!exact) std::memcpy(buf, end, kSymbolOvershoot);
    got = buf + over;
  }
  w.finish();
  return br;
}

// The scalar routines read gradient rows in runs after a row of more than
// this many bits per sample (the benchmark's natural frame takes 3.6, its
// noisy one 5.6): below it, look-ups of one or two codewords where each unit
// is rebuilt are quicker. (The pair twins read every gradient row in runs,
// their look-ups interleaved with the rebuilding.)
inline constexpr uint64_t kRunsBitsPerSample = 4;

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
  auto readUnit = [&](auto&& take) VARNO_INLINE { unitSymbols<Shape, false, !V::kEnabled>(br, table, take); };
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

  // Scalar routines that read gradient rows in runs choose for each row from
  // the bits per sample of the row before (a vector twin reads its groups'
  // codewords itself).
  constexpr bool kRuns = kScalarRuns<Shape> && !V::kEnabled;
  [[maybe_unused]] bool runs = false;
  for (uint32_t r = 0; r < rows; ++r) {
    [[maybe_unused]] const int64_t rowFrom = br.bitIndex();
    const bool raw = br.peek(1);
    br.consume(1);
    // Gradient rows of long codewords, and those whose worst case (16 bits
    // a codeword) might load past the frame's bound, go in runs (whose
    // look-ups test the bound where they must): the unit loop of the others
    // then refills unchecked. The reader goes there and back by value: its
    // address never taken, it stays in registers here.
    if (kRuns && !raw && r > 0 && (runs || !br.loadsWithin(runReadBytes(uint64_t(units) * N)))) {
      if constexpr (kRuns) br = gradientRunsRow<Shape, W>(br, line, reinterpret_cast<uint8_t*>(row), ctx, units);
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
      } else if (kProgressive && r > 0) {
        // Gradient rows.
        startGradientRow<Shape>(line, above, left, upLeft);
        auto unit = [&](uint32_t x) VARNO_INLINE {
          gradientUnit<Shape>(line, x, w, cur, above, left, upLeft, readUnit);
        };
        if constexpr (kRuns) {
          // Its worst case loads within the frame's bound (rows that may
          // not went to the runs): the refills need not test it.
          units_(cur, [&](uint32_t x) VARNO_INLINE {
            gradientUnit<Shape>(line, x, w, cur, above, left, upLeft, [&](auto&& take) VARNO_INLINE {
              unitSymbols<Shape, true, true>(br, table, take);
            });
          });
        } else {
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
    if constexpr (kRuns) runs = uint64_t(br.bitIndex() - rowFrom) > kRunsBitsPerSample * units * N;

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
