// The routine table of the RGB 8-bit family.
#include "families/rgb8/routines.h"

namespace varno {
namespace {
constexpr auto kScalar = routineTable<rgb8::Scalar, Family::RGB8>();
constexpr auto kVector = routineTable<rgb8::Vector, Family::RGB8>();
}  // namespace

const FamilyRoutines kRoutinesRGB8 = {kScalar.data(), kVector.data()};
}  // namespace varno
