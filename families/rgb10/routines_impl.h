// The body of every routine of the family: the row decoder with the writer
// of the pair's destination, and for a twin the group writer of its
// destination. Included only by the shard files.
#pragma once

#include <type_traits>

#include "decode/row_core.h"
#include "families/rgb10/groups.h"
#include "families/rgb10/routines.h"
#include "families/rgb8/writers.h"

namespace varno::rgb10 {

template <int P>
using Writer = rgb::WriterFor<kPairs[P].kind, kPairs[P].d().code>;

template <int P>
int32_t Scalar<P>::run(const RoutineArgs& a) {
  return decodeRoutine<P, Writer<P>>(a);
}

#if VARNO_VECTOR_TWINS
template <int P>
int32_t Vector<P>::run(const RoutineArgs& a) {
  return decodeTwin<P, Writer<P>, GroupWriter<kPairs[P].kind, kPairs[P].d().code>>(a);
}
#endif

}  // namespace varno::rgb10
