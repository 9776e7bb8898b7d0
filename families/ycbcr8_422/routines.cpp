// Routines of this family are not built yet: every pair answers
// DecodeErrUnsupported until they land.
#include "decode/routine.h"

namespace varno {
const FamilyRoutines kRoutinesYCbCr8v422 = {nullptr, nullptr};
}  // namespace varno
