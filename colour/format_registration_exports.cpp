// The exported pixel-format registration, over the library's own
// (decode/internal_calls.h).
#include "decode/internal_calls.h"
#include "varno/pixel_format_registration.h"

extern "C" VARNO_API void sqk(void) { varno::sqk(); }
