// The body of every routine of the family: the row decoder with the writer
// of the pair's destination. Included only by the shard files.
#pragma once

#include "decode/row_core.h"
#include "families/rgb8/routines.h"
#include "families/rgb8/writers.h"

namespace varno::rgb8 {

template <int P>
int32_t Scalar<P>::run(const RoutineArgs& a) {
  return decodeRoutine<P, rgb::WriterFor<kPairs[P].kind, kPairs[P].d().code>>(a);
}

}  // namespace varno::rgb8
