// The body of every routine of the family: the row decoder with the pair's
// writer. Included only by the shard files that instantiate routines.
#pragma once

#include "decode/row_core.h"
#include "families/ycbcr8_422/routines.h"
#include "families/ycbcr8_422/writers.h"

namespace varno::ycbcr8_422 {

template <int P>
int32_t Scalar<P>::run(const RoutineArgs& a) {
  return decodeRoutine<P, Writer>(a);
}

}  // namespace varno::ycbcr8_422
