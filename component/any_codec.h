// The generic decompressor component: frames of every stream kind, decoded
// through the generic decode entry.
#pragma once

#include <cstdint>

#include "component/descriptor.h"
#include "component/handlers.h"

VARNO_DECLARE_COMPONENT_HANDLERS(AnyCodec)

namespace varno::component {

extern const ComponentDescriptor kAnyCodec;

// Writes the generic component's destination list for a canonical stream
// format into a 512-byte block, 0-terminated; returns its entries.
uint32_t AnyCodecDestinationList(uint32_t streamFormat, HostMode mode, int32_t highAccuracy,
                                 int32_t crossModelFormats, uint32_t* list);

}  // namespace varno::component
