// The row decoder every decode routine is built from: one template over the
// stream kind and scan, composed at compile time with a destination writer.
// It runs a frame's rows (raw, left-only and gradient) from the unit steps
// (decode/unit_steps.h); the scalar routines' gradient rows of 8-bit 4:2:2
// progressive kinds go in runs (decode/pair_runs.h). After it, what a
// routine runs: its argument check, then its rows (decodeChecked,
// decodeRoutine).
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
//                                      (pair_runs::RunsAhead& ahead())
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

#include <array>
#include <cstdint>
#include <type_traits>

#include "decode/bit_reader.h"
#include "decode/checks.h"
#include "decode/code_tables.h"
#include "decode/formats.h"
#include "decode/internal_calls.h"
#include "decode/pair_runs.h"
#include "decode/routine.h"
#include "decode/sizes.h"
#include "decode/stream_rules.h"
#include "decode/symbol_stream.h"
#include "decode/unit_steps.h"
#include "varno/decode.h"

namespace varno {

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

// The line order of W's unit records (see kLineOrder above).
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

// Decodes `height` rows after the argument check passed with `pending` (0 or
// a warning), writing each through W, and hands back the read position.
// Results: pending, 3 for a line buffer too small for a row (before any row),
// or 2, 4 from the end-of-row checks (reported through Ha with `name`; check
// 2 answers `outputRange`).
template <Kind K, Scan S, class W, class V = NoVectorRows>
int32_t decodeRows(const RoutineArgs& a, const typename W::Context& ctx, int32_t pending,
                   const char* name, int32_t outputRange = V::kOutputRangeResult) {
  using namespace unit_steps;
  using namespace pair_runs;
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
  auto storeLine = [&](uint32_t x, const Samples& v) VARNO_INLINE { unit_steps::storeLine<Shape>(line, x, v); };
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
