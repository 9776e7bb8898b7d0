// The families' exported line-buffer sizes, one function per family. Each
// answers for its family's kinds with and without alpha; the sizes
// themselves are decode/sizes.h's.
#include "decode/sizes.h"
#include "varno/decode.h"

extern "C" VARNO_API uint32_t VarnoRGBA8bfImageBufferSize(int32_t hasAlpha, int32_t width) {
  return varno::imageBufferSize(varno::Kind::RGBA8bf, varno::Kind::RGB8bf, hasAlpha, width);
}

extern "C" VARNO_API uint32_t VarnoRGBA10bfImageBufferSize(int32_t hasAlpha, int32_t width) {
  return varno::imageBufferSize(varno::Kind::RGBA10bf, varno::Kind::RGB10bf, hasAlpha, width);
}

// The kind-v sizes, which kind u shares.
extern "C" VARNO_API uint32_t VarnoYCbCrA8bv4444ImageBufferSize(int32_t hasAlpha, int32_t width) {
  return varno::imageBufferSize(varno::Kind::YCbCrA8bv4444, varno::Kind::YCbCr8bv444, hasAlpha, width);
}

extern "C" VARNO_API uint32_t VarnoYCbCrA10bv4444ImageBufferSize(int32_t hasAlpha, int32_t width) {
  return varno::imageBufferSize(varno::Kind::YCbCrA10bv4444, varno::Kind::YCbCr10bv444, hasAlpha, width);
}

extern "C" VARNO_API uint32_t VarnoYCbCrA8bv4224ImageBufferSize(int32_t hasAlpha, int32_t width) {
  return varno::imageBufferSize(varno::Kind::YCbCrA8bv4224, varno::Kind::YCbCr8bv422, hasAlpha, width);
}

// Kind w has no alpha: its first argument is not read.
extern "C" VARNO_API uint32_t VarnoYCbCr8bw422ImageBufferSize(int32_t, int32_t width) {
  return varno::YCbCr8bw422LineBufferBytes(uint32_t(width));
}

extern "C" VARNO_API uint32_t VarnoYCbCrA10bv4224ImageBufferSize(int32_t hasAlpha, int32_t width) {
  return varno::imageBufferSize(varno::Kind::YCbCrA10bv4224, varno::Kind::YCbCr10bv422, hasAlpha, width);
}
