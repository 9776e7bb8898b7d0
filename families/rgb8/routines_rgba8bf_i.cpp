// Routines of RGBA8bf, interlaced coding, into all 30 destinations.
#include "families/rgb8/routines_impl.h"

namespace varno {
template struct RoutineShard<rgb8::Scalar, Family::RGB8, &rgb8::shard<Kind::RGBA8bf, Scan::Interlaced>>;
}  // namespace varno
