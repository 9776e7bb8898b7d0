// The body of every routine of the family: the row decoder with the writer
// of the pair's destination. Included only by the shard files.
#pragma once

#include "decode/row_core.h"
#include "families/rgb8/routines.h"
#include "colour/group_writers.h"
#include "colour/writers.h"

namespace varno::rgb8 {

template <int P>
using Writer = WriterFor<kRoutes[P].kind, kRoutes[P].d().code>;

template <int P>
int32_t Scalar<P>::run(const RoutineArgs& a) {
  return decodeRoutine<P, Writer<P>>(a);
}

#if VARNO_VECTOR_TWINS
template <int P>
int32_t Vector<P>::run(const RoutineArgs& a) {
  static_assert(kRoutes[P].d().code == kVarnoPixel32, "the family's twins write 32");
  return decodeTwin<P, Writer<P>, GroupWriterFor<kRoutes[P].kind, kVarnoPixel32>>(a);
}
#endif

}  // namespace varno::rgb8
