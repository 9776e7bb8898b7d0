// Routines of RGB8bf, progressive coding, into all 30 destinations, and its
// vector twin into 32.
#include "families/rgb8/routines_impl.h"

namespace varno {
template struct RoutineShard<rgb8::Scalar, Family::RGB8, &rgb8::shard<Kind::RGB8bf, Scan::Progressive>>;
template struct RoutineShard<rgb8::Vector, Family::RGB8, &rgb8::shard<Kind::RGB8bf, Scan::Progressive>>;
}  // namespace varno
