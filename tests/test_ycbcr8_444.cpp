// The Y'CbCr 8-bit 4:4:4 family (kinds v and u, with and without alpha):
// worked values of every destination class as the bytes its routines write,
// and worked rows of the family's start values, row starts, prediction and
// read bound. What every routine owes its destination is the conformance
// suite's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <initializer_list>
#include <vector>

#include "decode/dispatch.h"
#include "decode/sizes.h"
#include "support/byte_rows.h"
#include "support/frame_encoder.h"
#include "support/route_run.h"
#include "varno/varno.h"

namespace varno {
namespace {

using test::EncodedFrame;
using test::encodeRows;
using test::RowCoding;
using test::RowValues;

constexpr Kind kV = Kind::YCbCr8bv444, kVA = Kind::YCbCrA8bv4444, kU = Kind::YCbCr8bu444,
               kUA = Kind::YCbCrA8bu4444;

// One decoded pixel as the stream carries it (kind u luma without the 16).
struct Px {
  uint32_t y, cb, cr, a = 0;
};

using test::routeOf;

// The stored bytes of one raw row of pixels px, written by the routine of
// (k, scan, dest).
std::vector<uint8_t> written(Kind k, Scan scan, uint32_t dest, const std::vector<Px>& px, uint32_t vs = 0,
                             uint32_t opaque = 1) {
  const int route = routeOf(k, scan, dest);
  EXPECT_GE(route, 0);
  if (route < 0) return {};
  std::vector<uint16_t> raw;
  for (const Px& p : px) {
    if (kindInfo(k).alpha) raw.push_back(uint16_t(p.a));
    raw.insert(raw.end(), {uint16_t(p.y), uint16_t(p.cb), uint16_t(p.cr)});
  }
  const EncodedFrame f = encodeRows(k, scan, {RowValues{RowCoding::Raw, raw}});
  test::RouteRun o;
  o.viaEntry = false;  // for opaqueAlpha
  o.videoStandard = vs;
  o.opaqueAlpha = opaque;
  const test::RouteResult r = test::runRoute(route, int(px.size()), 1, f, o);
  EXPECT_EQ(r.result, 0) << kRoutineNames[route].c_str();
  EXPECT_EQ(r.position(), f.bitsEnd) << kRoutineNames[route].c_str();
  EXPECT_EQ(r.stray, 0u) << kRoutineNames[route].c_str();
  return r.rows;
}

using test::be16;
using test::le16;
using test::le32;

using test::readBe;
using test::readLe;

// ---------------------------------------------------------------------------
// RGB destinations.

// Full-range 8-bit R, G, B (into 24) and video-range R, G, B (into 'VRGB')
// of single pixels, under the standard given.
TEST(YCbCr8_444Values, EightBitRgb) {
  struct Case {
    Kind kind;
    uint32_t vs, y, cb, cr;
    std::array<uint8_t, 3> full, video;
  };
  const Case cases[] = {
      {kV, 0, 235, 128, 128, {255, 255, 255}, {235, 235, 235}},
      {kV, 0, 16, 128, 128, {0, 0, 0}, {16, 16, 16}},
      {kV, 0, 126, 128, 128, {128, 128, 128}, {126, 126, 126}},
      {kV, 0, 255, 128, 128, {255, 255, 255}, {254, 254, 254}},
      {kV, 0, 0, 128, 128, {0, 0, 0}, {1, 1, 1}},
      {kU, 0, 219, 128, 128, {255, 255, 255}, {235, 235, 235}},
      {kU, 0, 0, 128, 128, {0, 0, 0}, {16, 16, 16}},
      {kU, 0, 255, 128, 128, {255, 255, 255}, {254, 254, 254}},
      {kV, 0, 81, 90, 240, {255, 0, 0}, {235, 16, 15}},
      {kV, 1, 81, 90, 240, {255, 25, 0}, {254, 37, 12}},
      {kV, 2, 81, 90, 240, {255, 25, 0}, {254, 38, 13}},
      {kV, 0, 145, 54, 34, {0, 253, 0}, {16, 233, 16}},
      {kV, 0, 41, 240, 110, {0, 2, 255}, {16, 18, 236}},
      // R and B negative before the clamp enter G as they are.
      {kV, 0, 0, 0, 0, {0, 131, 0}, {1, 129, 1}},
      {kV, 0, 255, 255, 255, {255, 129, 255}, {254, 127, 254}},
      // Red's numerator -56 and +56: halves go away from zero in 'VRGB'.
      {kV, 0, 10, 128, 132, {0, 0, 0}, {15, 7, 10}},
      {kV, 0, 11, 128, 132, {1, 0, 0}, {17, 8, 11}},
      // Every standard but 1 and 2 is BT.601.
      {kV, 3, 81, 90, 240, {255, 0, 0}, {235, 16, 15}},
      {kV, 4, 81, 90, 240, {255, 0, 0}, {235, 16, 15}},
      {kV, 9, 81, 90, 240, {255, 0, 0}, {235, 16, 15}},
      {kV, 0xFFFFFFFF, 81, 90, 240, {255, 0, 0}, {235, 16, 15}},
      {kV, 257, 81, 90, 240, {255, 0, 0}, {235, 16, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " (" << c.y << ", " << c.cb << ", " << c.cr
                                    << ") standard " << c.vs);
    const std::vector<Px> px{{c.y, c.cb, c.cr}};
    const std::vector<uint8_t> rgb = written(c.kind, Scan::Progressive, kVarnoPixel24, px, c.vs);
    EXPECT_EQ(rgb, std::vector<uint8_t>(c.full.begin(), c.full.end()));
    const std::vector<uint8_t> vrgb = written(c.kind, Scan::Interlaced, kVarnoPixelVRGB, px, c.vs);
    EXPECT_EQ(vrgb, (std::vector<uint8_t>{0xFF, c.video[0], c.video[1], c.video[2]}));
  }
}

// One pixel of each alpha kind into the 8-bit RGB layouts: Y' 81 (kind u
// 65), Cb 90, Cr 240, alpha 125 (kind v: 127 at full range).
TEST(YCbCr8_444Values, EightBitRgbByteOrder) {
  struct Case {
    uint32_t dest;
    std::vector<uint8_t> v, u;
  };
  const Case cases[] = {
      {kVarnoPixel24, {0xFF, 0, 0}, {0xFF, 0, 0}},
      {kVarnoPixel24BG, {0, 0, 0xFF}, {0, 0, 0xFF}},
      {kVarnoPixel32, {0x7F, 0xFF, 0, 0}, {0x7D, 0xFF, 0, 0}},
      {kVarnoPixelABGR, {0x7F, 0, 0, 0xFF}, {0x7D, 0, 0, 0xFF}},
      {kVarnoPixelBGRA, {0, 0, 0xFF, 0x7F}, {0, 0, 0xFF, 0x7D}},
      {kVarnoPixelRGBA, {0xFF, 0, 0, 0x7F}, {0xFF, 0, 0, 0x7D}},
      {kVarnoPixelVRGB, {0x7F, 0xEB, 0x10, 0x0F}, {0x7D, 0xEB, 0x10, 0x0F}},
  };
  for (const Case& c : cases)
    for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
      SCOPED_TRACE(testing::Message() << "dest 0x" << std::hex << c.dest);
      EXPECT_EQ(written(kVA, scan, c.dest, {{81, 90, 240, 125}}), c.v);
      EXPECT_EQ(written(kUA, scan, c.dest, {{65, 90, 240, 125}}), c.u);
    }
}

// 9-bit full range (into 'b64a', each word c << 7) and 10-bit studio range
// (into 'S10k') of single pixels.
TEST(YCbCr8_444Values, DeepRgb) {
  struct Case {
    Kind kind;
    uint32_t vs, y, cb, cr;
    std::array<uint32_t, 3> nine, studio;
  };
  const Case cases[] = {
      {kV, 0, 235, 128, 128, {511, 511, 511}, {940, 940, 940}},
      {kV, 0, 16, 128, 128, {0, 0, 0}, {64, 64, 64}},
      {kV, 0, 255, 128, 128, {511, 511, 511}, {1019, 1019, 1019}},
      {kV, 0, 0, 128, 128, {0, 0, 0}, {4, 4, 4}},
      {kU, 0, 219, 128, 128, {511, 511, 511}, {940, 940, 940}},
      {kU, 0, 0, 128, 128, {0, 0, 0}, {64, 64, 64}},
      {kV, 0, 81, 90, 240, {511, 0, 0}, {940, 65, 60}},
      {kV, 1, 81, 90, 240, {511, 49, 0}, {1016, 149, 48}},
      {kV, 2, 81, 90, 240, {511, 51, 0}, {1016, 151, 54}},
      {kV, 0, 145, 54, 34, {0, 507, 0}, {64, 933, 65}},
      // Rounding R and B down instead of toward zero would give G 264.
      {kV, 0, 0, 0, 0, {0, 263, 0}, {4, 516, 4}},
      {kV, 0xFFFFFFFF, 81, 90, 240, {511, 0, 0}, {940, 65, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " (" << c.y << ", " << c.cb << ", " << c.cr
                                    << ") standard " << c.vs);
    const std::vector<Px> px{{c.y, c.cb, c.cr}};
    EXPECT_EQ(written(c.kind, Scan::Progressive, kVarnoPixelb64a, px, c.vs),
              be16({0xFF80, c.nine[0] << 7, c.nine[1] << 7, c.nine[2] << 7}));
    const std::vector<uint8_t> s = written(c.kind, Scan::Interlaced, kVarnoPixelS10k, px, c.vs);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(readBe(s, 0, 4), c.studio[0] << 22 | c.studio[1] << 12 | c.studio[2] << 2);
  }
}

// Kind v white with alpha 235 in each deep RGB layout.
TEST(YCbCr8_444Values, DeepRgbStoredForms) {
  struct Case {
    uint32_t dest;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {kVarnoPixelb64a, {0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80}},
      {kVarnoPixelL64A, {0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF}},
      {kVarnoPixelA46L, {0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF}},
      {kVarnoPixelF10k, {0xFF, 0xBF, 0xEF, 0xF8}},
      {kVarnoPixelF210, {0x3F, 0xEF, 0xFB, 0xFE}},
      {kVarnoPixelS10k, {0xEB, 0x3A, 0xCE, 0xB0}},
      {kVarnoPixelS210, {0x3A, 0xCE, 0xB3, 0xAC}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(written(kVA, Scan::Progressive, c.dest, {{235, 128, 128, 235}}), c.bytes)
        << "dest 0x" << std::hex << c.dest;
}

// Stream alpha into the RGB alpha slots: kind v from the video range, kind u
// copied (8 bits) or with its top bit repeated (9 bits); and the fills.
TEST(YCbCr8_444Values, RgbAlpha) {
  struct Case {
    Kind kind;
    bool nine;  // the 9-bit slot of 'b64a', else the 8-bit slot of 32
    uint32_t a, slot;
  };
  const Case cases[] = {
      {kVA, false, 0, 0},    {kVA, false, 15, 0},   {kVA, false, 16, 0},    {kVA, false, 17, 1},
      {kVA, false, 125, 127}, {kVA, false, 126, 128}, {kVA, false, 234, 254}, {kVA, false, 235, 255},
      {kVA, false, 255, 255}, {kVA, true, 15, 0},    {kVA, true, 16, 0},     {kVA, true, 17, 2},
      {kVA, true, 128, 261},  {kVA, true, 235, 511}, {kVA, true, 255, 511},  {kUA, false, 0, 0},
      {kUA, false, 1, 1},    {kUA, false, 200, 200}, {kUA, false, 255, 255}, {kUA, true, 0, 0},
      {kUA, true, 1, 2},     {kUA, true, 100, 200}, {kUA, true, 127, 254},  {kUA, true, 128, 257},
      {kUA, true, 255, 511},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " alpha " << c.a);
    const std::vector<Px> px{{100, 128, 128, c.a}};
    if (c.nine)
      EXPECT_EQ(readBe(written(c.kind, Scan::Progressive, kVarnoPixelb64a, px), 0, 2), c.slot << 7);
    else
      EXPECT_EQ(written(c.kind, Scan::Interlaced, kVarnoPixel32, px)[0], c.slot);
  }
  for (Kind k : {kV, kU}) {
    for (uint32_t opaque : {1u, 2u, 0xFFu}) {
      EXPECT_EQ(written(k, Scan::Progressive, kVarnoPixelRGBA, {{0, 0, 0}}, 0, opaque)[3], 0xFF);
      EXPECT_EQ(readBe(written(k, Scan::Interlaced, kVarnoPixelb64a, {{0, 0, 0}}, 0, opaque), 0, 2), 0xFF80u);
    }
    for (uint32_t clear : {0u, 0x100u}) {
      EXPECT_EQ(written(k, Scan::Progressive, kVarnoPixelRGBA, {{0, 0, 0}}, 0, clear)[3], 0);
      EXPECT_EQ(readBe(written(k, Scan::Interlaced, kVarnoPixelb64a, {{0, 0, 0}}, 0, clear), 0, 2), 0u);
    }
  }
}

// ---------------------------------------------------------------------------
// 4:2:2 destinations.

// Width 3: pixels (16, 100, 200), (50, 110, 180), (235, 90, 60) (kind u the
// same samples): pair 0 Cb' 103, Cr' 195; pair 1 Cb' 95, Cr' 90 with pixel
// 2's luma twice.
TEST(YCbCr8_444Values, PairsOfTheWorkedRow) {
  struct Case {
    uint32_t dest;
    std::vector<uint8_t> v, u;
  };
  const Case cases[] = {
      {kVarnoPixel2vuy, {0x67, 0x10, 0xC3, 0x32, 0x5F, 0xEB, 0x5A, 0xEB},
       {0x67, 0x20, 0xC3, 0x42, 0x5F, 0xFB, 0x5A, 0xFB}},
      {kVarnoPixelyuvs, {0x10, 0x67, 0x32, 0xC3, 0xEB, 0x5F, 0xEB, 0x5A},
       {0x20, 0x67, 0x42, 0xC3, 0xFB, 0x5F, 0xFB, 0x5A}},
      {kVarnoPixelUYVY, {0x10, 0xC3, 0x32, 0x67, 0xEB, 0x5A, 0xEB, 0x5F},
       {0x20, 0xC3, 0x42, 0x67, 0xFB, 0x5A, 0xFB, 0x5F}},
      {kVarnoPixelv216, le16({0x6700, 0x1000, 0xC300, 0x3200, 0x5F00, 0xEB00, 0x5A00, 0xEB00}),
       le16({0x6700, 0x2000, 0xC300, 0x4200, 0x5F00, 0xFB00, 0x5A00, 0xFB00})},
      {kVarnoPixelY216, le16({0x19C0, 0x0400, 0x30C0, 0x0C80, 0x17C0, 0x3AC0, 0x1680, 0x3AC0}),
       le16({0x19C0, 0x0800, 0x30C0, 0x1080, 0x17C0, 0x3EC0, 0x1680, 0x3EC0})},
  };
  const std::vector<Px> row{{16, 100, 200}, {50, 110, 180}, {235, 90, 60}};
      for (const Case& c : cases)
      for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
        SCOPED_TRACE(testing::Message() << "dest 0x" << std::hex << c.dest);
        EXPECT_EQ(written(kV, scan, c.dest, row), c.v);
        EXPECT_EQ(written(kU, scan, c.dest, row), c.u);
        // Alpha is stepped over: the alpha kinds write the same bytes.
        std::vector<Px> withAlpha = row;
        for (Px& p : withAlpha) p.a = 77;
        EXPECT_EQ(written(kVA, scan, c.dest, withAlpha), c.v);
        EXPECT_EQ(written(kUA, scan, c.dest, withAlpha), c.u);
      }
}

// The chroma filter at row edges and its rounding, and the luma of both
// kinds, in '2vuy' (Cb' Y0 Cr' Y1).
TEST(YCbCr8_444Values, PairChromaAndLuma) {
  struct Case {
    Kind kind;
    std::vector<Px> row;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      // Width 1: the pixel's own chroma, its luma twice.
      {kV, {{40, 7, 250}}, {7, 40, 250, 40}},
      // Width 2: (3 C0 + C1 + 2) >> 2.
      {kV, {{1, 10, 0}, {2, 21, 255}}, {13, 1, 64, 2}},
      // Around pixel 2: 0, 255, 0 and 255, 0, 255 give 128; 1, 1, 2 gives 1 and 1, 2, 2 gives 2.
      {kV, {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {0, 0, 255}}, {0, 0, 64, 0, 128, 0, 128, 0}},
      {kV, {{0, 0, 0}, {0, 1, 1}, {0, 1, 2}, {0, 2, 2}}, {0, 0, 0, 0, 1, 0, 2, 0}},
      // Luma of kind v unchanged; of kind u + 16, saturating at 254.
      {kV, {{0, 128, 128}, {255, 128, 128}}, {128, 0, 128, 255}},
      {kU, {{0, 128, 128}, {222, 128, 128}}, {128, 16, 128, 238}},
      {kU, {{238, 128, 128}, {239, 128, 128}}, {128, 254, 128, 254}},
      {kU, {{255, 128, 128}, {237, 128, 128}}, {128, 254, 128, 253}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(written(c.kind, Scan::Interlaced, kVarnoPixel2vuy, c.row), c.bytes)
        << "width " << c.row.size() << " first Y' " << c.row[0].y;
}

// 'v210': the words a row of each width from 1 to 12 writes and the fields
// of its last word (a partial group ends with zero fields). Luma of pixel n
// is 20 + 10 n (field 80 + 40 n), chroma constant (fields 400, 800).
TEST(YCbCr8_444Values, V210RowEnds) {
  constexpr int Cr = -1, Zero = -2;  // field codes besides a pixel's luma
  struct Case {
    int width, words;
    std::array<int, 3> last;
  };
  const Case cases[] = {
      {1, 2, {0, Zero, Zero}},  {2, 2, {1, Zero, Zero}},  {3, 3, {Cr, 2, Zero}},  {4, 3, {Cr, 3, Zero}},
      {5, 4, {4, Cr, 4}},       {6, 4, {4, Cr, 5}},       {7, 6, {6, Zero, Zero}}, {8, 6, {7, Zero, Zero}},
      {9, 7, {Cr, 8, Zero}},    {10, 7, {Cr, 9, Zero}},   {11, 8, {10, Cr, 10}},  {12, 8, {10, Cr, 11}},
  };
  for (const Case& c : cases) {
    std::vector<Px> row;
    for (int n = 0; n < c.width; ++n) row.push_back({uint32_t(20 + 10 * n), 100, 200});
    const std::vector<uint8_t> b = written(kVA, Scan::Progressive, kVarnoPixelv210, row);
    ASSERT_EQ(b.size(), size_t(4 * c.words)) << c.width;
    const uint32_t first = readLe(b, 0, 4), last = readLe(b, b.size() - 4, 4);
    EXPECT_EQ(first, 400u | 80u << 10 | 800u << 20) << c.width;
    uint32_t want = 0;
    for (int f = 0; f < 3; ++f) {
      const int code = c.last[size_t(f)];
      const uint32_t v = code == Cr ? 800u : code == Zero ? 0u : uint32_t(4 * (20 + 10 * code));
      want |= v << (10 * f);
    }
    EXPECT_EQ(last, want) << "width " << c.width;
  }
}

// 10-bit fields: luma of kind v times 4 (no clamp), of kind u + 16 with the
// clamp at 254, then times 4; 'v410' Cr, Y', Cb at bits 22, 12, 2.
TEST(YCbCr8_444Values, TenBitYCbCrFields) {
  struct Case {
    Kind kind;
    uint32_t y, luma;
  };
  const Case cases[] = {{kV, 0, 0},     {kV, 255, 1020}, {kU, 0, 64},      {kU, 222, 952},
                        {kU, 238, 1016}, {kU, 239, 1016}, {kUA, 255, 1016}, {kVA, 235, 940}};
      for (const Case& c : cases) {
      const std::vector<uint8_t> b = written(c.kind, Scan::Interlaced, kVarnoPixelv410, {{c.y, 90, 240, 9}});
      ASSERT_EQ(b.size(), 4u);
      EXPECT_EQ(readLe(b, 0, 4), 960u << 22 | c.luma << 12 | 360u << 2) << "Y' " << c.y;
      // 'v210' width 1: (Cb, Y0, Cr), (Y0, 0, 0).
      EXPECT_EQ(written(c.kind, Scan::Progressive, kVarnoPixelv210, {{c.y, 90, 240, 9}}),
                le32({360u | c.luma << 10 | 960u << 20, c.luma}));
    }
}

// ---------------------------------------------------------------------------
// 4:4:4 Y'CbCr and float destinations.

uint32_t f32(float v) { return std::bit_cast<uint32_t>(v); }

// One pixel (luma y, Cb 90, Cr 240, alpha a) of each kind into the 4:4:4
// layouts: luma and alpha ranges per kind, chroma unchanged.
TEST(YCbCr8_444Values, FourFourFourPixels) {
  struct Case {
    Kind kind;
    uint32_t dest, y, a;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      // Lossless pairs.
      {kVA, kVarnoPixelv408, 250, 3, {90, 250, 240, 3}},
      {kVA, kVarnoPixelVUYA, 0, 255, {240, 90, 0, 255}},
      {kUA, kVarnoPixelr408, 255, 7, {7, 255, 90, 240}},
      // Kind u luma into video range: + 16, 254 at most; alpha onto 16..235.
      {kUA, kVarnoPixelv408, 0, 0, {90, 16, 240, 16}},
      {kUA, kVarnoPixelv408, 219, 1, {90, 235, 240, 17}},
      {kUA, kVarnoPixelVUYA, 237, 128, {240, 90, 253, 126}},
      {kUA, kVarnoPixelv408, 238, 255, {90, 254, 240, 235}},
      {kU, kVarnoPixelVUYA, 255, 0, {240, 90, 254, 235}},
      // Kind v into 'r408': luma less 16 floored at 0, alpha to full range.
      {kVA, kVarnoPixelr408, 16, 16, {0, 0, 90, 240}},
      {kVA, kVarnoPixelr408, 0, 17, {1, 0, 90, 240}},
      {kVA, kVarnoPixelr408, 255, 234, {254, 239, 90, 240}},
      {kVA, kVarnoPixelr408, 235, 235, {255, 219, 90, 240}},
      {kVA, kVarnoPixelr408, 17, 255, {255, 1, 90, 240}},
      {kV, kVarnoPixelr408, 100, 0, {255, 84, 90, 240}},
      // 'V416': Cr, Cb, Y', A; 8-bit values << 8, kind u alpha at 10 bits << 6.
      {kVA, kVarnoPixelV416, 235, 235, le16({0xF000, 0x5A00, 0xEB00, 0xEB00})},
      {kUA, kVarnoPixelV416, 0, 0, le16({0xF000, 0x5A00, 0x1000, 0x1000})},
      {kUA, kVarnoPixelV416, 219, 1, le16({0xF000, 0x5A00, 0xEB00, 0x10C0})},
      {kUA, kVarnoPixelV416, 239, 2, le16({0xF000, 0x5A00, 0xFE00, 0x11C0})},
      {kUA, kVarnoPixelV416, 238, 255, le16({0xF000, 0x5A00, 0xFE00, 0xEB00})},
      {kU, kVarnoPixelV416, 1, 0, le16({0xF000, 0x5A00, 0x1100, 0xEB00})},
      // 'r4fl': A, Y', Cb, Cr, the 'r408' values over 255.
      {kVA, kVarnoPixelr4fl, 235, 16, le32({0, f32(219.0f / 255.0f), f32(90.0f / 255.0f), f32(240.0f / 255.0f)})},
      {kVA, kVarnoPixelr4fl, 10, 235, le32({0x3F800000, 0, f32(90.0f / 255.0f), f32(240.0f / 255.0f)})},
      {kUA, kVarnoPixelr4fl, 128, 1, le32({0x3B808081, 0x3F008081, f32(90.0f / 255.0f), f32(240.0f / 255.0f)})},
      {kU, kVarnoPixelr4fl, 219, 0, le32({0x3F800000, 0x3F5BDBDC, f32(90.0f / 255.0f), f32(240.0f / 255.0f)})},
  };
  for (const Case& c : cases)
    for (Scan scan : {Scan::Progressive, Scan::Interlaced})
      EXPECT_EQ(written(c.kind, scan, c.dest, {{c.y, 90, 240, c.a}}), c.bytes)
          << "kind " << int(c.kind) << " dest 0x" << std::hex << c.dest << std::dec << " Y' " << c.y << " A " << c.a;
}

// The fill of a stream without alpha: opaque for a nonzero low byte of
// opaqueAlpha, transparent for a zero one.
TEST(YCbCr8_444Values, FourFourFourAlphaFill) {
  struct Case {
    uint32_t dest;
    std::vector<uint8_t> opaque, clear;  // the alpha slot's bytes
    size_t at;
  };
  const Case cases[] = {
      {kVarnoPixelv408, {235}, {16}, 3},
      {kVarnoPixelVUYA, {235}, {16}, 3},
      {kVarnoPixelr408, {255}, {0}, 0},
      {kVarnoPixelV416, {0x00, 0xEB}, {0x00, 0x10}, 6},
      {kVarnoPixelr4fl, {0, 0, 0x80, 0x3F}, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases)
    for (Kind k : {kV, kU}) {
      SCOPED_TRACE(testing::Message() << "dest 0x" << std::hex << c.dest);
      auto slot = [&](uint32_t opaqueAlpha) {
        const std::vector<uint8_t> b = written(k, Scan::Progressive, c.dest, {{50, 60, 70}}, 0, opaqueAlpha);
        return std::vector<uint8_t>(b.begin() + ptrdiff_t(c.at), b.begin() + ptrdiff_t(c.at + c.opaque.size()));
      };
      for (uint32_t o : {1u, 2u, 0xFFu}) EXPECT_EQ(slot(o), c.opaque) << o;
      for (uint32_t o : {0u, 0x100u}) EXPECT_EQ(slot(o), c.clear) << o;
    }
}

// ---------------------------------------------------------------------------
// The routines.

using RunOptions = test::RouteRun;
using RunResult = test::RouteResult;
using test::runRoute;

using test::coded;
using test::raw;

// Start values, row starts and prediction, seen through the lossless pairs
// (the stream's samples as they are) and a few others.
TEST(YCbCr8_444Routines, StartValuesAndPrediction) {
  struct Case {
    const char* routine;
    int width;
    int32_t rowSign;
    std::vector<RowValues> rows;
    std::vector<uint8_t> lastRow;  // the stored bytes of the last decoded row
  };
  const Case cases[] = {
      // Residual 0 from the start values: kind v Y' 125, A 125; kind u Y'
      // 110; Cb, Cr 128; kind u alpha 128 progressive, 110 interlaced.
      {"VarnoYCbCrA8bv4444pToAv408Decode", 1, 1, {coded({0, 0, 0, 0})}, {128, 125, 128, 125}},
      {"VarnoYCbCrA8bv4444iToVUYADecode", 1, 1, {coded({0, 1, 2, 3})}, {131, 130, 126, 125}},
      {"VarnoYCbCrA8bu4444pToAr408Decode", 1, 1, {coded({0, 0, 0, 0})}, {128, 110, 128, 128}},
      {"VarnoYCbCrA8bu4444iToAr408Decode", 1, 1, {coded({0, 0, 0, 0})}, {110, 110, 128, 128}},
      {"VarnoYCbCr8bu444iTo_r408Decode", 1, 1, {coded({255, 1, 0})}, {255, 109, 129, 128}},
      // Along a row each sample predicts from the one to its left.
      {"VarnoYCbCr8bv444pTo_v408Decode", 2, 1, {coded({1, 2, 3, 255, 255, 0})}, {130, 126, 131, 235, 129, 125, 131, 235}},
      // Interlaced coded rows start from the first pixel of the row before,
      // raw or coded; bottom-up the same, rows |rowBytes| apart downwards.
      {"VarnoYCbCr8bv444iTo_v408Decode", 2, -1, {raw({10, 20, 30, 1, 2, 3}), coded({1, 0, 0, 0, 0, 0})},
       {20, 11, 30, 235, 20, 11, 30, 235}},
      {"VarnoYCbCrA8bv4444iToVUYADecode", 1, 1, {raw({40, 50, 60, 70}), coded({1, 1, 1, 1}), coded({2, 0, 0, 0})},
       {71, 61, 51, 43}},
      {"VarnoYCbCr8bv444iTov410Decode", 1, -1, {raw({10, 20, 30}), coded({5, 0, 0})}, {0x40, 0xC1, 0x03, 0x1E}},
      // Kind u predicts from the stream's luma, not the written one: 250 is
      // written 254, and 250 - 16 is written 250 (from 254 it would be 254).
      {"VarnoYCbCr8bu444iTo_v408Decode", 2, 1, {raw({250, 128, 128, 0, 0, 0}), coded({240, 0, 0, 0, 0, 0})},
       {128, 250, 128, 235, 128, 250, 128, 235}},
      {"VarnoYCbCr8bu444pTo_v408Decode", 1, 1, {raw({250, 128, 128}), coded({240, 0, 0})}, {128, 250, 128, 235}},
      {"VarnoYCbCrA8bu4444pTo2vuyDecode", 2, 1, {raw({0, 250, 128, 128, 0, 250, 128, 128}), coded({0, 240, 0, 0, 0, 0, 0, 0})},
       {128, 250, 128, 254}},
      {"VarnoYCbCr8bu444pTo_r408Decode", 1, 1, {raw({250, 128, 128}), coded({3, 0, 0})}, {255, 253, 128, 128}},
      // Gradient: above (255, 0), so pixel 1 has L = A = 0, C = 255: the
      // prediction floor(-510 / 4) = -128 is reduced mod 256 with the
      // residual, to 128.
      {"VarnoYCbCr8bv444pTo_v408Decode", 2, 1, {raw({255, 255, 255, 0, 0, 0}), coded({1, 1, 1, 0, 0, 0})},
       {0, 0, 0, 235, 128, 128, 128, 235}},
      // Width 1: every coded pixel from row 1 on is predicted by the one above.
      {"VarnoYCbCrA8bv4444pToAv408Decode", 1, -1, {raw({9, 8, 7, 6}), coded({1, 2, 3, 5}), coded({1, 1, 1, 1})},
       {11, 11, 12, 11}},
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.entry = VarnoYCbCrA8bv4444Decode;
    o.rowSign = c.rowSign;
    const RunResult r = test::runNamed(c.routine, c.width, c.rows, o);
    EXPECT_EQ(r.result, 0) << c.routine;
    EXPECT_EQ(r.lastRow(), c.lastRow) << c.routine;
  }
}

// 8 x 8 pixels of kind v whose every codeword has 16 bits: 385 bits a row,
// MaxFrameBytes 245, so from word 5 the bound is byte 265. Five rows end in
// the word ending at byte 264; the sixth ends at bit 2470, word 77, and the
// decode stops there with 4, that row written, nothing after it.
TEST(YCbCr8_444Routines, InputOverrunAfterTheSixthRow) {
  ASSERT_EQ(YCbCr8bv444MaxFrameBytes(8, 8), 245u);
  const std::vector<uint16_t> longest(24, 128);
  for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
    const EncodedFrame f = encodeRows(kV, scan, std::vector<RowValues>(8, coded(longest)));
    ASSERT_EQ(f.bitsEnd, 160u + 8 * 385);
    const int route = routeOf(kV, scan, kVarnoPixelv410);
    RunOptions o;
    o.entry = VarnoYCbCrA8bv4444Decode;
    o.rowGap = 0;
    const RunResult r = runRoute(route, 8, 8, f, o);
    EXPECT_EQ(r.result, DecodeErrInputOverrun);
    EXPECT_EQ(r.word, 77);
    EXPECT_EQ(r.bit, 6u);
    EXPECT_EQ(std::count(r.rows.begin() + 6 * 32, r.rows.end(), 0xA5), 2 * 32) << "rows 6 and 7 untouched";
    EXPECT_LT(std::count(r.rows.begin(), r.rows.begin() + 6 * 32, 0xA5), 6 * 32);
  }
}

// A bit offset of 37 from word 5 reads as word 6, bit 5; the out-values
// hold a bit index below 32.
TEST(YCbCr8_444Routines, BitOffsetBeyondAWord) {
  const int route = routeOf(kUA, Scan::Interlaced, kVarnoPixelr408);
  const EncodedFrame f = encodeRows(kUA, Scan::Interlaced, {raw({1, 2, 3, 4})}, {}, 0, 37);
  RunOptions o;
  o.viaEntry = false;
  o.startWord = 5;
  o.startBit = 37;
  const RunResult r = runRoute(route, 1, 1, f, o);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.rows, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(r.position(), f.bitsEnd);
  EXPECT_LT(r.bit, 32u);
}

}  // namespace
}  // namespace varno
