// The exported pixel-format registration, over the library's own
// (colour/format_registration.h).
#include "colour/format_registration.h"
#include "varno/pixel_format_registration.h"

extern "C" VARNO_API void sqk(void) { varno::sqk(); }
