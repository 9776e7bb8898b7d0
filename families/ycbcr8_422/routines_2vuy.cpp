// Routines of the 8-bit 4:2:2 v family into '2vuy', and their vector twins.
#include "families/ycbcr8_422/routines_impl.h"

namespace varno {
template struct RoutineShard<ycbcr8_422::Scalar, Family::YCbCr8v422, &ycbcr8_422::to2vuy>;
template struct RoutineShard<ycbcr8_422::Vector, Family::YCbCr8v422, &ycbcr8_422::to2vuy>;
}  // namespace varno
