// Read bounds and line-buffer sizes of every stream kind, in unsigned 32-bit
// arithmetic that wraps as the frame format defines it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "decode/formats.h"

namespace varno {

// Units of a row: pixels, or pixel pairs in the 4:2:2 kinds (an odd width
// codes a whole last pair).
constexpr uint32_t unitsPerRow(Kind k, uint32_t width) {
  return kindInfo(k).model == Model::YCbCr422 ? (width + 1) >> 1 : width;
}

// MaxFrameBytes: every row raw with its mode bit, two bytes per sample of one
// row, and 4; counted from the word where the bitstream starts.
constexpr uint32_t maxFrameBytes(Kind k, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return 0;
  const KindInfo& ki = kindInfo(k);
  const uint32_t u = unitsPerRow(k, width);
  const uint32_t s = ki.samplesPerUnit;
  if (ki.bits == 8) return s * u * height + 2 * s * u + ((height + 7) >> 3) + 4;
  return ((10 * s * u * height + 16 * s * u + height + 7) >> 3) + 4;
}

// LineBufferBytes: what a progressive routine of the kind may use for one row.
constexpr uint32_t lineBufferBytes(Kind k, uint32_t width) {
  const uint32_t half = width >> 1;
  // Room for a 'v210' row of the pairs, in 128-byte steps.
  const uint32_t v210 = ((4 * ((4 * half + 2) / 3)) + 127) & ~uint32_t(127);
  switch (k) {
    case Kind::RGB8bf: case Kind::RGBA8bf:
    case Kind::YCbCr8bv444: case Kind::YCbCrA8bv4444:
    case Kind::YCbCr8bu444: case Kind::YCbCrA8bu4444:
      return 4 * width + 12;
    case Kind::RGB10bf: case Kind::RGBA10bf:
    case Kind::YCbCr10bv444: case Kind::YCbCrA10bv4444:
      return 8 * width + 24;
    case Kind::YCbCr8bv422: return 4 * half + 12;
    case Kind::YCbCrA8bv4224: return 6 * half + 18;
    case Kind::YCbCr8bw422: return 4 * ((width + 1) >> 1) + 12;
    case Kind::YCbCr10bv422: return std::max(8 * half + 24, v210);
    case Kind::YCbCrA10bv4224: return std::max(12 * half + 36, v210);
  }
  return 0;
}

// The line-buffer bytes a progressive routine of kind k may use at `width`
// when its rows keep lineKind's samples (k, or k without alpha for a
// destination that holds none): the size its caller is told to give for the
// frame's stream format (VarnoAnyImageBufferSize), and no more than
// lineKind's size, which such a routine has always kept to (a caller may
// have sized the buffer for the kind without alpha). Both wrap as the sizes
// do, so a routine compares its use, in 64 bits, with this, never with a
// size larger than the caller gave.
constexpr uint32_t lineBufferLimit(Kind k, Kind lineKind, uint32_t width) {
  return std::min(lineBufferBytes(k, width), lineBufferBytes(lineKind, width));
}

// Bytes from the start word that a decode may read: the read bound, plus the
// one row that can run past it before the end-of-row check, plus the reader's
// look-ahead word. Computed in 64 bits from the (wrapped) read bound.
constexpr uint64_t readableSpanBytes(Kind k, uint32_t width, uint32_t height) {
  const uint64_t samples = uint64_t(unitsPerRow(k, width)) * kindInfo(k).samplesPerUnit;
  return uint64_t(maxFrameBytes(k, width, height)) + 4 * (samples / 2) + 8;
}

// The named size operations of each stream kind.
#define VARNO_SIZE_OPS(tag)                                                           \
  constexpr uint32_t tag##MaxFrameBytes(uint32_t width, uint32_t height) {            \
    return maxFrameBytes(Kind::tag, width, height);                                   \
  }                                                                                   \
  constexpr uint32_t tag##LineBufferBytes(uint32_t width) { return lineBufferBytes(Kind::tag, width); }
VARNO_SIZE_OPS(RGB8bf)
VARNO_SIZE_OPS(RGBA8bf)
VARNO_SIZE_OPS(RGB10bf)
VARNO_SIZE_OPS(RGBA10bf)
VARNO_SIZE_OPS(YCbCr8bv444)
VARNO_SIZE_OPS(YCbCrA8bv4444)
VARNO_SIZE_OPS(YCbCr8bu444)
VARNO_SIZE_OPS(YCbCrA8bu4444)
VARNO_SIZE_OPS(YCbCr10bv444)
VARNO_SIZE_OPS(YCbCrA10bv4444)
VARNO_SIZE_OPS(YCbCr8bv422)
VARNO_SIZE_OPS(YCbCrA8bv4224)
VARNO_SIZE_OPS(YCbCr8bw422)
VARNO_SIZE_OPS(YCbCr10bv422)
VARNO_SIZE_OPS(YCbCrA10bv4224)
#undef VARNO_SIZE_OPS

// Second entry points of the read bounds, through which interlaced twins
// reach them; each returns exactly what the function it names returns.
#define VARNO_FORWARDER(name, tag) \
  constexpr uint32_t name(uint32_t width, uint32_t height) { return tag##MaxFrameBytes(width, height); }
VARNO_FORWARDER(RGB10bfVectorMaxFrameBytes, RGB10bf)
VARNO_FORWARDER(RGBA10bfVectorMaxFrameBytes, RGBA10bf)
VARNO_FORWARDER(YCbCr8bv444VectorMaxFrameBytes, YCbCr8bv444)
VARNO_FORWARDER(YCbCrA8bv4444VectorMaxFrameBytes, YCbCrA8bv4444)
VARNO_FORWARDER(YCbCr8bu444VectorMaxFrameBytes, YCbCr8bv444)  // the kind-v bound: same value
VARNO_FORWARDER(YCbCrA8bu4444VectorMaxFrameBytes, YCbCrA8bu4444)
VARNO_FORWARDER(YCbCr10bv444MaxFrameBytesForwarder, YCbCr10bv444)
VARNO_FORWARDER(YCbCrA10bv4444MaxFrameBytesForwarder, YCbCrA10bv4444)
VARNO_FORWARDER(YCbCr8bv422MaxFrameBytesForwarder, YCbCr8bv422)
VARNO_FORWARDER(YCbCrA8bv4224MaxFrameBytesForwarder, YCbCrA8bv4224)
VARNO_FORWARDER(YCbCr10bv422MaxFrameBytesForwarder, YCbCr10bv422)
VARNO_FORWARDER(YCbCrA10bv4224MaxFrameBytesForwarder, YCbCrA10bv4224)
#undef VARNO_FORWARDER

// A family's exported ImageBufferSize: the line-buffer bytes of its kind with
// alpha when bit 0 of hasAlpha is set, else of the kind without; no other bit
// is read and the width is taken as unsigned, with no range test.
constexpr uint32_t imageBufferSize(Kind withAlpha, Kind withoutAlpha, int32_t hasAlpha, int32_t width) {
  return lineBufferBytes((hasAlpha & 1) ? withAlpha : withoutAlpha, uint32_t(width));
}

}  // namespace varno
