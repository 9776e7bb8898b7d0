// The RGB 10-bit family: worked bytes of every destination, the conversions
// and stores its writers compose.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "decode/dispatch.h"
#include "families/rgb8/writers.h"

namespace varno {
namespace {

constexpr FamilyRange kFamily = familyRange(Family::RGB10);

// One decoded pixel; a is ignored for RGB10bf.
struct Px {
  uint32_t r, g, b, a;
};

using Bytes = std::vector<uint8_t>;

Bytes le16(std::initializer_list<uint32_t> v) {
  Bytes out;
  for (uint32_t x : v) out.insert(out.end(), {uint8_t(x), uint8_t(x >> 8)});
  return out;
}
Bytes le32(std::initializer_list<uint32_t> v) {
  Bytes out;
  for (uint32_t x : v) out.insert(out.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)});
  return out;
}
// 'r4fl' floats given by their bits.
Bytes floatBits(std::initializer_list<uint32_t> v) { return le32(v); }
// One 'v210' word of three 10-bit fields, low field first.
uint32_t v210(uint32_t f0, uint32_t f1 = 0, uint32_t f2 = 0) { return f0 | f1 << 10 | f2 << 20; }

// A row of pixels of one stream kind into one destination, and the bytes the
// row must hold. Pixels are as decoded; the alpha of RGBA10bf counts only
// where the destination has an alpha slot.
struct ValueCase {
  Kind kind;
  uint32_t dest;
  uint32_t videoStandard;
  uint32_t opaqueAlpha;
  std::vector<Px> pixels;
  Bytes bytes;
};

constexpr Kind K3 = Kind::RGB10bf, K4 = Kind::RGBA10bf;
constexpr Px kWhite{1023, 1023, 1023, 0}, kBlack{0, 0, 0, 0}, kGrey{512, 512, 512, 0};
constexpr Px kRed{1023, 0, 0, 0}, kBlue{0, 0, 1023, 0};
Px withAlpha(Px p, uint32_t a) { return {p.r, p.g, p.b, a}; }

const std::vector<ValueCase>& valueCases() {
  static const std::vector<ValueCase> cases = {
      // 16 bits per channel: v << 6, alpha fill 0xFFC0 or 0.
      {K3, kVarnoPixelb64a, 0, 1, {kWhite}, {0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0}},
      {K3, kVarnoPixelL64A, 0, 1, {kWhite}, {0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF}},
      {K3, kVarnoPixelA46L, 0, 1, {kWhite}, {0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF}},
      {K3, kVarnoPixelb48r, 0, 1, {kWhite}, {0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0}},
      {K3, kVarnoPixelb64a, 0, 1, {{1, 2, 3, 0}}, {0xFF, 0xC0, 0x00, 0x40, 0x00, 0x80, 0x00, 0xC0}},
      {K3, kVarnoPixelL64A, 0, 1, {{1, 2, 3, 0}}, {0xC0, 0xFF, 0x40, 0x00, 0x80, 0x00, 0xC0, 0x00}},
      {K3, kVarnoPixelA46L, 0, 1, {{1, 2, 3, 0}}, {0xC0, 0x00, 0x80, 0x00, 0x40, 0x00, 0xC0, 0xFF}},
      {K3, kVarnoPixelb48r, 0, 1, {{1, 2, 3, 0}}, {0x00, 0x40, 0x00, 0x80, 0x00, 0xC0}},
      {K3, kVarnoPixelb64a, 0, 0, {{1, 2, 3, 0}}, {0x00, 0x00, 0x00, 0x40, 0x00, 0x80, 0x00, 0xC0}},
      {K3, kVarnoPixelL64A, 0, 256, {{1, 2, 3, 0}}, {0x00, 0x00, 0x40, 0x00, 0x80, 0x00, 0xC0, 0x00}},
      {K3, kVarnoPixelA46L, 0, 0, {{1, 2, 3, 0}}, {0xC0, 0x00, 0x80, 0x00, 0x40, 0x00, 0x00, 0x00}},
      {K4, kVarnoPixelb64a, 0, 1, {{1, 2, 3, 4}}, {0x01, 0x00, 0x00, 0x40, 0x00, 0x80, 0x00, 0xC0}},
      {K4, kVarnoPixelL64A, 0, 1, {{1, 2, 3, 4}}, {0x00, 0x01, 0x40, 0x00, 0x80, 0x00, 0xC0, 0x00}},
      {K4, kVarnoPixelA46L, 0, 1, {{1, 2, 3, 4}}, {0xC0, 0x00, 0x80, 0x00, 0x40, 0x00, 0x00, 0x01}},
      {K4, kVarnoPixelb48r, 0, 1, {{1, 2, 3, 4}}, {0x00, 0x40, 0x00, 0x80, 0x00, 0xC0}},

      // Packed 10-bit RGB, big-endian words; the studio formats scale to 64..940.
      {K3, kVarnoPixelF10k, 0, 1, {kWhite}, {0xFF, 0xFF, 0xFF, 0xFC}},
      {K3, kVarnoPixelF210, 0, 1, {kWhite}, {0x3F, 0xFF, 0xFF, 0xFF}},
      {K4, kVarnoPixelS10k, 0, 1, {withAlpha(kWhite, 5)}, {0xEB, 0x3A, 0xCE, 0xB0}},
      {K3, kVarnoPixelS210, 0, 1, {kWhite}, {0x3A, 0xCE, 0xB3, 0xAC}},
      {K4, kVarnoPixelF10k, 0, 1, {withAlpha(kBlack, 1023)}, {0x00, 0x00, 0x00, 0x00}},
      {K3, kVarnoPixelF210, 0, 1, {kBlack}, {0x00, 0x00, 0x00, 0x00}},
      {K3, kVarnoPixelS10k, 0, 1, {kBlack}, {0x10, 0x04, 0x01, 0x00}},
      {K4, kVarnoPixelS210, 0, 1, {withAlpha(kBlack, 700)}, {0x04, 0x01, 0x00, 0x40}},
      {K3, kVarnoPixelF10k, 0, 1, {kGrey}, {0x80, 0x20, 0x08, 0x00}},
      {K3, kVarnoPixelS10k, 0, 1, {kGrey}, {0x7D, 0x9F, 0x67, 0xD8}},
      {K3, kVarnoPixelF10k, 0, 1, {{1023, 512, 0, 0}}, {0xFF, 0xE0, 0x00, 0x00}},
      {K3, kVarnoPixelS210, 0, 1, {{1023, 512, 0, 0}}, {0x3A, 0xC7, 0xD8, 0x40}},
      {K3, kVarnoPixelF10k, 0, 1, {{1023, 0, 512, 0}}, {0xFF, 0xC0, 0x08, 0x00}},
      {K4, kVarnoPixelF210, 0, 1, {{1023, 0, 512, 3}}, {0x3F, 0xF0, 0x02, 0x00}},

      // 8 bits per channel: v >> 2; 'VRGB' colour in 16..235, its alpha full range.
      {K3, kVarnoPixel32, 0, 1, {{1023, 512, 3, 0}}, {0xFF, 0xFF, 0x80, 0x00}},
      {K3, kVarnoPixelABGR, 0, 1, {{1023, 512, 3, 0}}, {0xFF, 0x00, 0x80, 0xFF}},
      {K3, kVarnoPixelRGBA, 0, 1, {{1023, 512, 3, 0}}, {0xFF, 0x80, 0x00, 0xFF}},
      {K3, kVarnoPixelBGRA, 0, 1, {{1023, 512, 3, 0}}, {0x00, 0x80, 0xFF, 0xFF}},
      {K3, kVarnoPixel24, 0, 1, {{1023, 512, 3, 0}}, {0xFF, 0x80, 0x00}},
      {K3, kVarnoPixel24BG, 0, 1, {{1023, 512, 3, 0}}, {0x00, 0x80, 0xFF}},
      {K3, kVarnoPixelVRGB, 0, 1, {{1023, 512, 3, 0}}, {0xFF, 0xEB, 0x7E, 0x11}},
      {K3, kVarnoPixel32, 0, 0, {{1023, 512, 3, 0}}, {0x00, 0xFF, 0x80, 0x00}},
      {K3, kVarnoPixelRGBA, 0, 256, {{1023, 512, 3, 0}}, {0xFF, 0x80, 0x00, 0x00}},
      {K3, kVarnoPixelVRGB, 0, 255, {{1023, 512, 3, 0}}, {0xFF, 0xEB, 0x7E, 0x11}},
      {K3, kVarnoPixelBGRA, 0, 2, {{1023, 512, 3, 0}}, {0x00, 0x80, 0xFF, 0xFF}},
      {K4, kVarnoPixel32, 0, 1, {{1023, 512, 3, 700}}, {0xAF, 0xFF, 0x80, 0x00}},
      {K4, kVarnoPixelABGR, 0, 1, {{1023, 512, 3, 700}}, {0xAF, 0x00, 0x80, 0xFF}},
      {K4, kVarnoPixelRGBA, 0, 1, {{1023, 512, 3, 700}}, {0xFF, 0x80, 0x00, 0xAF}},
      {K4, kVarnoPixelBGRA, 0, 1, {{1023, 512, 3, 700}}, {0x00, 0x80, 0xFF, 0xAF}},
      {K4, kVarnoPixel24, 0, 1, {{1023, 512, 3, 700}}, {0xFF, 0x80, 0x00}},
      {K4, kVarnoPixel24BG, 0, 1, {{1023, 512, 3, 700}}, {0x00, 0x80, 0xFF}},
      {K4, kVarnoPixelVRGB, 0, 1, {{1023, 512, 3, 700}}, {0xAF, 0xEB, 0x7E, 0x11}},
      {K3, kVarnoPixelVRGB, 0, 1, {{675, 1016, 1, 0}, {0, 1023, 0, 0}},
       {0xFF, 0xA0, 0xE9, 0x10, 0xFF, 0x10, 0xEB, 0x10}},
      {K3, kVarnoPixel24, 0, 1, {{1020, 1021, 1022, 0}, {1023, 0, 3, 0}}, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},

      // 16 bits per pixel: the top 5 bits (6 for the green of 'L565').
      {K3, kVarnoPixel16, 0, 1, {kWhite}, {0x7F, 0xFF}},
      {K3, kVarnoPixelL555, 0, 1, {kWhite}, {0xFF, 0x7F}},
      {K3, kVarnoPixelL565, 0, 1, {kWhite}, {0xFF, 0xFF}},
      {K4, kVarnoPixel16, 0, 1, {withAlpha(kRed, 9)}, {0x7C, 0x00}},
      {K3, kVarnoPixelL555, 0, 1, {kRed}, {0x00, 0x7C}},
      {K4, kVarnoPixelL565, 0, 1, {withAlpha(kRed, 1000)}, {0x00, 0xF8}},
      {K3, kVarnoPixel16, 0, 1, {kGrey}, {0x42, 0x10}},
      {K3, kVarnoPixelL555, 0, 1, {kGrey}, {0x10, 0x42}},
      {K3, kVarnoPixelL565, 0, 1, {kGrey}, {0x10, 0x84}},
      {K3, kVarnoPixel16, 0, 1, {{31, 31, 31, 0}}, {0x00, 0x00}},
      {K3, kVarnoPixelL565, 0, 1, {{31, 31, 31, 0}}, {0x20, 0x00}},
      {K3, kVarnoPixel16, 0, 1, {{32, 16, 32, 0}}, {0x04, 0x01}},
      {K3, kVarnoPixelL555, 0, 1, {{32, 16, 32, 0}}, {0x01, 0x04}},
      {K3, kVarnoPixelL565, 0, 1, {{32, 16, 32, 0}}, {0x21, 0x08}},

      // 4:4:4 Y'CbCr: red under BT.709 (1), BT.601 (0, 4 and any other) and SMPTE 240M (2).
      {K3, kVarnoPixelv408, 1, 1, {kRed}, {0x67, 0x3E, 0xF0, 0xEB}},
      {K3, kVarnoPixelVUYA, 1, 1, {kRed}, {0xF0, 0x67, 0x3E, 0xEB}},
      {K3, kVarnoPixelr408, 1, 1, {kRed}, {0xFF, 0x2E, 0x67, 0xF0}},
      {K3, kVarnoPixelv410, 1, 1, {kRed}, le32({0xF00FA668})},
      {K3, kVarnoPixelV416, 1, 1, {kRed}, le16({0xF000, 0x6660, 0x3E80, 0xEB00})},
      {K3, kVarnoPixelv408, 0, 1, {kRed}, {0x5B, 0x51, 0xF0, 0xEB}},
      {K3, kVarnoPixelv408, 4, 1, {kRed}, {0x5B, 0x51, 0xF0, 0xEB}},
      {K3, kVarnoPixelv408, 5, 1, {kRed}, {0x5B, 0x51, 0xF0, 0xEB}},
      {K3, kVarnoPixelv408, 0xFFFFFFFF, 1, {kRed}, {0x5B, 0x51, 0xF0, 0xEB}},
      {K4, kVarnoPixelv410, 0, 1, {withAlpha(kRed, 77)}, le32({0xF01455A8})},
      {K3, kVarnoPixelV416, 3, 1, {kRed}, le16({0xF000, 0x5A40, 0x5170, 0xEB00})},
      {K3, kVarnoPixelv408, 2, 1, {kRed}, {0x66, 0x3E, 0xF0, 0xEB}},
      {K3, kVarnoPixelv410, 2, 1, {kRed}, le32({0xF00F9660})},
      {K3, kVarnoPixelv408, 1, 1, {{100, 600, 900, 0}}, {0xAE, 0x7E, 0x46, 0xEB}},
      {K3, kVarnoPixelv410, 1, 1, {{100, 600, 900, 0}}, le32({0x469F9AD8})},
      {K3, kVarnoPixelV416, 1, 1, {{100, 600, 900, 0}}, le16({0x4650, 0xAD60, 0x7E50, 0xEB00})},
      {K3, kVarnoPixelv408, 0, 1, {{100, 600, 900, 0}}, {0xB3, 0x78, 0x44, 0xEB}},
      {K3, kVarnoPixelv410, 0, 1, {{100, 600, 900, 0}}, le32({0x441DFB34})},
      // Black, white and mid grey: luma at each scale, chroma exactly centred.
      {K3, kVarnoPixelv408, 0, 1, {kBlack, kWhite, kGrey}, {0x80, 0x10, 0x80, 0xEB, 0x80, 0xEB, 0x80, 0xEB,
                                                            0x80, 0x7E, 0x80, 0xEB}},
      {K3, kVarnoPixelr408, 2, 1, {kBlack, kWhite, kGrey}, {0xFF, 0x00, 0x80, 0x80, 0xFF, 0xDB, 0x80, 0x80,
                                                            0xFF, 0x6E, 0x80, 0x80}},
      {K3, kVarnoPixelv410, 1, 1, {kBlack, kWhite}, le32({0x80040800, 0x803AC800})},
      {K3, kVarnoPixelV416, 0, 1, {kBlack, kWhite, kGrey},
       le16({0x8000, 0x8000, 0x1000, 0xEB00, 0x8000, 0x8000, 0xEB00, 0xEB00, 0x8000, 0x8000, 0x7DA0, 0xEB00})},
      // Alpha: the fill by the low byte of opaqueAlpha, a stream alpha in video or full range.
      {K3, kVarnoPixelv408, 0, 0, {kBlack}, {0x80, 0x10, 0x80, 0x10}},
      {K3, kVarnoPixelVUYA, 0, 0x100, {kBlack}, {0x80, 0x80, 0x10, 0x10}},
      {K3, kVarnoPixelVUYA, 0, 2, {kBlack}, {0x80, 0x80, 0x10, 0xEB}},
      {K3, kVarnoPixelV416, 0, 0, {kBlack}, le16({0x8000, 0x8000, 0x1000, 0x1000})},
      {K3, kVarnoPixelr408, 0, 0, {kBlack}, {0x00, 0x00, 0x80, 0x80}},
      {K4, kVarnoPixelv408, 0, 1,
       {withAlpha(kBlack, 0), withAlpha(kBlack, 2), withAlpha(kBlack, 3), withAlpha(kBlack, 512),
        withAlpha(kBlack, 1023)},
       {0x80, 0x10, 0x80, 16, 0x80, 0x10, 0x80, 16, 0x80, 0x10, 0x80, 17, 0x80, 0x10, 0x80, 126, 0x80, 0x10, 0x80,
        235}},
      {K4, kVarnoPixelVUYA, 0, 1, {withAlpha(kBlack, 3), withAlpha(kBlack, 512)},
       {0x80, 0x80, 0x10, 17, 0x80, 0x80, 0x10, 126}},
      {K4, kVarnoPixelV416, 0, 1,
       {withAlpha(kBlack, 0), withAlpha(kBlack, 2), withAlpha(kBlack, 3), withAlpha(kBlack, 512),
        withAlpha(kBlack, 1023)},
       le16({0x8000, 0x8000, 0x1000, 0x1000, 0x8000, 0x8000, 0x1000, 0x1070, 0x8000, 0x8000, 0x1000, 0x10A0,
             0x8000, 0x8000, 0x1000, 0x7DA0, 0x8000, 0x8000, 0x1000, 0xEB00})},
      {K4, kVarnoPixelr408, 0, 1,
       {withAlpha(kBlack, 0), withAlpha(kBlack, 2), withAlpha(kBlack, 3), withAlpha(kBlack, 512),
        withAlpha(kBlack, 1023)},
       {0, 0, 0x80, 0x80, 0, 0, 0x80, 0x80, 0, 0, 0x80, 0x80, 128, 0, 0x80, 0x80, 255, 0, 0x80, 0x80}},

      // 'r4fl': Y'CbCr at scale 3504 over 4095.0, alpha over 1023.0.
      {K3, kVarnoPixelr4fl, 1, 1, {kRed}, floatBits({0x3F800000, 0x3E3A0BA1, 0x3ECCCCCD, 0x3F700F01})},
      {K3, kVarnoPixelr4fl, 0, 1, {kBlack, kWhite},
       floatBits({0x3F800000, 0, 0x3F000801, 0x3F000801, 0x3F800000, 0x3F5B0DB1, 0x3F000801, 0x3F000801})},
      {K3, kVarnoPixelr4fl, 0xFFFFFFFF, 0, {kBlack}, floatBits({0, 0, 0x3F000801, 0x3F000801})},
      {K3, kVarnoPixelr4fl, 2, 0x100, {kWhite}, floatBits({0, 0x3F5B0DB1, 0x3F000801, 0x3F000801})},
      {K3, kVarnoPixelr4fl, 2, 2, {kBlack}, floatBits({0x3F800000, 0, 0x3F000801, 0x3F000801})},
      {K4, kVarnoPixelr4fl, 1, 1,
       {withAlpha(kBlack, 0), withAlpha(kBlack, 1), withAlpha(kBlack, 512), withAlpha(kBlack, 1023)},
       floatBits({0, 0, 0x3F000801, 0x3F000801, 0x3A802008, 0, 0x3F000801, 0x3F000801, 0x3F002008, 0,
                  0x3F000801, 0x3F000801, 0x3F800000, 0, 0x3F000801, 0x3F000801})},

      // 4:2:2: one pair per two pixels, chroma 1-2-1 filtered at the conversion's precision.
      {K3, kVarnoPixel2vuy, 3, 1, {kBlack}, {0x80, 0x10, 0x80, 0x10}},
      {K3, kVarnoPixelyuvs, 1, 1, {kBlack}, {0x10, 0x80, 0x10, 0x80}},
      {K4, kVarnoPixelUYVY, 2, 1, {withAlpha(kBlack, 33)}, {0x10, 0x80, 0x10, 0x80}},
      {K3, kVarnoPixelv216, 0, 1, {kBlack}, le16({0x8000, 0x1000, 0x8000, 0x1000})},
      {K3, kVarnoPixelY216, 0, 1, {kBlack}, le16({0x2000, 0x0400, 0x2000, 0x0400})},
      {K3, kVarnoPixel2vuy, 0, 1, {kWhite}, {0x80, 0xEB, 0x80, 0xEB}},
      {K3, kVarnoPixelv216, 1, 1, {kWhite}, le16({0x8000, 0xEB00, 0x8000, 0xEB00})},
      {K3, kVarnoPixelY216, 2, 1, {kWhite}, le16({0x2000, 0x3AC0, 0x2000, 0x3AC0})},
      {K3, kVarnoPixel2vuy, 0, 1, {kGrey}, {0x80, 0x7E, 0x80, 0x7E}},
      {K3, kVarnoPixelv216, 0, 1, {kGrey}, le16({0x8000, 0x7DA0, 0x8000, 0x7DA0})},
      {K3, kVarnoPixelY216, 0, 1, {kGrey}, le16({0x2000, 0x1F68, 0x2000, 0x1F68})},
      {K3, kVarnoPixel2vuy, 1, 1, {kRed, kBlack}, {0x6D, 0x3E, 0xD4, 0x10}},
      {K3, kVarnoPixelyuvs, 1, 1, {kRed, kBlack}, {0x3E, 0x6D, 0x10, 0xD4}},
      {K3, kVarnoPixelUYVY, 1, 1, {kRed, kBlack}, {0x3E, 0xD4, 0x10, 0x6D}},
      {K3, kVarnoPixelv216, 1, 1, {kRed, kBlack}, le16({0x6CD0, 0x3E80, 0xD400, 0x1000})},
      {K4, kVarnoPixelY216, 1, 1, {withAlpha(kRed, 1), withAlpha(kBlack, 1000)},
       le16({0x1B34, 0x0FA0, 0x3500, 0x0400})},
      {K3, kVarnoPixel2vuy, 0, 1, {kRed, kBlack}, {0x64, 0x51, 0xD4, 0x10}},
      {K3, kVarnoPixel2vuy, 3, 1, {kRed, kBlack}, {0x64, 0x51, 0xD4, 0x10}},
      {K3, kVarnoPixelv216, 4, 1, {kRed, kBlack}, le16({0x63B0, 0x5170, 0xD400, 0x1000})},
      {K3, kVarnoPixel2vuy, 2, 1, {kRed, kBlack}, {0x6D, 0x3E, 0xD4, 0x10}},
      {K3, kVarnoPixelv216, 2, 1, {kRed, kBlack}, le16({0x6C80, 0x3E60, 0xD400, 0x1000})},
      // An odd width repeats the last pixel as the last pair's odd pixel.
      {K3, kVarnoPixel2vuy, 2, 1, {kBlue, kBlue, kRed}, {0xF0, 0x23, 0x74, 0x23, 0x89, 0x3E, 0xD1, 0x3E}},
      {K3, kVarnoPixelUYVY, 2, 1, {kBlue, kBlue, kRed}, {0x23, 0x74, 0x23, 0xF0, 0x3E, 0xD1, 0x3E, 0x89}},
      {K3, kVarnoPixelv216, 2, 1, {kBlue, kBlue, kRed},
       le16({0xF000, 0x2300, 0x73B0, 0x2300, 0x8880, 0x3E60, 0xD0F0, 0x3E60})},
      {K3, kVarnoPixel2vuy, 1, 1, {{100, 600, 900, 0}, {900, 600, 100, 0}, {0, 1023, 0, 0}, {1023, 1023, 0, 0}},
       {0x93, 0x7E, 0x5E, 0x97, 0x29, 0xAE, 0x59, 0xDC}},
      {K3, kVarnoPixelyuvs, 1, 1, {{100, 600, 900, 0}, {900, 600, 100, 0}, {0, 1023, 0, 0}, {1023, 1023, 0, 0}},
       {0x7E, 0x93, 0x97, 0x5E, 0xAE, 0x29, 0xDC, 0x59}},
      {K3, kVarnoPixelv216, 1, 1, {{100, 600, 900, 0}, {900, 600, 100, 0}, {0, 1023, 0, 0}, {1023, 1023, 0, 0}},
       le16({0x9280, 0x7E50, 0x5E30, 0x9660, 0x2940, 0xACC0, 0x5930, 0xDB40})},

      // 'v210': six pixels per four words; a partial last group ends with the word begun.
      {K3, kVarnoPixelv210, 0, 1, {kBlack}, le32({v210(512, 64, 512), v210(64)})},
      {K4, kVarnoPixelv210, 2, 1, {withAlpha(kWhite, 0)}, le32({v210(512, 940, 512), v210(940)})},
      {K3, kVarnoPixelv210, 1, 1, {kRed, kBlack}, le32({v210(436, 250, 848), v210(64)})},
      {K3, kVarnoPixelv210, 0, 1, {kRed, kBlack}, le32({v210(400, 325, 848), v210(64)})},
      {K3, kVarnoPixelv210, 2, 1, {kBlue, kBlue, kRed},
       le32({v210(960, 140, 463), v210(140, 546, 249), v210(836, 249)})},
      {K3, kVarnoPixelv210, 0, 1, {kGrey, kGrey, kGrey, kGrey, kGrey, kGrey},
       le32({v210(512, 502, 512), v210(502, 512, 502), v210(512, 502, 512), v210(502, 512, 502)})},
  };
  return cases;
}

std::string describe(const ValueCase& c) {
  const int pair = pairIndex(c.dest, kindInfo(c.kind).progressiveCode);
  return std::string(pair >= 0 ? kRoutineNames[pair].c_str() : "?") + " vs " + std::to_string(c.videoStandard) +
         " opaque " + std::to_string(c.opaqueAlpha);
}

// The bytes the writer of (K, Code) stores for a row of pixels.
template <Kind K, uint32_t Code>
Bytes writeRow(const std::vector<Px>& px, uint32_t videoStandard, uint32_t opaqueAlpha) {
  using W = rgb::WriterFor<K, Code>;
  RoutineArgs a{};
  a.videoStandard = int32_t(videoStandard);
  a.opaqueAlpha = opaqueAlpha;
  const typename W::Context ctx = W::context(a);
  Bytes out(size_t(storedRowBytes(destOf(Code), int64_t(px.size()))), 0);
  W w(out.data(), ctx);
  for (const Px& p : px) w.put(PixelRGB{int32_t(p.r), int32_t(p.g), int32_t(p.b), int32_t(p.a)});
  w.finish();
  return out;
}

using WriteRowFn = Bytes (*)(const std::vector<Px>&, uint32_t, uint32_t);
// Per pair of the family, in dispatch order.
constexpr auto kWriteRow = []<int... I>(std::integer_sequence<int, I...>) {
  return std::array<WriteRowFn, sizeof...(I)>{
      &writeRow<kPairs[kFamily.first + I].kind, kPairs[kFamily.first + I].d().code>...};
}(std::make_integer_sequence<int, kFamily.count>{});

TEST(RGB10Values, WritersStoreTheWorkedBytes) {
  for (const ValueCase& c : valueCases()) {
    const int pair = pairIndex(c.dest, kindInfo(c.kind).progressiveCode);
    ASSERT_GE(pair, kFamily.first) << describe(c);
    EXPECT_EQ(kWriteRow[pair - kFamily.first](c.pixels, c.videoStandard, c.opaqueAlpha), c.bytes) << describe(c);
  }
}

}  // namespace
}  // namespace varno
