/* Destination pixel-format codes the decoder writes. */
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

#endif
