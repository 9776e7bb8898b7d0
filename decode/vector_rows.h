// The vector twins: the row decoder of decode/row_decoder.h with a vector-row
// policy that produces the middle of each coded row in groups of units with
// SSE2, leaving exactly the bytes, read position and result of the scalar
// routine (but for the twin's own checker warnings).
//
// A row the policy takes is split into a lead-in (units one at a time until
// the destination reaches a 16-byte boundary), groups, and a tail (units one
// at a time). Rows of 15 twin units or fewer, raw rows and the first row of a
// progressive frame stay unit by unit. Entropy decoding stays scalar and in
// stream order: the residuals of the next group are decoded before the
// current group is reconstructed, so the two overlap. Gradient rows of 8-bit
// pairs have a form of their own (pairGradientGroups): the chain in scalar
// registers, the codewords read ahead in runs, several a look-up (the
// pair-run engine of decode/pair_runs.h, which the scalar routines share).
//
// Where units lie on a row is the destination class's (TwinGeometry): a twin
// unit is a pixel or a pair, and a pair of a 4:4:4 kind is two kind units
// (the decoder's units); a group is 4 twin units (16 or 32 bytes) or, in
// 'v210', 3 pairs in one 16-byte block; the lead-in is what brings the row
// to a 16-byte boundary, a whole group where every group needs the pixel to
// its left; the tail is what is left, with whatever the groups always leave
// to it.
//
// Reconstruction works on one kind unit per register, a sample per 16-bit
// lane (laneOf: pixels in field order; a pair as Y0 Y1 Cb Cr A0 A1, so that
// the left neighbour of every sample lies in the lane it swaps with).
// Progressive rows predict from the row above, which the twin keeps in the
// line buffer in the scalar layout (4 slots per kind unit, in the writer's
// line order), placed so that its groups fall on 16-byte boundaries where the
// destination's do (or, where a group's copy is not a whole number of 16-byte
// blocks, its units on 8-byte boundaries, each moved in an 8-byte access).
//
// What a family supplies per (kind, destination) is a group writer G:
//   static constexpr TwinGeometry kGeometry;  the destination class's row
//                                             geometry (kFourByteUnits, ...)
//   static void store(uint8_t* dest, const GroupRegs<Elem, Units>&, const W::Context&);
//                                             writes one group at the
//                                             16-byte aligned dest
// and may give kGradientGroups (whether progressive rows after the first
// form groups; default: all but rows of pairs).
// GroupRegs gives the group's kind units in lanes (unit[u], lanes by laneOf),
// the kind unit just before the group (prev), and the group packed as the
// line buffer holds it (line[], the kept samples of each kind unit in the
// writer's line order; bytes for 8-bit kinds, 16-bit words for 10-bit ones),
// which is the destination itself where the writer stores the samples
// unchanged.
//
// Fallback: a row is produced unit by unit whenever its groups could not be
// stored with aligned 16-byte accesses: a row start the class gives no
// lead-in for, and in progressive frames a row whose groups would not share
// the line buffer's alignment (|rowBytes| not a multiple of 16) or a line
// buffer too small to shift its rows to that alignment (the whole frame then
// keeps the scalar placement). Such rows leave the same bytes, only slower.
#pragma once

#include "decode/routine.h"

#if VARNO_VECTOR_TWINS

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "decode/pair_runs.h"
#include "decode/row_decoder.h"
#include "decode/symbol_stream.h"
#include "decode/unit_steps.h"

namespace varno {

// The row geometry of a destination class. Counts are twin units (a pixel,
// or a pair in the pair destinations) unless they say kind units.
struct TwinGeometry {
  int kindUnitsPerUnit;  // 1, or 2 where a 4:4:4 kind's pixels form pairs
  int unitBytes;         // destination bytes per twin unit; 0 where units share words ('v210')
  int groupUnits;        // twin units per group
  int groupBytes;        // destination bytes per group
  int alignedLead;       // lead-in of a row that starts on a 16-byte boundary
  // Another row start that is a multiple of unitBytes leads in to the next
  // 16-byte boundary; false: such rows go unit by unit.
  bool leadsToBoundary;
  int tailReserve;  // units the groups always leave to the tail

  constexpr bool operator==(const TwinGeometry&) const = default;
  constexpr int groupKindUnits() const { return groupUnits * kindUnitsPerUnit; }

  // Kind units produced one at a time before the first group of a row
  // starting at rowStart, or -1 where no group can be stored aligned.
  constexpr int leadIn(uintptr_t rowStart) const {
    const int mis = int(rowStart & 15);
    if (mis == 0) return alignedLead * kindUnitsPerUnit;
    if (!leadsToBoundary || mis % unitBytes) return -1;
    return (16 - mis) / unitBytes * kindUnitsPerUnit;
  }

  // Groups of a row of `units` kind units after a lead-in of `lead`: the
  // whole twin units left (a 4:4:4 kind's last pixel of an odd width, a pair
  // of one pixel, stays in the tail), less the tail reserve.
  constexpr uint32_t groups(uint32_t units, uint32_t lead) const {
    const uint32_t whole = (units - lead) / uint32_t(kindUnitsPerUnit);
    return whole > uint32_t(tailReserve) ? (whole - uint32_t(tailReserve)) / uint32_t(groupUnits) : 0;
  }

  // Destination bytes of a lead-in of `lead` kind units.
  constexpr uint32_t leadBytes(uint32_t lead) const {
    const uint32_t u = lead / uint32_t(kindUnitsPerUnit);
    return u / uint32_t(groupUnits) * uint32_t(groupBytes) + u % uint32_t(groupUnits) * uint32_t(unitBytes);
  }
};

// The destination classes.
// Pixels of 4 bytes (32, 'v408', 'r408', 'F10k', 'F210', 'v410'), and pairs of
// a 4:2:2 kind in '2vuy', 'yuvs', 'UYVY'.
inline constexpr TwinGeometry kFourByteUnits{1, 4, 4, 16, 0, true, 0};
// Pixels of 8 bytes ('b64a'), and pairs of a 4:2:2 kind in 'v216'.
inline constexpr TwinGeometry kEightByteUnits{1, 8, 4, 32, 0, true, 0};
// Pairs of a 4:4:4 kind's pixels in '2vuy', 'yuvs', 'UYVY': the chroma filter
// of every pair takes the pixel to its left, so the lead-in is never empty.
inline constexpr TwinGeometry kPixelPairs{2, 4, 4, 16, 4, true, 0};
// Pairs of a 4:4:4 kind's pixels in 'v216'.
inline constexpr TwinGeometry kPixelPairs8{2, 8, 4, 32, 4, false, 0};
// 'v210' blocks of three pairs of a 4:2:2 kind; the groups leave 2 to 4 pairs.
inline constexpr TwinGeometry kV210Pairs{1, 0, 3, 16, 0, false, 2};
// 'v210' blocks of three pairs of a 4:4:4 kind's pixels, after a first block.
inline constexpr TwinGeometry kV210PixelPairs{2, 0, 3, 16, 3, false, 0};

// The class of a twin of stream kind k into destination d; groupBytes 0
// where none is defined.
constexpr TwinGeometry twinGeometryOf(Kind k, const DestInfo& d) {
  const bool pairsIn = kindInfo(k).model == Model::YCbCr422;
  switch (d.rowSize) {
    case RowSize::Pixels:
      if (pairsIn) break;
      if (d.bits == 32) return kFourByteUnits;
      if (d.bits == 64) return kEightByteUnits;
      break;
    case RowSize::Pairs:
      if (d.bits == 4) return pairsIn ? kFourByteUnits : kPixelPairs;
      if (d.bits == 8) return pairsIn ? kEightByteUnits : kPixelPairs8;
      break;
    case RowSize::V210: return pairsIn ? kV210Pairs : kV210PixelPairs;
  }
  return {};
}
static_assert([] {
  for (const Route& r : kRoutes)
    if (r.twin && twinGeometryOf(r.kind, r.d()).groupBytes == 0) return false;
  return true;
}(), "every twin's destination has a class");

namespace geometry_detail {
// A row of n twin units (n pixels, or n whole pairs) at a row start: its
// lead-in (-1: unit by unit) and groups, in twin units.
struct RowCase {
  const TwinGeometry* g;
  uint32_t n;
  uintptr_t start;
  int lead;
  uint32_t groups;
};
// A class's tails over rows of 16 to 63 units at every row start it leads
// in from.
struct TailCase {
  const TwinGeometry* g;
  int lo, hi;
};

inline constexpr RowCase kRows[] = {
    {&kFourByteUnits, 16, 0x1000, 0, 4},   {&kFourByteUnits, 16, 0x1004, 3, 3},
    {&kFourByteUnits, 17, 0x1008, 2, 3},   {&kFourByteUnits, 16, 0x1002, -1, 0},
    {&kEightByteUnits, 16, 0x1000, 0, 4},  {&kEightByteUnits, 16, 0x1008, 1, 3},
    {&kEightByteUnits, 16, 0x1004, -1, 0}, {&kPixelPairs, 16, 0x1000, 4, 3},
    {&kPixelPairs, 16, 0x1004, 3, 3},      {&kPixelPairs, 16, 0x100C, 1, 3},
    {&kPixelPairs, 16, 0x1002, -1, 0},     {&kPixelPairs8, 16, 0x1000, 4, 3},
    {&kPixelPairs8, 16, 0x1008, -1, 0},    {&kV210Pairs, 16, 0x1000, 0, 4},
    {&kV210Pairs, 17, 0x1000, 0, 5},       {&kV210Pairs, 16, 0x1004, -1, 0},
    {&kV210PixelPairs, 16, 0x1000, 3, 4},  {&kV210PixelPairs, 18, 0x1000, 3, 5},
    {&kV210PixelPairs, 16, 0x1008, -1, 0},
};
inline constexpr TailCase kTails[] = {
    {&kFourByteUnits, 0, 3}, {&kEightByteUnits, 0, 3}, {&kPixelPairs, 0, 3},
    {&kPixelPairs8, 0, 3},   {&kV210Pairs, 2, 4},      {&kV210PixelPairs, 0, 2},
};

constexpr bool rowHolds(const RowCase& c) {
  const TwinGeometry& g = *c.g;
  const int l = g.leadIn(c.start);
  if (c.lead < 0) return l < 0;
  return l == c.lead * g.kindUnitsPerUnit && g.groups(c.n * uint32_t(g.kindUnitsPerUnit), uint32_t(l)) == c.groups;
}
// Every group of every row start the class leads in from lies on a 16-byte
// boundary, and the tails stay within [lo, hi].
constexpr bool tailsHold(const TailCase& c) {
  const TwinGeometry& g = *c.g;
  if (g.groupBytes % 16 || (g.unitBytes && g.groupBytes != g.groupUnits * g.unitBytes)) return false;
  for (uintptr_t start = 0x1000; start < 0x1010; ++start) {
    const int lead = g.leadIn(start);
    if (lead < 0) continue;
    if ((start + g.leadBytes(uint32_t(lead))) % 16) return false;
    for (uint32_t n = 16; n < 64; ++n) {
      const uint32_t units = n * uint32_t(g.kindUnitsPerUnit);
      const int tail = int(n) - lead / g.kindUnitsPerUnit - int(g.groups(units, uint32_t(lead))) * g.groupUnits;
      if (tail < c.lo || tail > c.hi) return false;
    }
  }
  return true;
}
constexpr bool tableHolds() {
  for (const RowCase& c : kRows)
    if (!rowHolds(c)) return false;
  for (const TailCase& c : kTails)
    if (!tailsHold(c)) return false;
  return true;
}
}  // namespace geometry_detail

// The table of the classes: lead-ins at each row start, groups and tails.
static_assert(geometry_detail::tableHolds());
static_assert(kPixelPairs.groups(31, 8) == 2, "31 pixels: the one-pixel pair stays in the tail");

namespace vector_detail {

// The 16-bit lane of each unit field.
constexpr int laneOf(Model m, int field) {
  constexpr int pair[6] = {0, 2, 1, 3, 4, 5};  // y0 cb y1 cr a0 a1 -> Y0 Y1 Cb Cr A0 A1
  return m == Model::YCbCr422 ? pair[field] : field;
}

// The lane holding the left neighbour of the sample in lane l.
constexpr int swapLane(Model m, int l) { return m == Model::YCbCr422 && l != 2 && l != 3 ? l ^ 1 : l; }

template <class Shape>
struct LaneShape {
  static constexpr StreamRules R = Shape::R;
  static constexpr bool kPairs = R.model == Model::YCbCr422;

  static constexpr int lane(int s) { return laneOf(R.model, R.s[s].field); }
  static constexpr bool layoutHolds() {
    for (int s = 0; s < R.samples; ++s) {
      if (R.s[s].offsetBinary) return false;
      if (laneOf(R.model, R.s[R.s[s].left].field) != swapLane(R.model, lane(s))) return false;
    }
    return true;
  }
  static_assert(layoutHolds(), "every left neighbour must lie in the swapped lane");
  static_assert(Shape::kSlots == 4, "a twin keeps four line-buffer slots per unit");

  // Per-lane constants: 0xFFFF where the lane's sample has the property.
  template <class Pred>
  static constexpr std::array<int16_t, 8> lanesWhere(Pred p) {
    std::array<int16_t, 8> m{};
    for (int s = 0; s < R.samples; ++s)
      if (Shape::kept(s) && p(R.s[s])) m[lane(s)] = -1;
    return m;
  }
  static constexpr auto kInUnit = lanesWhere([](const SampleRule& q) { return q.leftInUnit; });
  static constexpr auto kChroma = lanesWhere([](const SampleRule& q) { return q.chroma; });
  // The in-unit lanes with the lanes of their left neighbours.
  static constexpr auto kLinked = [] {
    std::array<int16_t, 8> m = kInUnit;
    for (int l = 0; l < 8; ++l)
      if (kInUnit[l]) m[swapLane(R.model, l)] = -1;
    return m;
  }();
  // The shuffles of the pair twins move lane 0 (Y0) and lane 1 (Y1, the one
  // in-unit lane) into each other.
  static_assert(!kPairs || kLinked == std::array<int16_t, 8>{-1, -1, 0, 0, 0, 0, 0, 0},
                "a pair twin links lanes 0 and 1 only");
  static constexpr bool linkedOrChroma() {
    const auto kept = lanesWhere([](const SampleRule&) { return true; });
    for (int l = 0; l < 8; ++l)
      if (kept[l] && !kLinked[l] && !kChroma[l]) return false;
    return true;
  }
  static_assert(!kPairs || linkedOrChroma(), "a pair twin's other lanes are chroma");

  // shufflelo immediates between line-buffer slots and lanes 0..3: lane l
  // takes the slot of its field, and back. A lane with no kept sample takes
  // a slot no lane uses (the padding of a 3-sample unit).
  static constexpr int slotOfLane(int l) {
    for (int s = 0; s < R.samples; ++s)
      if (Shape::kept(s) && lane(s) == l) return Shape::slot(s);
    for (int k = 0; k < 4; ++k) {
      bool used = false;
      for (int s = 0; s < R.samples; ++s) used |= Shape::kept(s) && Shape::slot(s) == k;
      if (!used) return k;
    }
    return 0;
  }
  static constexpr bool lanesFit() {
    for (int s = 0; s < R.samples; ++s)
      if (Shape::kept(s) && lane(s) > 3) return false;
    return true;
  }
  static_assert(lanesFit(), "a twin's unit fits four lanes");
  static constexpr int kToLanes = slotOfLane(0) | slotOfLane(1) << 2 | slotOfLane(2) << 4 | slotOfLane(3) << 6;
  static constexpr int laneOfSlot(int k) {
    for (int l = 0; l < 4; ++l)
      if (slotOfLane(l) == k) return l;
    return 0;
  }
  static constexpr int kToSlots = laneOfSlot(0) | laneOfSlot(1) << 2 | laneOfSlot(2) << 4 | laneOfSlot(3) << 6;
};

inline __m128i constant(const std::array<int16_t, 8>& v) {
  return _mm_setr_epi16(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

// 3l + k in two steps from l: (l + l) + (l + k). The empty asm keeps the
// compiler from re-associating the sum into three steps from l, which
// lengthens the serial chain of a row.
inline VARNO_INLINE __m128i threeLPlus(__m128i l, __m128i k) {
  __m128i lk = _mm_add_epi16(l, k);
  asm("" : "+x"(lk));
  return _mm_add_epi16(_mm_add_epi16(l, l), lk);
}

}  // namespace vector_detail

// One group as the group writer sees it: Units kind units.
template <class Elem, int Units = 4>
struct GroupRegs {
  static constexpr int kUnits = Units;
  // The group's line-buffer copy: 4 slots per kind unit.
  static constexpr int kLineBytes = Units * 4 * int(sizeof(Elem));
  static constexpr int kLineRegs = (kLineBytes + 15) / 16;
  // Each kind unit's samples; lanes of samples not kept (an alpha the
  // destination drops, lanes past the unit's samples) hold anything.
  __m128i unit[Units];
  // The kind unit before the group: every sample a later one predicts from
  // (a pair's Y'0 lane is zero); before a group at the row start, the row's
  // start values.
  __m128i prev;
  __m128i line[kLineRegs];  // the last one half used where kLineBytes is not a multiple of 16
};

template <Kind K, Scan S, class W, class G>
class VectorRows {
 public:
  using Shape = RowShape<K, S, W::kAlpha, lineOrderOf<W>()>;
  using Lanes = vector_detail::LaneShape<Shape>;
  using Elem = typename Shape::Elem;
  using Samples = uint32_t[Shape::N];

  static constexpr TwinGeometry kGeo = G::kGeometry;
  static constexpr bool kEnabled = true;
  static constexpr int32_t kOutputRangeResult = outputRangeResult(K, true);
  static constexpr int kGroupUnits = kGeo.groupKindUnits();
  using Regs = GroupRegs<Elem, kGroupUnits>;
  static constexpr uint32_t kLineUnitBytes = Shape::kSlots * sizeof(Elem);
  // The group's line-buffer copy in whole 16-byte blocks, or each unit in 8
  // bytes of its own.
  static constexpr bool kLineBlocks = Regs::kLineBytes % 16 == 0;
  static_assert(kLineBlocks || kLineUnitBytes == 8, "a line copy in 16-byte blocks or 8-byte units");
  // Rows of this many twin units or fewer stay unit by unit.
  static constexpr uint32_t kMaxScalarUnits = 15;
  // Whether gradient rows (progressive rows after the first) form groups
  // (default: they do).
  static constexpr bool kGradientGroups = [] {
    if constexpr (requires { G::kGradientGroups; }) return bool(G::kGradientGroups);
    else return true;
  }();
  // A twin unit of two kind units: pixels of a 4:4:4 kind in pairs, whose
  // writer carries the pixel before them.
  static_assert(kGeo.kindUnitsPerUnit == 1 || Shape::R.model != Model::YCbCr422);

  // Gradient rows of 8-bit pairs read the next row's first run beside their
  // last (see pairGradientGroups).
  static constexpr bool kReadsAhead = Shape::kProgressive && Lanes::kPairs && sizeof(Elem) == 1;

  VectorRows(const RoutineArgs& a, uint32_t units)
      : units_(units), base_(reinterpret_cast<uintptr_t>(a.baseAddr)), height_(uint32_t(a.height)),
        rowStep_(uintptr_t(intptr_t(a.rowBytes))) {}

  pair_runs::RunsAhead& ahead() { return ahead_; }

  // Kind units produced one at a time before a group starts on a 16-byte
  // boundary, or -1 where no group can.
  static int leadIn(uintptr_t rowStart) { return kGeo.leadIn(rowStart); }

  // The line buffer's rows start where the groups of every row whose groups
  // share baseAddr's position modulo 16 meet 16-byte boundaries there too, if
  // that fits the line-buffer size; otherwise progressive rows stay unit by
  // unit and the scalar placement stands.
  Elem* placeLine(uintptr_t lineBuffer, Elem* scalarLine, uint64_t used, uint64_t size) {
    const int lead = leadIn(base_);
    if (lead < 0 || !kGradientGroups) return scalarLine;
    const uintptr_t offset = (0 - (lineBuffer + uintptr_t(lead) * kLineUnitBytes)) & 15;
    if (offset + used > size) return scalarLine;
    lead_ = lead;
    return reinterpret_cast<Elem*>(lineBuffer + offset);
  }

  // The kind units of coded row r the groups produce.
  VectorSpan span(uintptr_t rowStart, uint32_t r) const {
    VectorSpan s = unitsOf(rowStart, r);
    if constexpr (kReadsAhead) {
      // Every unit of this row and the next in groups: no unit's codewords
      // lie between this row's last run and the next row's first.
      auto whole = [this](const VectorSpan& v) { return v.lead == 0 && v.end == units_; };
      s.ahead = r > 0 && r + 1 < height_ && whole(s) && whole(unitsOf(rowStart + rowStep_, r + 1));
    }
    return s;
  }
  // The span alone (its `ahead` unset).
  VectorSpan unitsOf(uintptr_t rowStart, uint32_t r) const {
    const uint32_t per = uint32_t(kGeo.kindUnitsPerUnit);
    if ((units_ + per - 1) / per <= kMaxScalarUnits) return {};
    const int lead = leadIn(rowStart);
    if (lead < 0) return {};
    if constexpr (Shape::kProgressive)
      if (r == 0 || lead != lead_) return {};
    const uint32_t groups = kGeo.groups(units_, uint32_t(lead));
    if (groups == 0) return {};
    return {uint32_t(lead), uint32_t(lead) + groups * kGroupUnits};
  }

  template <bool Gradient, class Residuals>
  VARNO_INLINE void groups(const VectorSpan& span, uintptr_t rowStart, W& w, const typename W::Context& ctx,
                           Elem* line, Residuals&& residuals, Samples& left, Samples& upLeft,
                           Samples* seed, BitReader& br) {
    if constexpr (Gradient && Lanes::kPairs && sizeof(Elem) == 1) {
      // Read in runs, several codewords a look-up, the next run while this
      // one is rebuilt, pump_ blocks of look-ups a group, as the row before
      // suggests (see pumpedRun).
      static_assert(kGroupUnits * Shape::N == kPumpSymbols);
      const Pumped n = pumpedRun(br, uint64_t(span.end - span.lead) * Shape::N, pump_,
                                 [&]<int Pump, bool Unchecked>() VARNO_INLINE {
                                   return pairGradientGroups<Pump, Unchecked>(span, rowStart, w, ctx, line, br,
                                                                              left, upLeft);
                                 });
      pump_ = nextPump(pump_, n);
      return;
    }
    using namespace vector_detail;
    constexpr int N = Shape::N;
    constexpr int U = kGroupUnits;
    // One unit's residuals in its lanes, straight from registers (a store
    // and a wider load would stall on the failed store forwarding).
    auto decodeUnit = [&]() VARNO_INLINE {
      Samples v;
      residuals(v);
      uint64_t lanes = 0;
      unit_steps::forEach<N>([&]<int s>() VARNO_INLINE {
        if constexpr (Shape::kept(s)) lanes |= uint64_t(v[s]) << (16 * Lanes::lane(s));
      });
      return _mm_set_epi64x(0, int64_t(lanes));
    };

    // Row state into lanes: L and C of the samples whose left neighbour lies
    // in the previous unit, and that unit as far as it is known.
    alignas(16) uint16_t in[3][8] = {};
    unit_steps::forEach<N>([&]<int s>() VARNO_INLINE {
      if constexpr (Shape::kept(s) && !Shape::R.s[s].leftInUnit) {
        in[0][Lanes::lane(s)] = uint16_t(left[s]);
        in[1][Lanes::lane(s)] = uint16_t(upLeft[s]);
        in[2][laneOf(Shape::R.model, Shape::R.s[Shape::R.s[s].left].field)] = uint16_t(left[s]);
      }
    });
    __m128i L = _mm_load_si128(reinterpret_cast<const __m128i*>(in[0]));
    __m128i C = _mm_load_si128(reinterpret_cast<const __m128i*>(in[1]));
    __m128i prev = _mm_load_si128(reinterpret_cast<const __m128i*>(in[2]));

    const __m128i mask = _mm_set1_epi16(int16_t(Shape::kMask));
    // Pairs: L holds the previous unit's Y1 in both linked lanes (Y0's left
    // neighbour, and the value lane 1 adds to in interlaced rows); Lc the
    // previous chroma, in gradient rows.
    const __m128i inUnit = constant(Lanes::kInUnit);
    const __m128i linked = _mm_and_si128(constant(Lanes::kLinked), mask);
    const __m128i chromaMask = _mm_and_si128(constant(Lanes::kChroma), mask);
    // Each in-unit lane and its source lane both from the source (lanes 0 0 2 3),
    // or both from the in-unit lane (lanes 1 1 2 3).
    auto fromSource = [](__m128i v) VARNO_INLINE { return _mm_shufflelo_epi16(v, 0xE0); };
    auto fromInUnit = [](__m128i v) VARNO_INLINE { return _mm_shufflelo_epi16(v, 0xE5); };

    uint8_t* dest = reinterpret_cast<uint8_t*>(rowStart) + kGeo.leadBytes(span.lead);
    // Interlaced rows have no line buffer (null): never offset it.
    Elem* lineAt = Shape::kProgressive ? line + size_t(span.lead) * Shape::kSlots : nullptr;
    const uint32_t groups = (span.end - span.lead) / U;
    Regs g;
    __m128i A[U] = {};
    __m128i res[U], next[U] = {};
    for (int u = 0; u < U; ++u) res[u] = decodeUnit();
    if constexpr (Lanes::kPairs) {
      L = fromSource(L);
      C = fromSource(C);
    }
    [[maybe_unused]] __m128i Lc = L;
    // One group; Ahead: the next group's residuals are decoded unit by unit
    // between the steps of this one, so the serial entropy decoding and the
    // serial reconstruction overlap within a short window. The last group
    // is a copy of its own, without: a branch around the decoding would
    // keep the reader's state in memory across it.
    auto step = [&]<bool Ahead>(uint32_t k) VARNO_INLINE {
      if constexpr (Gradient) loadAbove(lineAt, A);
      unit_steps::forEach<U>([&]<int u>() VARNO_INLINE {
        if constexpr (Ahead) next[u] = decodeUnit();
        const __m128i r = res[u];
        __m128i cur;
        if constexpr (Gradient && Lanes::kPairs) {
          // Luma and chroma in chains of their own, so Y0 -> Y1 -> next Y0
          // is the only long one. 4 x prediction: luma 3L + K with
          // K = 3A - 2C, chroma 2L + K with K = 4A - 2C (= 4A + 2(L - C)),
          // floored by an arithmetic shift after adding 4 x the residual
          // (floor((t + 4r) / 4) = floor(t / 4) + r); everything but L is
          // summed off the chain, which keeps four steps per sample. Y0 and
          // Y1 are computed in both linked lanes, so no shuffle sits between
          // them.
          const __m128i a = A[u], a0 = fromSource(a), a1 = fromInUnit(a);
          const __m128i c2 = _mm_add_epi16(C, C), a02 = _mm_add_epi16(a0, a0), r4 = _mm_slli_epi16(r, 2);
          const __m128i k1 = _mm_add_epi16(_mm_sub_epi16(_mm_add_epi16(a02, a0), c2), fromSource(r4));
          const __m128i k2 =
              _mm_add_epi16(_mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(a1, a1), a1), a02), fromInUnit(r4));
          const __m128i kc = _mm_add_epi16(_mm_sub_epi16(_mm_slli_epi16(a, 2), c2), r4);
          const __m128i y0 = _mm_and_si128(_mm_srai_epi16(threeLPlus(L, k1), 2), linked);
          const __m128i y1 = _mm_and_si128(_mm_srai_epi16(threeLPlus(y0, k2), 2), linked);
          const __m128i cc = _mm_and_si128(_mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(Lc, Lc), kc), 2), chromaMask);
          cur = _mm_or_si128(_mm_or_si128(_mm_andnot_si128(inUnit, y0), _mm_and_si128(inUnit, y1)), cc);
          L = y1;
          Lc = cc;
          C = a1;
        } else if constexpr (Gradient) {
          // 4 x prediction 3L + 3A - 2C, plus 4 x the residual before the
          // floor (as above), all but L summed off the serial chain.
          const __m128i a = A[u];
          const __m128i k = _mm_add_epi16(_mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(a, a), a), _mm_add_epi16(C, C)),
                                          _mm_slli_epi16(r, 2));
          cur = _mm_and_si128(_mm_srai_epi16(threeLPlus(L, k), 2), mask);
          L = cur;
          C = a;
        } else if constexpr (Lanes::kPairs) {
          // Y1 = Y0 + its residual = L + both residuals (mod 2^n): the unit
          // is one add from L, and the next L (Y1 in both linked lanes) one
          // add as well, beside it.
          const __m128i up = _mm_and_si128(_mm_slli_epi64(r, 16), inUnit);  // Y0's residual in lane 1
          const __m128i both = _mm_add_epi16(r, up);
          cur = _mm_and_si128(_mm_add_epi16(L, both), mask);
          L = _mm_and_si128(_mm_add_epi16(L, fromInUnit(both)), mask);
        } else {
          cur = _mm_and_si128(_mm_add_epi16(L, r), mask);
          L = cur;
        }
        g.unit[u] = cur;
      });
      if constexpr (Ahead)
        for (int u = 0; u < U; ++u) res[u] = next[u];
      if (k == 0 && seed) toSamples(g.unit[0], *seed);
      g.prev = prev;
      prev = g.unit[U - 1];
      packLine(g);
      if constexpr (Shape::kProgressive) storeLine(lineAt, g);
      G::store(dest, g, ctx);
      dest += kGeo.groupBytes;
      if constexpr (Shape::kProgressive) lineAt += U * Shape::kSlots;
    };
    for (uint32_t k = 0; k + 1 < groups; ++k) step.template operator()<true>(k);
    step.template operator()<false>(groups - 1);

    // Row state out: the last unit, and (progressive) the row above it.
    alignas(16) uint16_t out[2][8];
    _mm_store_si128(reinterpret_cast<__m128i*>(out[0]), g.unit[U - 1]);
    _mm_store_si128(reinterpret_cast<__m128i*>(out[1]), A[U - 1]);
    unit_steps::forEach<N>([&]<int s>() VARNO_INLINE {
      if constexpr (Shape::kept(s) && !Shape::R.s[s].leftInUnit) {
        constexpr int from = laneOf(Shape::R.model, Shape::R.s[Shape::R.s[s].left].field);
        left[s] = out[0][from];
        if constexpr (Gradient) upLeft[s] = out[1][from];
      }
    });
    w = W(dest, ctx);
    // The writer of a pair of pixels takes the pixel before it, which the
    // groups stored.
    if constexpr (kGeo.kindUnitsPerUnit == 2) {
      Samples last;
      toSamples(g.unit[U - 1], last);
      w.resume(unit_steps::unitFrom<Shape>(last));
    }
  }

  // A kind unit's record from its lanes (test group writers store through
  // the scalar writer).
  static auto unitOf(__m128i v) {
    Samples s{};
    toSamples(v, s);
    return unit_steps::unitFrom<Shape>(s);
  }

 private:
  // Gradient rows of 8-bit pairs. Their chain (Y'0 -> Y'1 -> the next Y'0)
  // runs longer in lanes than in scalar registers, so only the vertical
  // terms of the prediction are formed in lanes, a group at a time, with the
  // residuals: 4 x prediction less the left neighbour's part (3A - 2C luma,
  // 4A - 2C chroma) plus 4 x the residual. The chain then adds 3L (luma) or
  // 2L (chroma) and stores each sample into the line buffer, from which the
  // group is loaded for its destination a group later. The residuals are
  // read in runs of up to kRunGroups groups, several codewords a look-up
  // (decode/symbol_stream.h), the next run while this one is rebuilt: Pump
  // blocks of look-ups a group, one after each of its first Pump units, so
  // that the serial look-ups lie close to the serial chain in the
  // instruction stream and the processor overlaps the two.
  // (10-bit pairs keep the lane form above, whose chain is the codewords'
  // look-ups either way.)
  template <int Pump, bool Unchecked>
  [[gnu::noinline]] Pumped pairGradientGroups(const VectorSpan& span, uintptr_t rowStart, W& w,
                                              const typename W::Context& ctx, Elem* line, BitReader& br,
                                              Samples& left, Samples& upLeft) {
    using namespace vector_detail;
    constexpr int N = Shape::N;
    constexpr int U = kGroupUnits;
    static_assert(sizeof(Elem) == 1 && kLineBlocks && kGeo.kindUnitsPerUnit == 1);
    static_assert(N == 4 && Shape::kKept == 4 && Regs::kLineRegs == 1 && U * Shape::kSlots == 16);

    // Per unit the terms are 16-bit words in the chain's order
    // (pair_runs::pairChainOrder), with a bias of 1024 that keeps every
    // word positive.
    static constexpr pair_runs::PairOrder kOrder = pair_runs::pairOrder<Shape>();
    static_assert(Shape::R.s[kOrder.cA].left == kOrder.cA && Shape::R.s[kOrder.cB].left == kOrder.cB &&
                  Shape::R.s[kOrder.yA].left == kOrder.yB && Shape::R.s[kOrder.yB].left == kOrder.yA &&
                  !Shape::R.s[kOrder.cA].leftInUnit && !Shape::R.s[kOrder.cB].leftInUnit &&
                  !Shape::R.s[kOrder.yA].leftInUnit && Shape::R.s[kOrder.yB].leftInUnit);
    // shufflelo/hi immediates into that order, from slot order and from
    // stream order.
    static constexpr std::array<int, 4> kChain = pair_runs::pairChainOrder<Shape>();
    constexpr int kFromSlots = Shape::slot(kChain[0]) | Shape::slot(kChain[1]) << 2 | Shape::slot(kChain[2]) << 4 |
                               Shape::slot(kChain[3]) << 6;
    constexpr int kFromStream = kChain[0] | kChain[1] << 2 | kChain[2] << 4 | kChain[3] << 6;

    // The terms are formed on the group's 16 line bytes as they lie: each
    // slot's C is the byte a fixed distance before it (in this unit or the
    // one before), so C is the row above shifted by that distance, the
    // bytes before the group taken from the group before it (before the
    // first group, the unit before it: C of the left neighbours there).
    alignas(16) uint8_t in[16] = {};
    unit_steps::forEach<N>([&]<int s>() VARNO_INLINE {
      if constexpr (!Shape::R.s[s].leftInUnit) in[12 + Shape::slot(Shape::R.s[s].left)] = uint8_t(upLeft[s]);
    });
    __m128i before = _mm_load_si128(reinterpret_cast<const __m128i*>(in));
    uint32_t cc = left[kOrder.cA] | left[kOrder.cB] << 16, yp = left[kOrder.yA];
    static constexpr auto distance = [](int k) { return pair_runs::pairDistance<Shape>(k); };
    const __m128i weight = [] {
      std::array<int16_t, 8> m{};
      for (int l = 0; l < 8; ++l) m[l] = int16_t(pair_runs::pairWeight<Shape>(l % 4));
      return constant(m);
    }();
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(1);
    auto fromSlots = [](__m128i v) VARNO_INLINE {
      return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kFromSlots), kFromSlots);
    };
    auto fromStream = [](__m128i v) VARNO_INLINE {
      return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kFromStream), kFromStream);
    };
    // The vertical terms (4 x the prediction less the left neighbour's part)
    // of the group whose line bytes are a, the group before it b, in the
    // chain's order; formed a group ahead, before the chain overwrites b.
    auto verticalOf = [&](__m128i a, __m128i b, __m128i& lo, __m128i& hi) VARNO_INLINE {
      __m128i c = zero;
      unit_steps::forEach<8>([&]<int D>() VARNO_INLINE {
        constexpr std::array<int8_t, 16> kMask = [] {
          std::array<int8_t, 16> m{};
          for (int j = 0; j < 16; ++j) m[j] = distance(j % 4) == D ? -1 : 0;
          return m;
        }();
        if constexpr (D > 0 && (distance(0) == D || distance(1) == D || distance(2) == D || distance(3) == D)) {
          const __m128i shifted = _mm_or_si128(_mm_slli_si128(a, D), _mm_srli_si128(b, 16 - D));
          const __m128i m = _mm_setr_epi8(kMask[0], kMask[1], kMask[2], kMask[3], kMask[4], kMask[5], kMask[6],
                                          kMask[7], kMask[8], kMask[9], kMask[10], kMask[11], kMask[12], kMask[13],
                                          kMask[14], kMask[15]);
          c = _mm_or_si128(c, _mm_and_si128(shifted, m));
        }
      });
      lo = fromSlots(_mm_sub_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), weight),
                                   _mm_slli_epi16(_mm_unpacklo_epi8(c, zero), 1)));
      hi = fromSlots(_mm_sub_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), weight),
                                   _mm_slli_epi16(_mm_unpackhi_epi8(c, zero), 1)));
    };
    // A group's terms: its vertical terms, and 4 x its 16 symbols (stream
    // order) with a 1 above each: 4 x (r + 256) adds the bias.
    auto termsOf = [&](__m128i lo, __m128i hi, const uint8_t* symbols, uint16_t* terms) VARNO_INLINE {
      const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(symbols));
      _mm_store_si128(reinterpret_cast<__m128i*>(terms),
                      _mm_add_epi16(lo, fromStream(_mm_slli_epi16(_mm_unpacklo_epi8(r, ones), 2))));
      _mm_store_si128(reinterpret_cast<__m128i*>(terms) + 1,
                      _mm_add_epi16(hi, fromStream(_mm_slli_epi16(_mm_unpackhi_epi8(r, ones), 2))));
    };

    Elem* lineAt = line + size_t(span.lead) * Shape::kSlots;
    // A group's destination lies a fixed distance from its line bytes (both
    // step 16 bytes a group): one register fewer in the loop.
    static_assert(kGeo.groupBytes == U * Shape::kSlots);
    const ptrdiff_t toDest = reinterpret_cast<uint8_t*>(rowStart) + kGeo.leadBytes(span.lead) - lineAt;
    const uint32_t groups = (span.end - span.lead) / U;
    Regs g;
    g.prev = _mm_setzero_si128();  // no writer of pairs reads it
    BitReader r = br;  // a local reader: its state stays in registers
    const Elem* const firstLine = lineAt;
    const Elem* const lastLine = lineAt + size_t(groups ? groups - 1 : 0) * U * Shape::kSlots;
    // The current group's line bytes as they were, and its vertical terms.
    __m128i above = before, vlo = zero, vhi = zero;
    if (groups) {
      above = _mm_load_si128(reinterpret_cast<const __m128i*>(lineAt));
      verticalOf(above, before, vlo, vhi);
    }
    // A group from its line bytes, through the group writer.
    auto storeGroup = [&](const Elem* at, uint8_t* to) VARNO_INLINE {
      g.line[0] = _mm_load_si128(reinterpret_cast<const __m128i*>(at));
      loadAbove(at, g.unit);  // the units' lanes, from the same load
      G::store(to, g, ctx);
    };

    // One group: its terms, then the chain, calling pumpAfter<u>() after
    // unit u.
    auto group = [&](Elem* at, const uint8_t* symbols, auto&& pumpAfter) VARNO_INLINE {
      alignas(16) uint16_t t[U * 4];
      termsOf(vlo, vhi, symbols, t);
      asm("" : "+m"(t));  // the chain loads its terms from memory, into its adds
      if (at != lastLine) {
        const __m128i next = _mm_load_si128(reinterpret_cast<const __m128i*>(at + U * Shape::kSlots));
        verticalOf(next, above, vlo, vhi);
        above = next;
      }
      unit_steps::forEach<U>([&]<int u>() VARNO_INLINE {
        pair_runs::pairChainUnit<Shape>(t + 4 * u, at + u * Shape::kSlots, cc, yp);
        pumpAfter.template operator()<u>();
      });
      // The group before this one goes out now, a whole group after its
      // bytes were stored. Loaded right after its own byte stores, a group
      // would wait for all of them to leave the store buffer (no store
      // forwards to a wider load), and the loop would stall on it.
      if (at != firstLine) storeGroup(at - U * Shape::kSlots, at - U * Shape::kSlots + toDest);
    };

    // Whatever a run's pumped blocks leave is read when the run is reached,
    // as is the span's first run. A run may read a few symbols of the next
    // one, which move on with it; the last run stops exactly after the
    // span's last codeword, so the units after the groups read on from there.
    // Beside the last run, where span.ahead and the next row is a gradient
    // row, its flag bit and first run are read ahead (as the scalar runs do,
    // with the same RunsAhead): the reader handed back is the one after this
    // row's last codeword, for the row's checks.
    constexpr uint32_t kRunGroups = 16;
    constexpr uint32_t kRunSymbols = kRunGroups * U * N;
    static_assert(sizeof(ahead_.bufs[0]) == kRunSymbols + kSymbolSlack);
    constexpr int kClasses = patternClasses(K);
    const MultiTable& mt = multiTable(K, S);
    const LookUpChain<uint8_t, kClasses> chain(mt);
    uint32_t cls;
    const auto bufs = ahead_.start(cls, mt.classOf[0]);
    uint8_t* cur = bufs.first;
    uint8_t* nxt = bufs.second;
    Pumped pumped;
    auto read = [&](uint8_t* from, uint8_t* to, bool exact) VARNO_INLINE {
      return readRun<kClasses>(r, mt, from, to, exact, cls);
    };
    const uint32_t firstGroups = std::min(kRunGroups, groups);
    uint32_t runGroups = firstGroups;
    size_t carried = read(cur + ahead_.got, cur + runGroups * U * N, runGroups == groups);
    for (uint32_t k = 0; k < groups;) {
      const uint32_t nextGroups = std::min(kRunGroups, groups - k - runGroups);
      Elem* const runFrom = lineAt;
      lineAt += runGroups * U * Shape::kSlots;
      // One table base for the look-ups where 2 blocks a group are pumped:
      // that loop then keeps its values in registers; with more blocks the
      // instruction a look-up it costs is not won back. The next row's first
      // run is not read ahead with 4 blocks a group: there the look-ups
      // bound the loop, and pumped they cost more than read alone (0.98x on
      // random samples).
      carried = pair_runs::pumpedRunStep<Pump, Unchecked, Pump == 2, false>(
          chain, mt, r, cls, ahead_, cur, cur + runGroups * U * N, nxt, carried, nextGroups * U * N,
          k + runGroups + nextGroups == groups, firstGroups * U * N, firstGroups == groups,
          Pump < kMaxPump && span.ahead, runFrom, lineAt, pumped, group);
      k += runGroups;
      std::swap(cur, nxt);
      runGroups = nextGroups;
    }
    br = ahead_.handBack(r);
    storeGroup(lineAt - U * Shape::kSlots, lineAt - U * Shape::kSlots + toDest);  // the last group

    // Row state out: the chain's last values, C from the last unit above.
    left[kOrder.cA] = cc & 255;
    left[kOrder.cB] = cc >> 16;
    left[kOrder.yA] = yp;
    alignas(16) uint8_t out[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(out), above);
    unit_steps::forEach<N>([&]<int s>() VARNO_INLINE {
      if constexpr (!Shape::R.s[s].leftInUnit) upLeft[s] = out[12 + Shape::slot(Shape::R.s[s].left)];
    });
    w = W(lineAt + toDest, ctx);
    return pumped;
  }

  static VARNO_INLINE void toSamples(__m128i v, Samples& out) {
    alignas(16) uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    unit_steps::forEach<Shape::N>([&]<int s>() VARNO_INLINE {
      if constexpr (Shape::kept(s)) out[s] = lanes[Lanes::lane(s)];
    });
  }

  // The units above a group, from the line buffer's aligned slots.
  static VARNO_INLINE void loadAbove(const Elem* at, __m128i (&A)[kGroupUnits]) {
    const __m128i* p = reinterpret_cast<const __m128i*>(at);
    __m128i v[kGroupUnits];
    if constexpr (!kLineBlocks) {
      for (int u = 0; u < kGroupUnits; ++u) v[u] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + 4 * u));
    } else if constexpr (sizeof(Elem) == 1) {
      const __m128i zero = _mm_setzero_si128();
      for (int i = 0; i < kGroupUnits / 4; ++i) {
        const __m128i b = _mm_load_si128(p + i);
        v[4 * i] = _mm_unpacklo_epi8(b, zero);
        v[4 * i + 2] = _mm_unpackhi_epi8(b, zero);
        v[4 * i + 1] = _mm_unpackhi_epi64(v[4 * i], v[4 * i]);
        v[4 * i + 3] = _mm_unpackhi_epi64(v[4 * i + 2], v[4 * i + 2]);
      }
    } else {
      for (int i = 0; i < kGroupUnits / 2; ++i) {
        v[2 * i] = _mm_load_si128(p + i);
        v[2 * i + 1] = _mm_unpackhi_epi64(v[2 * i], v[2 * i]);
      }
    }
    for (int u = 0; u < kGroupUnits; ++u) A[u] = _mm_shufflelo_epi16(v[u], Lanes::kToLanes);
  }

  // The group in the line buffer's layout.
  static VARNO_INLINE void packLine(Regs& g) {
    __m128i s[kGroupUnits];
    for (int u = 0; u < kGroupUnits; ++u) s[u] = _mm_shufflelo_epi16(g.unit[u], Lanes::kToSlots);
    if constexpr (sizeof(Elem) == 1) {
      static_assert(kGroupUnits % 4 == 0);
      for (int i = 0; i < kGroupUnits / 4; ++i)
        g.line[i] = _mm_packus_epi16(_mm_unpacklo_epi64(s[4 * i], s[4 * i + 1]),
                                     _mm_unpacklo_epi64(s[4 * i + 2], s[4 * i + 3]));
    } else {
      for (int i = 0; i < kGroupUnits / 2; ++i) g.line[i] = _mm_unpacklo_epi64(s[2 * i], s[2 * i + 1]);
      if constexpr (kGroupUnits % 2) g.line[kGroupUnits / 2] = s[kGroupUnits - 1];
    }
  }

  // The group into the line buffer.
  static VARNO_INLINE void storeLine(Elem* at, const Regs& g) {
    if constexpr (kLineBlocks) {
      for (int i = 0; i < Regs::kLineRegs; ++i) _mm_store_si128(reinterpret_cast<__m128i*>(at) + i, g.line[i]);
    } else {
      for (int u = 0; u < kGroupUnits; ++u) {
        const __m128i v = u % 2 ? _mm_unpackhi_epi64(g.line[u / 2], g.line[u / 2]) : g.line[u / 2];
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 4 * u), v);
      }
    }
  }

  // Blocks of look-ups pumped a group in gradient rows of 8-bit pairs.
  int pump_ = 2;
  // What a gradient row read of the next.
  [[no_unique_address]] std::conditional_t<kReadsAhead, pair_runs::RunsAhead, char> ahead_{};
  uint32_t units_;
  uintptr_t base_;
  uint32_t height_;
  uintptr_t rowStep_;
  int lead_ = -1;  // progressive: the lead-in the line buffer is placed for
};

// The group writer of a destination that holds every sample exactly as the
// line buffer does (the writer's line order is the destination's): the group
// is stored as packed.
template <TwinGeometry Geometry>
struct GroupAsLine {
  static constexpr TwinGeometry kGeometry = Geometry;
  template <class Elem, int Units, class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<Elem, Units>& g, const Context&) {
    for (int i = 0; i < GroupRegs<Elem, Units>::kLineRegs; ++i)
      _mm_store_si128(reinterpret_cast<__m128i*>(dest) + i, g.line[i]);
  }
};

// A vector twin: its own argument check (the twin's alignment mask and, when
// progressive, the 16-byte row test), then the rows with the vector policy.
template <int P, class W, class G>
int32_t decodeTwin(const RoutineArgs& a) {
  constexpr Route p = kRoutes[P];
  static_assert(G::kGeometry == twinGeometryOf(p.kind, p.d()), "the group writer of the destination's class");
  return decodeChecked<P, W, VectorRows<p.kind, p.scan, W, G>, true>(a);
}

}  // namespace varno

#endif  // VARNO_VECTOR_TWINS
