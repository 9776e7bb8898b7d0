// The pixel-format codes the library knows, with their traits, the codec
// type of each stream family, and the canonical destination of an alias code
// or bitmap description. Constant tables and pure functions; the exported C
// lookups in pixel_catalogue.cpp answer from them.
#pragma once

#include <array>
#include <cstdint>

#include "decode/formats.h"
#include "varno/export.h"
#include "varno/pixel_formats.h"

namespace varno {

// The answers of the trait lookups for one code.
struct PixelTraits {
  uint8_t componentBits;  // sfg: bits per stored component (32: float)
  uint8_t rgbBits;        // sfA: bits per component the content needs as RGB
  uint8_t ycbcrBits;      // sfb: ... as Y'CbCr
  uint8_t alpha;          // sf6: 1 with an alpha channel
  uint8_t samples;        // sfs: samples per pixel
  uint8_t chromaStep;     // sfR: horizontal chroma subsampling
  uint8_t bytes;          // PixelFormatSize: bytes per pixel, rounded up
};

// What every lookup answers for a code it does not know.
inline constexpr PixelTraits kUnknownTraits = {0, 0, 0, 0, 1, 0, 0};

struct CatalogueEntry {
  uint32_t code;
  PixelTraits traits;
};

namespace catalogue_detail {
constexpr PixelTraits kRgb5 = {5, 5, 6, 0, 3, 1, 2};
constexpr PixelTraits kRgb8 = {8, 8, 9, 0, 3, 1, 3};
constexpr PixelTraits kRgba8 = {8, 8, 9, 1, 4, 1, 4};
constexpr PixelTraits kRgb16 = {16, 16, 18, 0, 3, 1, 6};
constexpr PixelTraits kRgba16 = {16, 16, 18, 1, 4, 1, 8};
constexpr PixelTraits kRgb10 = {10, 10, 12, 0, 3, 1, 4};
constexpr PixelTraits kYuv422_8 = {8, 10, 8, 0, 2, 2, 2};
constexpr PixelTraits kYuv422_10 = {10, 12, 10, 0, 2, 2, 3};
constexpr PixelTraits kYuv422_16 = {16, 19, 16, 0, 2, 2, 4};
constexpr PixelTraits kYuv444_10 = {10, 12, 10, 0, 3, 1, 4};
constexpr PixelTraits kYuva444_16 = {16, 19, 16, 1, 4, 1, 8};
constexpr PixelTraits kYuva444_8 = {8, 10, 8, 1, 4, 1, 4};
constexpr PixelTraits kFloat = {32, 32, 32, 1, 4, 1, 16};
// Codes that only one lookup knows; the others answer their default.
constexpr PixelTraits kRgbOnly10 = {0, 10, 0, 0, 1, 0, 0};
constexpr PixelTraits kStoredOnly8 = {8, 0, 0, 0, 1, 0, 0};
}  // namespace catalogue_detail

// Alias codes known by their stored bytes (the value read little-endian
// spells them): "YUV2" holds Y, U, V, 2 at increasing addresses.
inline constexpr uint32_t kStoredYUV2 = 0x32565559, kStoredUYVY = 0x59565955, kStoredUYNV = 0x564E5955,
                          kStoredHDYC = 0x43594448, kStoredY422 = 0x32323459, kStoredYUY2 = 0x32595559,
                          kStoredYUYV = 0x56595559, kStoredVYUY = 0x59555956, kStoredYUNV = 0x564E5559,
                          kStoredV422 = 0x32323456, kStoredDIB = 0x20424944, kStoredBGR = 0x20524742,
                          kStoredABGR = 0x52474241;

inline constexpr std::array<CatalogueEntry, 47> kCatalogue = [] {
  using namespace catalogue_detail;
  return std::array<CatalogueEntry, 47>{{
      {kVarnoPixel16, kRgb5},
      {kVarnoPixelL555, kRgb5},
      {kVarnoPixelL565, kRgb5},
      {kVarnoPixel24, kRgb8},
      {kVarnoPixel24BG, kRgb8},
      {kVarnoPixel32, kRgba8},
      {kVarnoPixelBGRA, kRgba8},
      {kVarnoPixelABGR, kRgba8},
      {kVarnoPixelRGBA, kRgba8},
      {kVarnoPixelVRGB, kRgba8},
      {kVarnoPixelb48r, kRgb16},
      {kVarnoPixelb64a, kRgba16},
      {kVarnoPixelL64A, kRgba16},
      {kVarnoPixelA46L, kRgba16},
      {VARNO_FOURCC('R', '1', '0', 'k'), kRgb10},
      {kVarnoPixelF10k, kRgb10},
      {kVarnoPixelS10k, kRgb10},
      {VARNO_FOURCC('r', '2', '1', '0'), kRgb10},
      {kVarnoPixelF210, kRgb10},
      {kVarnoPixelS210, kRgbOnly10},
      {kVarnoPixel2vuy, kYuv422_8},
      {VARNO_FOURCC('2', 'V', 'u', 'y'), kYuv422_8},
      {kVarnoPixelyuvs, kYuv422_8},
      {kVarnoPixelyuvu, kYuv422_8},
      {VARNO_FOURCC('y', 'u', 'v', '2'), kYuv422_8},
      {kVarnoPixelUYVY, kYuv422_8},
      {kStoredUYVY, kYuv422_8},
      {kStoredUYNV, kYuv422_8},
      {kStoredHDYC, kYuv422_8},
      {kStoredY422, kYuv422_8},
      {kStoredYUV2, kYuv422_8},
      {kStoredYUY2, kYuv422_8},
      {kStoredYUYV, kYuv422_8},
      {kStoredVYUY, kYuv422_8},
      {kStoredYUNV, kYuv422_8},
      {VARNO_FOURCC('u', 'y', 'v', 'y'), kStoredOnly8},
      {kStoredV422, kStoredOnly8},
      {kVarnoPixelv210, kYuv422_10},
      {VARNO_FOURCC('V', '2', '1', '0'), kYuv422_10},
      {kVarnoPixelv216, kYuv422_16},
      {kVarnoPixelY216, kYuv422_16},
      {kVarnoPixelv410, kYuv444_10},
      {kVarnoPixelV416, kYuva444_16},
      {kVarnoPixelv408, kYuva444_8},
      {kVarnoPixelr408, kYuva444_8},
      {kVarnoPixelVUYA, kYuva444_8},
      {kVarnoPixelr4fl, kFloat},
  }};
}();

constexpr const PixelTraits& pixelTraits(uint32_t code) {
  for (const CatalogueEntry& e : kCatalogue)
    if (e.code == code) return e.traits;
  return kUnknownTraits;
}

// The codec type of each stream family.
constexpr uint32_t codecType(Family f) {
  switch (f) {
    case Family::RGB8: return VARNO_FOURCC('V', 'r', 'n', '1');
    case Family::YCbCr8_444: return VARNO_FOURCC('V', 'r', 'n', '2');
    case Family::YCbCr8v422: return VARNO_FOURCC('V', 'r', 'n', '3');
    case Family::YCbCr8w422: return VARNO_FOURCC('V', 'r', 'n', '4');
    case Family::YCbCr10_444: return VARNO_FOURCC('V', 'r', 'n', '5');
    case Family::YCbCr10_422: return VARNO_FOURCC('V', 'r', 'n', '6');
    case Family::RGB10: return VARNO_FOURCC('V', 'r', 'n', '7');
  }
  return 0;
}

// The codec type of a canonical stream format, 0 for any other value.
constexpr uint32_t codecTypeOfStream(uint32_t streamFormat) {
  for (const KindInfo& k : kKinds)
    if (k.progressiveCode == streamFormat || k.interlacedCode == streamFormat) return codecType(k.family);
  return 0;
}

// Bitmap descriptions: their codes stand for a depth (and, for the
// bit-field code, masks) rather than a layout.
inline constexpr uint32_t kBitFieldsCode = 3;
inline constexpr std::array<uint32_t, 4> kBitmapCodes = {0, kStoredDIB, kStoredBGR, kStoredABGR};

constexpr bool isBitmapCode(uint32_t code) {
  for (uint32_t c : kBitmapCodes)
    if (c == code) return true;
  return false;
}

// 1 when a bitmap description's rows run bottom-up (positive height).
constexpr uint32_t bitmapBottomUp(uint32_t code, int32_t height) {
  return (code == kBitFieldsCode || isBitmapCode(code)) && height > 0 ? 1 : 0;
}

struct Alias {
  uint32_t code;
  uint32_t dest;
};

inline constexpr std::array<Alias, 12> kDestAliases = {{
    {kVarnoPixel2vuy, kVarnoPixel2vuy},
    {VARNO_FOURCC('2', 'V', 'u', 'y'), kVarnoPixel2vuy},
    {kStoredYUV2, kVarnoPixel2vuy},
    {kStoredUYVY, kVarnoPixel2vuy},
    {kStoredUYNV, kVarnoPixel2vuy},
    {kStoredHDYC, kVarnoPixel2vuy},
    {kStoredY422, kVarnoPixel2vuy},
    {kStoredYUY2, kVarnoPixelyuvs},
    {kStoredYUYV, kVarnoPixelyuvs},
    {kStoredVYUY, kVarnoPixelyuvs},
    {kStoredYUNV, kVarnoPixelyuvs},
    {VARNO_FOURCC('y', 'u', 'v', '2'), kVarnoPixelyuvu},
}};

// Bit-field masks (red, green, blue) per depth and the destination they
// describe.
struct MaskedFormat {
  uint8_t depth;
  std::array<uint32_t, 3> masks;
  uint32_t dest;
};

inline constexpr std::array<MaskedFormat, 6> kMaskedFormats = {{
    {16, {0x7C00, 0x03E0, 0x001F}, kVarnoPixelL555},
    {16, {0xF800, 0x07E0, 0x001F}, kVarnoPixelL565},
    {32, {0x00FF0000, 0x0000FF00, 0x000000FF}, kVarnoPixelBGRA},
    {32, {0x000000FF, 0x0000FF00, 0x00FF0000}, kVarnoPixelRGBA},
    {32, {0xFF000000, 0x00FF0000, 0x0000FF00}, kVarnoPixelABGR},
    {32, {0x0000FF00, 0x00FF0000, 0xFF000000}, kVarnoPixel32},
}};

// The destination code the decode entries accept for a destination
// description: an alias code, a variant of 'r210', 'R10k' or 32, or a
// bitmap description by depth (low 8 bits) and masks. masks is read only
// for the bit-field code at depth 16 or 32; a null pointer then answers 0.
constexpr uint32_t canonicalDestination(uint32_t depthArg, uint32_t code, const uint32_t* masks,
                                        uint32_t variant) {
  const uint32_t depth = depthArg & 0xFF;
  for (const Alias& a : kDestAliases)
    if (a.code == code) return a.dest;
  if (code == VARNO_FOURCC('r', '2', '1', '0')) return variant == 1 ? kVarnoPixelF210 : kVarnoPixelS210;
  if (code == VARNO_FOURCC('R', '1', '0', 'k')) return variant == 2 ? kVarnoPixelS10k : kVarnoPixelF10k;
  if (code == kVarnoPixel32) return variant == 2 ? kVarnoPixelVRGB : kVarnoPixel32;
  if (isBitmapCode(code)) {
    switch (depth) {
      case 16: return kVarnoPixelL555;
      case 24: return kVarnoPixel24BG;
      case 32: return kVarnoPixelBGRA;
      default: return 0;
    }
  }
  if (code == kBitFieldsCode) {
    if (depth != 16 && depth != 32) return 0;
    if (!masks) return 0;
    for (const MaskedFormat& m : kMaskedFormats)
      if (m.depth == depth && m.masks[0] == masks[0] && m.masks[1] == masks[1] && m.masks[2] == masks[2])
        return m.dest;
    return 0;
  }
  return code;
}

// The catalogue agrees with the destination table where both state a fact:
// the alpha slot, RGB or Y'CbCr components and the bytes per pixel.
namespace catalogue_detail {
constexpr bool agreesWithDests() {
  for (const DestInfo& d : kDests) {
    const PixelTraits& t = pixelTraits(d.code);
    if (t.alpha != d.alphaSlot) return false;
    if (t.componentBits && t.componentBits != (d.rgb ? t.rgbBits : t.ycbcrBits)) return false;
    // Bytes per pixel, rounded up: six pixels hold whole 'v210' groups.
    if (t.bytes && t.bytes != (storedRowBytes(d, 6) + 5) / 6) return false;
    if (t.samples != 1 && t.samples != (d.alphaSlot ? 4 : d.rowSize == RowSize::Pixels ? 3 : 2))
      return false;
  }
  return true;
}
// Every code appears once, and each alias names a destination.
constexpr bool unique() {
  for (size_t i = 0; i < kCatalogue.size(); ++i)
    for (size_t j = i + 1; j < kCatalogue.size(); ++j)
      if (kCatalogue[i].code == kCatalogue[j].code) return false;
  for (const Alias& a : kDestAliases)
    if (destIndex(a.dest) < 0) return false;
  for (const MaskedFormat& m : kMaskedFormats)
    if (destIndex(m.dest) < 0) return false;
  return true;
}
}  // namespace catalogue_detail
static_assert(catalogue_detail::agreesWithDests(), "catalogue and destinations disagree");
static_assert(catalogue_detail::unique(), "a code is listed twice, or an alias names no destination");

}  // namespace varno
