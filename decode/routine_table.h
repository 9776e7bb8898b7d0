// The routine table: for every route its decode routine and vector twin,
// and which twins store groups. The routines themselves are named functions
// (VarnoRGB8bfpTo_RGBDecode, ...) that the build generates from
// decode/routines.list into small translation units (cmake/routine_shards.cmake),
// each the row decoder composed with the route's writers (routines/routine_defs.h).
#pragma once

#include <array>

#include "decode/formats.h"
#include "decode/routine.h"
#include "varno/pixel_formats.h"

// A named routine: hidden like everything but the public C names.
#define VARNO_ROUTINE __attribute__((visibility("hidden")))

namespace varno {

// The twins whose family has turned their group stores on (a twin needs the
// group writer of its destination, colour/group_writers.h), whatever the
// target.
constexpr bool twinGroupsOn(const Route& r) {
  if (!r.twin) return false;
  switch (r.k().family) {
    case Family::RGB8: return true;
    case Family::RGB10:
      // Without alpha, the groups into 32, 'F10k' and 'F210' measured 1-3%
      // slower than unit by unit (the rows wait on the code look-ups either
      // way); into 'b64a', and with alpha, they are not slower, except in
      // interlaced rows into 'b64a' (4-7% slower) and 'F10k' (1%).
      if (r.d().code == kVarnoPixelb64a) return r.progressive();
      if (r.d().code == kVarnoPixelF10k && !r.progressive()) return false;
      return r.kind == Kind::RGBA10bf;
    case Family::YCbCr8_444:
      // Kind v without alpha into 'v408' masks each group's alpha byte before
      // the fill and is no faster than its scalar routine, nor is kind v
      // with alpha in interlaced rows: unit by unit. Into the pair
      // destinations only the interlaced kinds without alpha are faster in
      // groups (but for kind v into '2vuy', 1-5% slower); the progressive
      // twins and those skipping alpha codewords are not.
      if (r.d().code == kVarnoPixel2vuy && r.kind == Kind::YCbCr8bv444) return false;
      if (r.d().code == kVarnoPixel2vuy || r.d().code == kVarnoPixelyuvs || r.d().code == kVarnoPixelUYVY)
        return !r.progressive() && !r.k().alpha;
      return r.d().code == kVarnoPixelr408 ||
             (r.d().code == kVarnoPixelv408 && r.kind == Kind::YCbCrA8bv4444 && r.progressive());
    case Family::YCbCr10_444: {
      // The groups into '2vuy', 'yuvs' and 'UYVY' leave their scalar
      // routines' bytes but measure up to 3% slower (both are bound by the
      // serial code-table look-ups); those twins go unit by unit.
      // With alpha the groups into 'v410', and in interlaced rows those into
      // 'v408' and (without alpha) 'v410', measured 2-8% slower: unit by
      // unit too.
      const uint32_t code = r.d().code;
      if ((code == kVarnoPixelv410 && (r.k().alpha || !r.progressive())) ||
          (code == kVarnoPixelv408 && !r.progressive()))
        return false;
      return code != kVarnoPixel2vuy && code != kVarnoPixelyuvs && code != kVarnoPixelUYVY;
    }
    case Family::YCbCr8v422:
      // Progressive rows of pairs into '2vuy', 'yuvs' and 'UYVY' gain from
      // groups whose chain stays scalar (1.07-1.11x their scalar routines on
      // the natural frame, a fifth fewer instructions). The family's
      // interlaced twins' groups leave their scalar routines' bytes but are
      // not faster than them (into '2vuy' 0.98-1.00x); those twins go unit
      // by unit.
      return r.kind == Kind::YCbCr8bv422 && r.progressive();
    case Family::YCbCr8w422: return false;
    case Family::YCbCr10_422:
      // Its rows are bound by the serial code look-ups (one per sample),
      // which groups do not shorten: only the progressive groups into 'v216'
      // and 'v210', whose scalar stores are the family's costliest, are
      // faster than unit by unit; into '2vuy', 'yuvs' and 'UYVY', and in
      // interlaced rows, they are not.
      return r.progressive() && (r.d().code == kVarnoPixelv216 || r.d().code == kVarnoPixelv210);
  }
  return false;
}

// The vector twins built with group stores: only on SSE2 targets.
constexpr bool twinBuilt(const Route& r) { return kVectorTwinsBuilt && twinGroupsOn(r); }

// The twins that answer: every twin on an SSE2 target. One whose groups are
// not built (twinBuilt false) decodes its rows unit by unit,
// as its scalar routine does, under the twin's own checks and results, so a
// call that asks for the vector routine never fails for want of one.
constexpr bool twinAvailable(const Route& r) { return kVectorTwinsBuilt && r.twin; }

// Each route's routine and twin, null where the route has no twin (or the
// target no SSE2).
extern const std::array<RoutineFn, kRouteCount> kScalarRoutines;
extern const std::array<RoutineFn, kRouteCount> kTwinRoutines;

}  // namespace varno
