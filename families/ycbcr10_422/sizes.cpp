// The family's exported line-buffer size.
#include "decode/sizes.h"
#include "varno/decode.h"

// Hands both kinds of the 4:2:2 family, the alpha kind first, to imageBufferSize with the caller's
// hasAlpha and width.
extern "C" VARNO_API uint32_t VarnoYCbCrA10bv4224ImageBufferSize(int32_t hasAlpha, int32_t width) {
  return varno::imageBufferSize(varno::Kind::YCbCrA10bv4224, varno::Kind::YCbCr10bv422, hasAlpha, width);
}
