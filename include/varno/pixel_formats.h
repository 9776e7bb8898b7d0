/* Destination pixel-format codes the decoder writes, and the pixel-format
   lookups. */
#ifndef VARNO_PIXEL_FORMATS_H
#define VARNO_PIXEL_FORMATS_H

#include <stdint.h>
#include "varno/export.h"

/* The classic codes 16, 24 and 32 are plain numbers; the others are
   four-character codes read big-endian ('2vuy' is 0x32767579). */
enum {
  kVarnoPixel16 = 16,
  kVarnoPixel24 = 24,
  kVarnoPixel32 = 32,
  kVarnoPixel24BG = 0x32344247,
  kVarnoPixel2vuy = 0x32767579,
  kVarnoPixelA46L = 0x4134364C,
  kVarnoPixelABGR = 0x41424752,
  kVarnoPixelBGRA = 0x42475241,
  kVarnoPixelF10k = 0x4631306B,
  kVarnoPixelF210 = 0x46323130,
  kVarnoPixelL555 = 0x4C353535,
  kVarnoPixelL565 = 0x4C353635,
  kVarnoPixelL64A = 0x4C363441,
  kVarnoPixelRGBA = 0x52474241,
  kVarnoPixelS10k = 0x5331306B,
  kVarnoPixelS210 = 0x53323130,
  kVarnoPixelUYVY = 0x55595659,
  kVarnoPixelV416 = 0x56343136,
  kVarnoPixelVRGB = 0x56524742,
  kVarnoPixelVUYA = 0x56555941,
  kVarnoPixelY216 = 0x59323136,
  kVarnoPixelb48r = 0x62343872,
  kVarnoPixelb64a = 0x62363461,
  kVarnoPixelr408 = 0x72343038,
  kVarnoPixelr4fl = 0x7234666C,
  kVarnoPixelv210 = 0x76323130,
  kVarnoPixelv216 = 0x76323136,
  kVarnoPixelv408 = 0x76343038,
  kVarnoPixelv410 = 0x76343130,
  kVarnoPixelyuvs = 0x79757673,
  kVarnoPixelyuvu = 0x79757675
};

VARNO_EXTERN_C_BEGIN

/* Codec type ('Vrn1' to 'Vrn7') of a canonical stream format, else 0;
   canonicalise an alternative form with Co first. */
VARNO_API uint32_t sfh(uint32_t streamFormat);

/* 1 when a bitmap description (codes 0, 3, "DIB ", "BGR ", "ABGR" as stored
   bytes) has a positive height, meaning bottom-up rows; else 0. */
VARNO_API uint32_t sfx(uint32_t pixelFormat, int32_t height);

/* The destination code the decode entries accept for a destination
   description: alias codes map onto '2vuy', 'yuvs' or 'yuvu'; 'r210', 'R10k'
   and 32 follow the variant; bitmap codes follow the depth (low 8 bits) and,
   for the bit-field code 3, the three masks red, green, blue (a null masks
   pointer answers 0). 0 when the description names no destination; any
   other code is returned unchanged. */
VARNO_API uint32_t sf9(uint32_t depth, uint32_t pixelFormat, const uint32_t *masks,
                       uint32_t variant);

/* Traits of a pixel-format code; an unknown code answers 0 (sfs: 1). */
VARNO_API uint32_t sfg(uint32_t pixelFormat); /* bits per stored component */
VARNO_API uint32_t sfA(uint32_t pixelFormat); /* bits per component needed as RGB */
VARNO_API uint32_t sfb(uint32_t pixelFormat); /* bits per component needed as Y'CbCr */
VARNO_API uint32_t sf6(uint32_t pixelFormat); /* 1 with an alpha channel */
VARNO_API uint32_t sfs(uint32_t pixelFormat); /* samples per pixel */
VARNO_API uint32_t sfR(uint32_t pixelFormat); /* horizontal chroma subsampling */
VARNO_API uint32_t PixelFormatSize(uint32_t pixelFormat); /* bytes per pixel, rounded up */

VARNO_EXTERN_C_END

#endif
