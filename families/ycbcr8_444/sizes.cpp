// The family's exported line-buffer size: the kind-v sizes, which kind u
// shares.
#include "decode/sizes.h"
#include "varno/decode.h"

extern "C" VARNO_API uint32_t VarnoYCbCrA8bv4444ImageBufferSize(int32_t hasAlpha, int32_t width) {
  return varno::imageBufferSize(varno::Kind::YCbCrA8bv4444, varno::Kind::YCbCr8bv444, hasAlpha, width);
}
