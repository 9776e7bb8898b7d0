// The decode routines of the RGB 10-bit kinds: every pair of the family, each
// the row decoder composed with the writer of its destination, and the twins
// into 32, 'b64a', 'F10k' and 'F210'.
#pragma once

#include "decode/formats.h"
#include "decode/routine.h"
#include "decode/routine_table.h"

namespace varno::rgb10 {

template <int P>
struct Scalar {
  static constexpr bool built = true;
  static int32_t run(const RoutineArgs& a);  // routines_impl.h
};

template <int P>
struct Vector {
  static constexpr bool built = kVectorTwinsBuilt && kPairs[P].twin;
  static int32_t run(const RoutineArgs& a);  // routines_impl.h
};

// The shards of the instantiations, one translation unit each: a kind, a
// scan and half of the destinations, so that they build in parallel.
template <Kind K, Scan S, int Half>
constexpr bool shard(const Pair& p) {
  return p.kind == K && p.scan == S && p.dest % 2 == Half;
}

}  // namespace varno::rgb10
