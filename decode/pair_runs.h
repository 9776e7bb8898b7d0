// The pair-run engine: gradient rows of 8-bit 4:2:2 progressive streams read
// in runs, which the scalar routines of that kind (gradientRunsRow, compiled
// once in decode/pair_runs.cpp) and its vector twins (pairGradientGroups in
// decode/vector_rows.h) share. A run's codewords are read several a look-up
// (decode/symbol_stream.h) while the run before is rebuilt: Pump blocks of
// look-ups a group of 4 units, beside the serial chain of the pair's samples
// (pairChainUnit), so that the processor overlaps the two (pumpedGroups,
// pumpedRunStep); beside a row's last run the next row's first may be read
// ahead (RunsAhead). The caller (the row decoder of decode/row_decoder.h, or
// a twin's groups) chooses the pump and the bound a row runs with (pumpedRun).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "decode/bit_reader.h"
#include "decode/formats.h"
#include "decode/stream_rules.h"
#include "decode/symbol_stream.h"
#include "decode/unit_steps.h"

namespace varno::pair_runs {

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
    unit_steps::SamplesOf<Shape> v;
    unit_steps::loadLine<Shape>(at, u, v);
    w.put(unit_steps::unitFrom<Shape>(v));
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
  unit_steps::SamplesOf<Shape> cur{}, above{}, left{}, upLeft{};
  unit_steps::startGradientRow<Shape>(line, above, left, upLeft);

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
      unit_steps::forEach<8>([&]<int D>() VARNO_INLINE {
        if constexpr (kLane.distance[D]) c |= a[j - D] & masks[D][j];
      });
      k[j] = uint16_t(kLane.weight[j] * a[j] - 2 * c + 1024);
    }
  };
  // The first group's C before it: the row start's upLeft.
  alignas(16) uint8_t head[4 + kLanes];
  std::memcpy(head + 4, line, std::min<size_t>(kLanes, size_t(units) * N));
  unit_steps::forEach<N>([&]<int s>() VARNO_INLINE {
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
    unit_steps::forEach<int(kGroupUnits)>([&]<int u>() VARNO_INLINE {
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
        unit_steps::forEach<N>([&]<int s>() VARNO_INLINE {
          if constexpr (!Shape::R.s[s].leftInUnit) upLeft[s] = old[Shape::slot(Shape::R.s[s].left)];
        });
      }
      const uint32_t from = x;
      const uint8_t* sym = now + (lineAt - runFrom);  // after the groups' symbols
      for (; x < runEnd; ++x, sym += N)
        unit_steps::gradientUnit<Shape>(line, x, none, cur, above, left, upLeft, [&](auto&& take) VARNO_INLINE {
          unit_steps::forEach<N>([&]<int s>() VARNO_INLINE { take.template operator()<s>(sym[s]); });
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

}  // namespace varno::pair_runs
