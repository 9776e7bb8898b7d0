// Image-description extensions as the components read them.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace varno {

// Extension types. The stream-format extension is called 'Zavi' but is
// stored under the type value 0x5A77616B.
constexpr platform::OSType kStreamFormatExtension = 0x5A77616B;
constexpr platform::OSType kColourExtension = 0x636F6C72;  // 'colr'
constexpr platform::OSType kFieldExtension = 0x6669656C;   // 'fiel'

// The track's canonical stream format from its 'Zavi' extension. Returns
// sqL's status; *streamFormat is set only when it is 0.
int32_t readStreamFormat(platform::ImageDescriptionHandle desc, uint32_t* streamFormat);

}  // namespace varno
