// The family decompressor components: each decodes one family's stream
// kinds through that family's decode entry. (The 'w' component has its own
// header: it leaves out features these keep.)
#pragma once

#include "component/descriptor.h"
#include "component/handlers.h"

VARNO_DECLARE_COMPONENT_HANDLERS(RGBA10bfCodec)
VARNO_DECLARE_COMPONENT_HANDLERS(RGBA8bfCodec)
VARNO_DECLARE_COMPONENT_HANDLERS(YCbCrA10bv4444Codec)
VARNO_DECLARE_COMPONENT_HANDLERS(YCbCrA8bv4444Codec)
VARNO_DECLARE_COMPONENT_HANDLERS(YCbCrA10bv4224Codec)
VARNO_DECLARE_COMPONENT_HANDLERS(YCbCrA8bv4224Codec)

namespace varno::component {

extern const ComponentDescriptor kRGBA10bfCodec;        // Qd0
extern const ComponentDescriptor kRGBA8bfCodec;         // Qd1
extern const ComponentDescriptor kYCbCrA10bv4444Codec;  // Qd2
extern const ComponentDescriptor kYCbCrA8bv4444Codec;   // Qd3
extern const ComponentDescriptor kYCbCrA10bv4224Codec;  // Qd4
extern const ComponentDescriptor kYCbCrA8bv4224Codec;   // Qd5

}  // namespace varno::component
