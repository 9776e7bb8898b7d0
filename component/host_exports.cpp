// The exported host-policy and processor tests, over the library's own
// (component/host.h).
#include "component/host.h"
#include "varno/components.h"

extern "C" {

VARNO_API int32_t suM(void) { return varno::suM(); }
VARNO_API int32_t suX(void) { return varno::suX(); }
VARNO_API int32_t ApplePixelFormatsOnly(void) { return varno::ApplePixelFormatsOnly(); }
VARNO_API int32_t IsMMXAvailable(void) { return varno::IsMMXAvailable(); }

}  // extern "C"
