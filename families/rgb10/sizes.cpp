// The family's exported line-buffer size.
#include "decode/sizes.h"
#include "varno/decode.h"

// Hands both kinds of the family, the alpha kind first, to imageBufferSize with the caller's
// hasAlpha and width.
extern "C" VARNO_API uint32_t VarnoRGBA10bfImageBufferSize(int32_t hasAlpha, int32_t width) {
  return varno::imageBufferSize(varno::Kind::RGBA10bf, varno::Kind::RGB10bf, hasAlpha, width);
}
