// The routine table: which routes are built, and for every route its decode
// routine and vector twin. The routines themselves are named functions
// (VarnoRGB8bfpTo_RGBDecode, ...) that the build generates from
// decode/routines.list into small translation units (cmake/routine_shards.cmake),
// each the row decoder composed with the route's writers (decode/routine_defs.h).
#pragma once

#include <array>

#include "decode/formats.h"
#include "decode/routine.h"
#include "varno/pixel_formats.h"

// A named routine: hidden like everything but the public C names.
#define VARNO_ROUTINE __attribute__((visibility("hidden")))

namespace varno {

// The routes built so far. A family turns its routines on by answering true
// here; a route not built answers DecodeErrUnsupported through the entries.
constexpr bool routeBuilt(const Route& r) {
  switch (r.k().family) {
    case Family::RGB8: return true;
    case Family::RGB10: return true;
    case Family::YCbCr8_444: return true;
    case Family::YCbCr10_444: return true;
    case Family::YCbCr8v422: return true;
    case Family::YCbCr8w422: return true;
    case Family::YCbCr10_422: return true;
  }
  return false;
}

// The vector twins built so far: those of the built routes whose family has
// turned them on too (a twin needs the group writer of its destination,
// colour/group_writers.h). Only on SSE2 targets.
constexpr bool twinBuilt(const Route& r) {
  if (!kVectorTwinsBuilt || !r.twin || !routeBuilt(r)) return false;
  switch (r.k().family) {
    case Family::RGB8: return true;
    case Family::RGB10: return true;
    case Family::YCbCr8_444: return false;
    case Family::YCbCr10_444: {
      // The groups into '2vuy', 'yuvs' and 'UYVY' leave their scalar
      // routines' bytes but measure up to 3% slower (both are bound by the
      // serial code-table look-ups); those twins go unit by unit.
      const uint32_t code = r.d().code;
      return code != kVarnoPixel2vuy && code != kVarnoPixelyuvs && code != kVarnoPixelUYVY;
    }
    case Family::YCbCr8v422:
      // The family's other ten twins' groups leave their scalar routines'
      // bytes but are not faster than them yet; those twins go unit by unit.
      return r.kind == Kind::YCbCr8bv422 && r.d().code == kVarnoPixel2vuy;
    case Family::YCbCr8w422: return false;
    case Family::YCbCr10_422: return false;
  }
  return false;
}

// The twins that answer: every twin of a built route on an SSE2 target. One
// whose groups are not built (twinBuilt false) decodes its rows unit by unit,
// as its scalar routine does, under the twin's own checks and results, so a
// call that asks for the vector routine never fails for want of one.
constexpr bool twinAvailable(const Route& r) { return kVectorTwinsBuilt && r.twin && routeBuilt(r); }

// Each route's routine and twin, null where not built (or where the route
// has no twin).
extern const std::array<RoutineFn, kRouteCount> kScalarRoutines;
extern const std::array<RoutineFn, kRouteCount> kTwinRoutines;

}  // namespace varno
