// The family's exported line-buffer size.
#include "decode/sizes.h"
#include "varno/decode.h"

extern "C" VARNO_API uint32_t VarnoRGBA8bfImageBufferSize(int32_t hasAlpha, int32_t width) {
  return varno::imageBufferSize(varno::Kind::RGBA8bf, varno::Kind::RGB8bf, hasAlpha, width);
}
