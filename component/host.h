// Host policy and processor tests: what Open asks of the host application
// and the processor.
#pragma once

#include <cstdint>

namespace varno {

// The library's own host-policy and processor tests, which the exported
// names wrap (host_exports.cpp); called qualified, as
// decode/internal_calls.h explains.
int32_t suM();
int32_t suX();
int32_t ApplePixelFormatsOnly();
int32_t IsMMXAvailable();

}  // namespace varno

namespace varno::component {

// Beyond the exported tests: 1 when the processor executes SSE2, the
// instruction set of the vector decode routines (CPUID leaf 1, EDX bit 26);
// else 0.
int32_t processorExecutesSSE2();

}  // namespace varno::component
