// The Y'CbCr 8-bit 4:2:2 'w' decompressor component: the one kind, into
// 'yuvu' only, with none of the generic component's host policy, colour
// description or list conditions.
#pragma once

#include "component/descriptor.h"
#include "component/handlers.h"

VARNO_DECLARE_COMPONENT_HANDLERS(YCbCr8bw422Codec)

namespace varno::component {

extern const ComponentDescriptor kYCbCr8bw422Codec;

}  // namespace varno::component
