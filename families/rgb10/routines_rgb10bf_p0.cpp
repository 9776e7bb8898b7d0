// Routines of RGB10bf, progressive coding, into half of the destinations, with their twins.
#include "families/rgb10/routines_impl.h"

namespace varno {
template struct RoutineShard<rgb10::Scalar, Family::RGB10, &rgb10::shard<Kind::RGB10bf, Scan::Progressive, 0>>;
template struct RoutineShard<rgb10::Vector, Family::RGB10, &rgb10::shard<Kind::RGB10bf, Scan::Progressive, 0>>;
}  // namespace varno
