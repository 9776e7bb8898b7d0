// The decode routines of the RGB 8-bit kinds: every pair of the family, each
// the row decoder composed with the writer of its destination.
#pragma once

#include "decode/formats.h"
#include "decode/routine.h"
#include "decode/routine_table.h"

namespace varno::rgb8 {

template <int P>
struct Scalar {
  static constexpr bool built = true;
  static int32_t run(const RoutineArgs& a);  // routines_impl.h
};

// The vector twins (destination 32): the scalar routine's writer with a
// group writer.
template <int P>
struct Vector {
  static constexpr bool built = kVectorTwinsBuilt && kRoutes[P].twin;
  static int32_t run(const RoutineArgs& a);  // routines_impl.h
};

// The shards of the instantiations, one translation unit each.
template <Kind K, Scan S>
constexpr bool shard(const Route& p) {
  return p.kind == K && p.scan == S;
}

}  // namespace varno::rgb8
