// The exported pixel-format lookups.
#include "colour/pixel_catalogue.h"

#include "varno/pixel_formats.h"

extern "C" {

// Returns the codec type of the stream family whose progressive or interlaced code equals
// streamFormat, or 0 when no kind matches.
VARNO_API uint32_t sfh(uint32_t streamFormat) { return varno::codecTypeOfStream(streamFormat); }

// Returns 1 only for the bit-field code or a bitmap code whose height is positive; a zero or
// negative height gives 0.
VARNO_API uint32_t sfx(uint32_t pixelFormat, int32_t height) {
  return varno::bitmapBottomUp(pixelFormat, height);
}

// Only depth's low 8 bits count, and masks is read only for the bit-field code at depth 16 or 32.
// A code that matches no rule comes back unchanged.
VARNO_API uint32_t sf9(uint32_t depth, uint32_t pixelFormat, const uint32_t* masks, uint32_t variant) {
  return varno::canonicalDestination(depth, pixelFormat, masks, variant);
}

// Each trait lookup scans the catalogue in order. A code it does not find gets kUnknownTraits, so
// sfs answers 1 and the other lookups answer 0.
VARNO_API uint32_t sfg(uint32_t pixelFormat) { return varno::pixelTraits(pixelFormat).componentBits; }
VARNO_API uint32_t sfA(uint32_t pixelFormat) { return varno::pixelTraits(pixelFormat).rgbBits; }
VARNO_API uint32_t sfb(uint32_t pixelFormat) { return varno::pixelTraits(pixelFormat).ycbcrBits; }
VARNO_API uint32_t sf6(uint32_t pixelFormat) { return varno::pixelTraits(pixelFormat).alpha; }
VARNO_API uint32_t sfs(uint32_t pixelFormat) { return varno::pixelTraits(pixelFormat).samples; }
VARNO_API uint32_t sfR(uint32_t pixelFormat) { return varno::pixelTraits(pixelFormat).chromaStep; }
// Rounded up: a 'v210' group stores six pixels in four 4-byte words, so 16 / 6 rounds up to 3.
VARNO_API uint32_t PixelFormatSize(uint32_t pixelFormat) { return varno::pixelTraits(pixelFormat).bytes; }

}  // extern "C"
