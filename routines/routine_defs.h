// What every named decode routine runs: the argument check and the row
// decoder of its route, composed with the route's writer (and, for a vector
// twin, its group writer). Included only by the generated routine units.
// It sits above both decode/ (the row decoder) and colour/ (the writers,
// which build on decode/'s kinds and row interface), so neither includes
// the other's upper half.
#pragma once

#include <type_traits>

#include "colour/group_writers.h"
#include "colour/writers.h"
#include "decode/routine_table.h"
#include "decode/row_decoder.h"
#include "decode/vector_rows.h"
#include "varno/decode.h"

// A routine is its argument check, then its rows. A scalar routine's rows
// are one function of their own (unitRows, below its name in a profile),
// which a twin without groups shares. A twin with groups is not flattened:
// pulling its group loop into the row loop slows it (by half for RGBA8bfi
// into 32), so its row decoder shows below its name.

namespace varno {

template <int R>
using RouteWriter = WriterFor<kRoutes[R].kind, kRoutes[R].d().code>;

template <int R>
inline int32_t runRoute(const RoutineArgs& a) {
  return decodeRoutine<R, RouteWriter<R>>(a);
}

template <int R>
inline int32_t runTwin([[maybe_unused]] const RoutineArgs& a) {
#if VARNO_VECTOR_TWINS
  if constexpr (twinBuilt(kRoutes[R])) {
    using Group = GroupWriterFor<kRoutes[R].kind, kRoutes[R].d().code>;
    static_assert(!std::is_void_v<Group>, "a built twin needs the group writer of its destination");
    return decodeTwin<R, RouteWriter<R>, Group>(a);
  } else if constexpr (twinAvailable(kRoutes[R])) {
    return decodeRoutine<R, RouteWriter<R>, true>(a);
  }
#endif
  return DecodeErrUnsupported;
}

}  // namespace varno
