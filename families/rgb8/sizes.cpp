// The family's exported line-buffer size.
#include "decode/sizes.h"
#include "varno/decode.h"

extern "C" VARNO_API uint32_t VarnoRGBA8bfImageBufferSize(int32_t hasAlpha, int32_t width) {
  const uint32_t w = uint32_t(width);
  return (hasAlpha & 1) ? varno::RGBA8bfLineBufferBytes(w) : varno::RGB8bfLineBufferBytes(w);
}
