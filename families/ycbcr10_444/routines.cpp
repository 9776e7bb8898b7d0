// Routines of this family are not built yet: every pair answers
// DecodeErrUnsupported until they land.
#include "decode/routine.h"

namespace varno {
const FamilyRoutines kRoutinesYCbCr10_444 = {nullptr, nullptr};
}  // namespace varno
