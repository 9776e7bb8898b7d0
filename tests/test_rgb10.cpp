// The RGB 10-bit family: worked bytes of every destination, through its
// writers and its routines; the read rules its routines share (alpha
// consumed where no slot takes it, interlaced rows restarting from 512, the
// read bound) and its row-size limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "decode/dispatch.h"
#include "decode/sizes.h"
#include "colour/writers.h"
#include "support/byte_rows.h"
#include "support/frame_encoder.h"
#include "support/guarded_dest.h"
#include "support/route_run.h"
#include "varno/varno.h"

namespace varno {
namespace {

constexpr FamilyRange kFamily = familyRange(Family::RGB10);

// One decoded pixel; a is ignored for RGB10bf.
struct Px {
  uint32_t r, g, b, a;
};

using Bytes = std::vector<uint8_t>;

using test::le16;
using test::le32;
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

      // 'r4fl': Y'CbCr at scale 3504 over 4095.0, alpha over 1023.0; the floats by their bits.
      {K3, kVarnoPixelr4fl, 1, 1, {kRed}, le32({0x3F800000, 0x3E3A0BA1, 0x3ECCCCCD, 0x3F700F01})},
      {K3, kVarnoPixelr4fl, 0, 1, {kBlack, kWhite},
       le32({0x3F800000, 0, 0x3F000801, 0x3F000801, 0x3F800000, 0x3F5B0DB1, 0x3F000801, 0x3F000801})},
      {K3, kVarnoPixelr4fl, 0xFFFFFFFF, 0, {kBlack}, le32({0, 0, 0x3F000801, 0x3F000801})},
      {K3, kVarnoPixelr4fl, 2, 0x100, {kWhite}, le32({0, 0x3F5B0DB1, 0x3F000801, 0x3F000801})},
      {K3, kVarnoPixelr4fl, 2, 2, {kBlack}, le32({0x3F800000, 0, 0x3F000801, 0x3F000801})},
      {K4, kVarnoPixelr4fl, 1, 1,
       {withAlpha(kBlack, 0), withAlpha(kBlack, 1), withAlpha(kBlack, 512), withAlpha(kBlack, 1023)},
       le32({0, 0, 0x3F000801, 0x3F000801, 0x3A802008, 0, 0x3F000801, 0x3F000801, 0x3F002008, 0, 0x3F000801,
             0x3F000801, 0x3F800000, 0, 0x3F000801, 0x3F000801})},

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

std::string nameOf(int route, bool twin = false) {
  return (twin ? kTwinNames : kRoutineNames)[size_t(route)].c_str();
}

std::string describe(const ValueCase& c) {
  const int route = routeIndex(c.dest, kindInfo(c.kind).progressiveCode);
  return (route >= 0 ? nameOf(route) : std::string("?")) + " vs " + std::to_string(c.videoStandard) +
         " opaque " + std::to_string(c.opaqueAlpha);
}

// The bytes the writer of (K, Code) stores for a row of pixels.
template <Kind K, uint32_t Code>
Bytes writeRow(const std::vector<Px>& px, uint32_t videoStandard, uint32_t opaqueAlpha) {
  using W = WriterFor<K, Code>;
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
// Per route of the family, in dispatch order.
constexpr auto kWriteRow = []<int... I>(std::integer_sequence<int, I...>) {
  return std::array<WriteRowFn, sizeof...(I)>{
      &writeRow<kRoutes[kFamily.first + I].kind, kRoutes[kFamily.first + I].d().code>...};
}(std::make_integer_sequence<int, kFamily.count>{});

Bytes writeRowOf(int route, const std::vector<Px>& px, uint32_t videoStandard, uint32_t opaqueAlpha) {
  return kWriteRow[route - kFamily.first](px, videoStandard, opaqueAlpha);
}

TEST(RGB10Values, WritersStoreTheWorkedBytes) {
  for (const ValueCase& c : valueCases()) {
    const int route = routeIndex(c.dest, kindInfo(c.kind).progressiveCode);
    ASSERT_GE(route, kFamily.first) << describe(c);
    EXPECT_EQ(writeRowOf(route, c.pixels, c.videoStandard, c.opaqueAlpha), c.bytes) << describe(c);
  }
}

// ---------------------------------------------------------------------------
// Routines, called directly (so that opaqueAlpha can vary) or through the
// family entry.

using test::EncodedFrame;
using test::encodeRows;
using test::FrameLayout;
using test::FrameSamples;
using test::RowCoding;
using test::RowValues;

using test::routeOf;
using Options = test::RouteRun;
using Decoded = test::RouteResult;

// Decodes frame f with the scalar routine of `route` (so that opaqueAlpha can
// vary), with a line buffer of exactly the family's size; interlaced routines
// are given none, as they must not need one.
Decoded run(int route, int w, int h, const EncodedFrame& f, Options o = {}) {
  o.viaEntry = false;
  o.lineBytes = VarnoRGBA10bfImageBufferSize(kRoutes[route].k().alpha, w);
  o.nullLine = !kRoutes[route].progressive();
  return test::runRoute(route, w, h, f, o);
}

FrameSamples picture(Kind k, const std::vector<std::vector<Px>>& rows) {
  FrameSamples f(k, int(rows[0].size()), int(rows.size()));
  const bool alpha = kindInfo(k).alpha;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const Px& p = rows[size_t(y)][size_t(x)];
      int s = 0;
      if (alpha) f.at(y, x, s++) = uint16_t(p.a);
      f.at(y, x, s++) = uint16_t(p.r);
      f.at(y, x, s++) = uint16_t(p.g);
      f.at(y, x, s) = uint16_t(p.b);
    }
  return f;
}

std::vector<Px> rowOf(const FrameSamples& f, int y) {
  const int o = kindInfo(f.kind).alpha ? 1 : 0;
  std::vector<Px> out;
  for (int x = 0; x < f.width; ++x)
    out.push_back({f.at(y, x, o), f.at(y, x, o + 1), f.at(y, x, o + 2), o ? f.at(y, x, 0) : 0u});
  return out;
}

EncodedFrame encode(const FrameSamples& pic, Scan scan, int layout) {
  FrameLayout l;
  l.scan = scan;
  l.rows = test::rowCodings(pic.height, layout);
  l.rawWhenShorter = false;
  return test::encodeFrame(pic, l);
}

// The worked bytes through every routine of their (kind, destination): in
// both scans, rows coded, raw and mixed, each row the worked pixels and the
// row below them the same again (so a gradient row predicts from them).
TEST(RGB10Routines, DecodeTheWorkedBytes) {
  for (const ValueCase& c : valueCases())
    for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
      const int route = routeOf(c.kind, scan, c.dest);
      SCOPED_TRACE(describe(c) + (scan == Scan::Interlaced ? " interlaced" : ""));
      const FrameSamples pic = picture(c.kind, {c.pixels, c.pixels});
      for (int layout = 0; layout < 3; ++layout) {
        const EncodedFrame f = encode(pic, scan, layout);
        Options o;
        o.videoStandard = c.videoStandard;
        o.opaqueAlpha = c.opaqueAlpha;
        const Decoded r = run(route, pic.width, pic.height, f, o);
        ASSERT_EQ(r.result, 0) << layout;
        EXPECT_EQ(r.row(0), c.bytes) << layout;
        EXPECT_EQ(r.row(1), c.bytes) << layout;
        EXPECT_EQ(r.stray, 0u) << layout;
        EXPECT_EQ(r.position(), f.bitsEnd) << layout;
      }
    }
}

// RGBA10bf into a destination without an alpha slot reads every alpha bit and
// no more: the bytes are those of an RGB10bf frame with the same colours,
// whatever the alpha, short or long codewords (residual 512 takes 16 bits).
TEST(RGB10Routines, AlphaWithoutASlotIsConsumedExactly) {
  std::mt19937 rng(40);
  const int w = 9, h = 4;
  for (Scan scan : {Scan::Progressive, Scan::Interlaced})
    for (const DestInfo& d : kDests) {
      const int rgbaRoute = routeOf(Kind::RGBA10bf, scan, d.code);
      if (rgbaRoute < 0 || d.alphaSlot) continue;
      SCOPED_TRACE(nameOf(rgbaRoute));
      const FrameSamples rgb = test::randomSamples(Kind::RGB10bf, w, h, rng);
      FrameSamples rgba(Kind::RGBA10bf, w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          rgba.at(y, x, 0) = uint16_t(x % 2 ? rng() & 1023 : (512 + 512 * x) & 1023);
          for (int s = 0; s < 3; ++s) rgba.at(y, x, s + 1) = rgb.at(y, x, s);
        }
      const int rgbRoute = routeOf(Kind::RGB10bf, scan, d.code);
      for (int layout : {0, 2}) {
        const EncodedFrame f = encode(rgba, scan, layout);
        const Decoded dropped = run(rgbaRoute, w, h, f);
        EXPECT_EQ(dropped.result, 0);
        EXPECT_EQ(dropped.rows, run(rgbRoute, w, h, encode(rgb, scan, layout)).rows) << layout;
        EXPECT_EQ(dropped.position(), f.bitsEnd) << layout;
      }
      // Coded residuals as given: alpha 512 (16 bits) before a colour chain.
      const RowValues row{RowCoding::Coded, {512, 1, 2, 3, 0, 0, 0, 0}};
      const EncodedFrame given = encodeRows(Kind::RGBA10bf, scan, {row, row});
      const RowValues rgbRow{RowCoding::Coded, {1, 2, 3, 0, 0, 0}};
      const Decoded a = run(rgbaRoute, 2, 2, given), b = run(rgbRoute, 2, 2, encodeRows(Kind::RGB10bf, scan, {rgbRow, rgbRow}));
      EXPECT_EQ(a.rows, b.rows);
      EXPECT_EQ(a.position(), given.bitsEnd);
    }
}

// 'F210' words of 10-bit R, G, B.
uint32_t f210(uint32_t r, uint32_t g, uint32_t b) { return r << 20 | g << 10 | b; }

// Prediction and row starts as the routines see them: the colour-difference
// chain, the gradient from the row above, and interlaced coded rows that
// start again from 512 in every channel, alpha included, whatever the row
// above held.
TEST(RGB10Routines, RowStarts) {
  const RowValues r0{RowCoding::Coded, {10, 1020, 5, 0, 0, 0}}, r1{RowCoding::Coded, {1023, 0, 0, 0, 0, 0}};
  for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
    const Decoded d = run(routeOf(Kind::RGB10bf, scan, kVarnoPixelF210), 2, 2, encodeRows(Kind::RGB10bf, scan, {r0, r1}));
    ASSERT_EQ(d.result, 0);
    for (size_t x : {0, 4}) {
      EXPECT_EQ(test::readBe(d.row(0), x, 4), f210(522, 518, 523));
      EXPECT_EQ(test::readBe(d.row(1), x, 4),
                scan == Scan::Progressive ? f210(521, 517, 522) : f210(511, 511, 511));
    }
  }
  // A coded row of zero residuals after a raw row: the row above again, or
  // 512 everywhere ('b64a' words: v << 6, big-endian).
  const RowValues raw{RowCoding::Raw, {5, 100, 200, 300}}, zero{RowCoding::Coded, {0, 0, 0, 0}};
  const Bytes above = {0x01, 0x40, 0x19, 0x00, 0x32, 0x00, 0x4B, 0x00};
  const Bytes reset = {0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00};
  for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
    const Decoded d = run(routeOf(Kind::RGBA10bf, scan, kVarnoPixelb64a), 1, 3,
                          encodeRows(Kind::RGBA10bf, scan, {zero, raw, zero}));
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.row(0), reset);
    EXPECT_EQ(d.row(1), above);
    EXPECT_EQ(d.row(2), scan == Scan::Progressive ? above : reset);
  }
}

// Result 4 at the exact bound, through the entry: one pixel per row, every
// sample coded with residual 512 (16 bits). RGB10bf rows take 49 bits against
// a bound of 475 bytes: the 78th row ends at word 124, bit 14 (counted from
// the frame, header included) and is the last decoded. RGBA10bf rows take 65
// bits against 627 bytes: the 77th row, ending at word 161, bit 13.
TEST(RGB10Entry, InputOverrunAtTheExactBound) {
  struct Case {
    Kind kind;
    int rows;
    int32_t word;
    uint32_t bit;
  };
  for (const Case& c : {Case{Kind::RGB10bf, 78, 124, 14}, Case{Kind::RGBA10bf, 77, 161, 13}}) {
    const int w = 1, h = 120;
    const RowValues row{RowCoding::Coded, std::vector<uint16_t>(kindInfo(c.kind).samplesPerUnit, 512)};
    const EncodedFrame f = encodeRows(c.kind, Scan::Progressive, std::vector<RowValues>(h, row));
    std::vector<uint8_t> frame = f.bytes;
    frame.resize(20 + readableSpanBytes(c.kind, w, h));
    test::GuardedDest dest(h, 4);
    std::vector<uint8_t> line(VarnoRGBA10bfImageBufferSize(kindInfo(c.kind).alpha, w));
    int32_t word = 0;
    uint32_t bit = 0;
    EXPECT_EQ(VarnoRGBA10bfDecode(kVarnoPixelF10k, w, h, 4, dest.base(), 0, &word, &bit, frame.data(), 0,
                                  line.data()),
              DecodeErrInputOverrun);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(bit, c.bit);
    // 'F10k' words end in two zero bits, so no written row keeps the sentinel.
    for (int y = 0; y < h; ++y) EXPECT_EQ(dest.row(y, 4)[3] != 0xA5, y < c.rows) << y;
  }
}

// Row-size limits (result 10, before anything is written) and alignment
// warnings (16, 17, after a full decode), by destination.
TEST(RGB10Routines, RowSizeLimitsAndWarnings) {
  struct Case {
    Kind kind;
    uint32_t dest;
    int width;
    int32_t rowBytes;
    size_t baseOffset;
    int32_t result;
  };
  std::vector<Case> cases = {
      {Kind::RGB10bf, 32, 5, 19, 0, 10},          {Kind::RGBA10bf, 32, 5, 19, 0, 10},
      {Kind::RGBA10bf, 32, 5, 22, 0, 17},         {Kind::RGB10bf, 32, 5, 20, 2, 16},
      {Kind::RGB10bf, kVarnoPixelVRGB, 5, 22, 0, 17},
      {Kind::RGB10bf, 24, 5, 14, 0, 10},          {Kind::RGBA10bf, kVarnoPixel24BG, 5, 15, 1, 0},
      {Kind::RGB10bf, 16, 16, 30, 0, 10},         {Kind::RGB10bf, 16, 16, 32, 0, 0},
      {Kind::RGBA10bf, kVarnoPixelL565, 3, 6, 0, 0}, {Kind::RGB10bf, kVarnoPixelL555, 3, 7, 0, 17},
      {Kind::RGB10bf, kVarnoPixelL555, 3, 6, 1, 16},
      {Kind::RGB10bf, kVarnoPixelb48r, 4, 23, 0, 10}, {Kind::RGBA10bf, kVarnoPixelb48r, 4, 25, 0, 17},
      {Kind::RGB10bf, kVarnoPixelb48r, 4, 24, 2, 0},
      {Kind::RGB10bf, kVarnoPixelb64a, 4, 31, 0, 10}, {Kind::RGBA10bf, kVarnoPixelb64a, 4, 36, 4, 0},
      {Kind::RGBA10bf, kVarnoPixelA46L, 4, 34, 0, 17},
      {Kind::RGB10bf, kVarnoPixelF10k, 16, 60, 0, 10}, {Kind::RGBA10bf, kVarnoPixelS210, 16, 64, 0, 0},
      {Kind::RGB10bf, kVarnoPixelv410, 3, 11, 0, 10}, {Kind::RGBA10bf, kVarnoPixelVUYA, 3, 11, 0, 10},
      {Kind::RGB10bf, kVarnoPixelV416, 3, 23, 0, 10}, {Kind::RGB10bf, kVarnoPixelV416, 3, 24, 0, 0},
      {Kind::RGBA10bf, kVarnoPixelr4fl, 2, 31, 0, 10}, {Kind::RGB10bf, kVarnoPixelr4fl, 2, 32, 0, 0},
      {Kind::RGB10bf, kVarnoPixel2vuy, 3, 7, 0, 10},  {Kind::RGB10bf, kVarnoPixel2vuy, 3, 8, 0, 0},
      {Kind::RGBA10bf, kVarnoPixelUYVY, 3, 9, 0, 17}, {Kind::RGB10bf, kVarnoPixelv216, 3, 15, 0, 10},
      {Kind::RGB10bf, kVarnoPixelY216, 4, 16, 0, 0},  {Kind::RGB10bf, kVarnoPixelY216, 4, 15, 0, 10},
      {Kind::RGB10bf, kVarnoPixelv210, 24, 60, 0, 10}, {Kind::RGB10bf, kVarnoPixelv210, 24, 64, 0, 0},
      {Kind::RGBA10bf, kVarnoPixelv210, 24, 65, 0, 17},
  };
  // 'v210' rows of 1 to 13 pixels, in bytes.
  const int32_t v210Bytes[] = {8, 8, 12, 12, 16, 16, 24, 24, 28, 28, 32, 32, 40};
  for (int w = 1; w <= 13; ++w) {
    cases.push_back({Kind::RGB10bf, kVarnoPixelv210, w, v210Bytes[w - 1], 0, 0});
    cases.push_back({Kind::RGBA10bf, kVarnoPixelv210, w, v210Bytes[w - 1] - 1, 0, 10});
  }
  std::mt19937 rng(17);
  const int h = 3;
  for (const Case& c : cases)
    for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
      const int route = routeOf(c.kind, scan, c.dest);
      SCOPED_TRACE(nameOf(route) + " width " + std::to_string(c.width) + " rowBytes " + std::to_string(c.rowBytes));
      const FrameSamples pic = test::randomSamples(c.kind, c.width, h, rng);
      const EncodedFrame f = encode(pic, scan, 2);
      std::vector<uint8_t> frame = f.bytes;
      frame.resize(20 + readableSpanBytes(c.kind, c.width, h));
      const size_t stored = size_t(storedRowBytes(destOf(c.dest), c.width));
      std::vector<uint8_t> dest(16 + c.baseOffset + size_t(c.rowBytes) * h + stored, 0xA5);
      std::vector<uint8_t> line(VarnoRGBA10bfImageBufferSize(kindInfo(c.kind).alpha, c.width));
      int32_t word = 5;
      uint32_t bit = 0;
      RoutineArgs a{};
      a.width = c.width;
      a.height = h;
      a.rowBytes = scan == Scan::Interlaced ? -c.rowBytes : c.rowBytes;
      a.baseAddr = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(dest.data()) + 15) & ~uintptr_t(15)) +
                   c.baseOffset;
      a.wordOffset = &word;
      a.bitOffset = &bit;
      a.frame = frame.data();
      a.frameEnd = frame.data() + frame.size();
      a.lineBuffer = line.data();
      a.opaqueAlpha = 1;
      EXPECT_EQ(scalarRoutine(route)(a), c.result);
      if (c.result == 10) {
        EXPECT_EQ(std::count(dest.begin(), dest.end(), 0xA5), ptrdiff_t(dest.size())) << "nothing written";
        EXPECT_EQ(word, 5);
        continue;
      }
      EXPECT_EQ(uint64_t(word) * 32 + bit, f.bitsEnd);
      for (int y = 0; y < h; ++y) {
        const uint8_t* row = a.baseAddr + ptrdiff_t(scan == Scan::Interlaced ? h - 1 - y : y) * c.rowBytes;
        EXPECT_EQ(Bytes(row, row + stored), writeRowOf(route, rowOf(pic, y), 0, 1)) << y;
        EXPECT_TRUE(std::all_of(row + stored, row + c.rowBytes, [](uint8_t b) { return b == 0xA5; })) << y;
      }
    }
}

// ---------------------------------------------------------------------------
// Vector twins: what differs from their scalar routines beyond the harness's
// sampled calls.

struct TwinRun {
  int32_t result = -1;
  uint64_t position = 0;
  Bytes dest;       // the whole buffer
  size_t base = 0;  // where baseAddr lies in it
};

// A routine (scalar or twin) of `route` over frame f at baseAddr = a 16-byte
// boundary + baseOffset, with a 16-byte aligned line buffer of the family's size.
TwinRun runAt(RoutineFn fn, int route, int w, int h, int32_t rowBytes, size_t baseOffset, const EncodedFrame& f,
              uint32_t opaqueAlpha = 1) {
  const Route& p = kRoutes[route];
  std::vector<uint8_t> frame = f.bytes;
  frame.resize(std::max<size_t>(frame.size(), 20 + readableSpanBytes(p.kind, w, h)), 0);
  std::vector<uint8_t> dest(32 + size_t(std::abs(rowBytes)) * size_t(h), 0xA5);
  uint8_t* base =
      reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(dest.data()) + 15) & ~uintptr_t(15)) + baseOffset;
  const uint32_t lineBytes = VarnoRGBA10bfImageBufferSize(p.k().alpha, w);
  std::vector<uint8_t> line(lineBytes + 16, 0x5A);
  int32_t word = int32_t(f.bitsStart / 32);
  uint32_t bit = uint32_t(f.bitsStart % 32);
  RoutineArgs a{};
  a.width = w;
  a.height = h;
  a.rowBytes = rowBytes;
  a.baseAddr = base;
  a.wordOffset = &word;
  a.bitOffset = &bit;
  a.frame = frame.data();
  a.frameEnd = frame.data() + frame.size();
  a.lineBuffer = p.progressive()
                     ? reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(line.data()) + 15) & ~uintptr_t(15))
                     : nullptr;
  a.opaqueAlpha = opaqueAlpha;
  TwinRun r;
  r.result = fn(a);
  r.position = uint64_t(word) * 32 + bit;
  r.base = size_t(base - dest.data());
  r.dest = std::move(dest);
  return r;
}

// A progressive twin whose check warns still decodes every row, like its
// scalar routine: 'b64a' with |rowBytes| a multiple of 8 but not of 16 (17),
// or baseAddr 4 bytes past a multiple of 8 (16), where the scalar routine
// warns of neither. The interlaced twin warns of the baseAddr alike.
TEST(RGB10Twins, WarningsDecodeEveryRow) {
  if (!kVectorTwinsBuilt) GTEST_SKIP() << "no vector twins in this build";
  std::mt19937 rng(111);
  struct Case {
    Scan scan;
    int width;
    int32_t rowBytes;
    size_t baseOffset;
    int32_t twinResult;
  };
  for (const Case& c : {Case{Scan::Progressive, 16, 136, 0, 17}, Case{Scan::Progressive, 16, 128, 4, 16},
                        Case{Scan::Progressive, 40, -328, 8, 17}, Case{Scan::Interlaced, 10, 80, 4, 16},
                        Case{Scan::Interlaced, 33, -264, 12, 16}}) {
    const int route = routeOf(Kind::RGBA10bf, c.scan, kVarnoPixelb64a);
    SCOPED_TRACE(nameOf(route, true) + " rowBytes " + std::to_string(c.rowBytes));
    const int h = 4;
    const EncodedFrame f = encode(test::randomSamples(Kind::RGBA10bf, c.width, h, rng), c.scan, 0);
    const TwinRun s = runAt(scalarRoutine(route), route, c.width, h, c.rowBytes, c.baseOffset, f);
    const TwinRun t = runAt(vectorRoutine(route), route, c.width, h, c.rowBytes, c.baseOffset, f);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(t.result, c.twinResult);
    EXPECT_EQ(t.position, f.bitsEnd);
    EXPECT_EQ(s.position, f.bitsEnd);
    EXPECT_EQ(t.dest, s.dest);
  }
}

// A gradient row inside the first group: row 0 raw, pixel 0 at 1023 and the
// rest 0; row 1 coded, residual (1, 0, 0) at pixel 0 and 0 elsewhere. Pixel 1
// predicts (3 (0 + 0) - 2 x 1023) / 4, floored: -512, that is 512.
TEST(RGB10Twins, GradientInTheFirstGroup) {
  if (!kVectorTwinsBuilt) GTEST_SKIP() << "no vector twins in this build";
  const int w = 16;
  std::vector<uint16_t> raw(3 * w, 0), coded(3 * w, 0);
  raw[0] = raw[1] = raw[2] = 1023;
  coded[0] = 1;
  const EncodedFrame f =
      encodeRows(Kind::RGB10bf, Scan::Progressive, {{RowCoding::Raw, raw}, {RowCoding::Coded, coded}});
  for (uint32_t dest : {uint32_t(kVarnoPixelF10k), uint32_t(kVarnoPixelF210), 32u, uint32_t(kVarnoPixelb64a)}) {
    const int route = routeOf(Kind::RGB10bf, Scan::Progressive, dest);
    const int32_t rowBytes = int32_t(storedRowBytes(destOf(dest), w));
    const TwinRun t = runAt(vectorRoutine(route), route, w, 2, rowBytes, 0, f);
    EXPECT_EQ(t.result, 0);
    EXPECT_EQ(t.dest, runAt(scalarRoutine(route), route, w, 2, rowBytes, 0, f).dest) << nameOf(route, true);
    if (dest == kVarnoPixelF10k) {
      const auto row1 = t.dest.begin() + ptrdiff_t(t.base) + rowBytes;
      EXPECT_EQ(Bytes(row1, row1 + 12), (Bytes{0, 0, 0, 0, 0x80, 0x20, 0x08, 0x00, 0x60, 0x18, 0x06, 0x00}));
    }
  }
}

}  // namespace
}  // namespace varno
