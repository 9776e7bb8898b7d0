// The exported host-policy and processor tests, over the library's own
// (decode/internal_calls.h).
#include "decode/internal_calls.h"
#include "varno/components.h"

extern "C" {

VARNO_API int32_t suM(void) { return varno::suM(); }
VARNO_API int32_t suX(void) { return varno::suX(); }
VARNO_API int32_t ApplePixelFormatsOnly(void) { return varno::ApplePixelFormatsOnly(); }
VARNO_API int32_t IsMMXAvailable(void) { return varno::IsMMXAvailable(); }

}  // extern "C"
