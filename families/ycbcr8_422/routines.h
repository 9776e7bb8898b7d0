// The decode routines of the 8-bit 4:2:2 v kinds: which pairs are built and
// with which destination writer.
#pragma once

#include <type_traits>

#include "decode/formats.h"
#include "decode/routine.h"
#include "decode/routine_table.h"
#include "colour/writers.h"
#include "varno/pixel_formats.h"

namespace varno::ycbcr8_422 {

constexpr bool to2vuy(const Route& p) {
  return p.kind == Kind::YCbCr8bv422 && p.d().code == kVarnoPixel2vuy;
}

template <int P>
using WriterOf = std::conditional_t<to2vuy(kRoutes[P]), varno::WriterFor<kRoutes[P].kind, kRoutes[P].d().code>, void>;

template <int P>
struct Scalar {
  using Writer = WriterOf<P>;
  static constexpr bool built = !std::is_void_v<Writer>;
  static int32_t run(const RoutineArgs& a);  // routines_impl.h
};

// The vector twins: the scalar routine's writer with a group writer.
template <int P>
struct Vector {
  using Writer = WriterOf<P>;
  static constexpr bool built = kVectorTwinsBuilt && kRoutes[P].twin && !std::is_void_v<Writer>;
  static int32_t run(const RoutineArgs& a);  // routines_impl.h
};

}  // namespace varno::ycbcr8_422
