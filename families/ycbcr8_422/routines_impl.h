// The body of every routine of the family: the row decoder with the pair's
// writer (and, for a vector twin, its group writer). Included only by the
// shard files that instantiate routines.
#pragma once

#include "decode/row_core.h"
#include "decode/vector_rows.h"
#include "families/ycbcr8_422/routines.h"

namespace varno::ycbcr8_422 {

template <int P>
int32_t Scalar<P>::run(const RoutineArgs& a) {
  return decodeRoutine<P, Writer>(a);
}

#if VARNO_VECTOR_TWINS
// '2vuy' keeps the decoded pairs as the line buffer does: groups of four
// pairs are stored as packed.
template <int P>
int32_t Vector<P>::run(const RoutineArgs& a) {
  return decodeTwin<P, Writer, GroupAsLine<4>>(a);
}
#endif

}  // namespace varno::ycbcr8_422
