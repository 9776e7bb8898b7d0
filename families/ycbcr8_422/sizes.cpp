// The exported line-buffer sizes of the v kinds and of kind w.
#include "decode/sizes.h"
#include "varno/decode.h"

extern "C" VARNO_API uint32_t VarnoYCbCrA8bv4224ImageBufferSize(int32_t hasAlpha, int32_t width) {
  return varno::imageBufferSize(varno::Kind::YCbCrA8bv4224, varno::Kind::YCbCr8bv422, hasAlpha, width);
}

// Kind w has no alpha: its first argument is not read.
extern "C" VARNO_API uint32_t VarnoYCbCr8bw422ImageBufferSize(int32_t, int32_t width) {
  return varno::YCbCr8bw422LineBufferBytes(uint32_t(width));
}
