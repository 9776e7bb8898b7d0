// The routine table of the 8-bit 4:2:2 v family. Routines not built yet are
// null and answer DecodeErrUnsupported.
#include "families/ycbcr8_422/routines.h"

namespace varno {
namespace {
constexpr auto kScalar = routineTable<ycbcr8_422::Scalar, Family::YCbCr8v422>();
constexpr auto kVector = routineTable<ycbcr8_422::Vector, Family::YCbCr8v422>();
}  // namespace

const FamilyRoutines kRoutinesYCbCr8v422 = {kScalar.data(), kVector.data()};
}  // namespace varno
