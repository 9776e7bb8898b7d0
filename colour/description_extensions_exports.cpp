// The exported stream-format extension calls and video-standard reading,
// over the library's own (colour/description_extensions.h).
#include "colour/description_extensions.h"
#include "varno/image_description.h"

extern "C" {

VARNO_API int32_t sqL(VarnoImageDescriptionHandle desc, VarnoHandle* extension) {
  return varno::sqL(desc, extension);
}

VARNO_API int32_t sqo(VarnoImageDescriptionHandle desc, VarnoHandle extension) {
  return varno::sqo(desc, extension);
}

VARNO_API int32_t GetImageDescriptionVideoStandard(VarnoImageDescriptionHandle desc) {
  return varno::GetImageDescriptionVideoStandard(desc);
}

}  // extern "C"
