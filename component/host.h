// What Open asks of the processor beyond the exported tests.
#pragma once

#include <cstdint>

namespace varno::component {

// 1 when the processor executes SSE2, the instruction set of the vector
// decode routines (CPUID leaf 1, EDX bit 26); else 0.
int32_t processorExecutesSSE2();

}  // namespace varno::component
