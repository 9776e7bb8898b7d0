// Image-description extensions as the components read them.
#pragma once

#include <cstdint>

#include "decode/formats.h"
#include "platform/platform.h"
#include "varno/image_description.h"

namespace varno {

// Extension types (the stream format's, kStreamFormatExtension, is in
// decode/formats.h beside the codes it holds).
constexpr platform::OSType kColourExtension = 0x636F6C72;  // 'colr'
constexpr platform::OSType kFieldExtension = 0x6669656C;   // 'fiel'

// The track's canonical stream format from its 'Zavi' extension. Returns
// sqL's status; *streamFormat is set only when it is 0.
int32_t readStreamFormat(platform::ImageDescriptionHandle desc, uint32_t* streamFormat);

// The library's own sqL, sqo and GetImageDescriptionVideoStandard, which the
// exported names wrap (description_extensions_exports.cpp); called qualified,
// as decode/internal_calls.h explains.
int32_t sqL(VarnoImageDescriptionHandle desc, VarnoHandle* extension);
int32_t sqo(VarnoImageDescriptionHandle desc, VarnoHandle extension);
int32_t GetImageDescriptionVideoStandard(VarnoImageDescriptionHandle desc);

}  // namespace varno
