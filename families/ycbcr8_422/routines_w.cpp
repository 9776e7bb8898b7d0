// Routines of the w kind are not built yet: both pairs answer
// DecodeErrUnsupported until they land.
#include "decode/routine.h"

namespace varno {
const FamilyRoutines kRoutinesYCbCr8w422 = {nullptr, nullptr};
}  // namespace varno
