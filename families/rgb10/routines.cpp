// The routine table of the RGB 10-bit family.
#include "families/rgb10/routines.h"

namespace varno {
namespace {
constexpr auto kScalar = routineTable<rgb10::Scalar, Family::RGB10>();
constexpr auto kVector = routineTable<rgb10::Vector, Family::RGB10>();
}  // namespace

const FamilyRoutines kRoutinesRGB10 = {kScalar.data(), kVector.data()};
}  // namespace varno
