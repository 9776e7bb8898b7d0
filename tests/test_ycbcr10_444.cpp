// The Y'CbCr 10-bit 4:4:4 family (YCbCr10bv444, YCbCrA10bv4444): worked
// values of every destination as the bytes a row becomes, both from the
// conversions and stores the routines compose and from the routines
// themselves (raw and coded rows, both scans).
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

#include "decode/dispatch.h"
#include "decode/sizes.h"
#include "support/byte_rows.h"
#include "support/expected_rows.h"
#include "support/frame_encoder.h"
#include "support/guarded_dest.h"
#include "varno/decode.h"
#include "varno/varno.h"

namespace varno {
namespace {

using test::EncodedFrame;
using test::FrameLayout;
using test::FrameSamples;
using test::RowCoding;

constexpr FamilyRange kFamily = familyRange(Family::YCbCr10_444);
constexpr Kind kY = Kind::YCbCr10bv444, kYA = Kind::YCbCrA10bv4444;

// One decoded pixel; the alpha only counts for YCbCrA10bv4444.
struct Px {
  uint32_t y, cb, cr, a = 940;
};

int routeOf(Kind k, Scan s, uint32_t dest) { return routeIndex(dest, streamCode(k, s)); }

FrameSamples picture(Kind k, const std::vector<std::vector<Px>>& rows) {
  FrameSamples f(k, int(rows[0].size()), int(rows.size()));
  const bool alpha = kindInfo(k).alpha;
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) {
      const Px& p = rows[size_t(r)][size_t(x)];
      int s = 0;
      if (alpha) f.at(r, x, s++) = uint16_t(p.a);
      f.at(r, x, s++) = uint16_t(p.y);
      f.at(r, x, s++) = uint16_t(p.cb);
      f.at(r, x, s) = uint16_t(p.cr);
    }
  return f;
}

// One call of a scalar routine on an encoded frame, into a guarded
// destination of `rowBytes` (0: the stored row size) per row.
struct Decoded {
  int32_t result = -1;
  uint64_t position = 0;          // bit after the last one consumed
  std::vector<std::vector<uint8_t>> rows;  // stored bytes of each row
  size_t stray = 0;
};

Decoded decodeFrame(int route, const EncodedFrame& f, int width, int height, uint32_t vs, uint32_t opaque,
                    int32_t rowBytes = 0) {
  const Route& p = kRoutes[size_t(route)];
  const size_t stored = size_t(storedRowBytes(p.d(), width));
  if (rowBytes == 0) rowBytes = int32_t(stored);
  std::vector<uint8_t> frame = f.bytes;
  frame.resize(20 + readableSpanBytes(p.kind, uint32_t(width), uint32_t(height)));
  test::GuardedDest out(height, rowBytes);
  std::vector<uint8_t> line(lineBufferBytes(p.kind, uint32_t(width)));
  int32_t word = 5;
  uint32_t bit = 0;
  RoutineArgs a{};
  a.width = width;
  a.height = height;
  a.rowBytes = out.rowBytes();
  a.baseAddr = out.base();
  a.videoStandard = int32_t(vs);
  a.wordOffset = &word;
  a.bitOffset = &bit;
  a.frame = frame.data();
  a.frameEnd = frame.data() + frame.size();
  a.lineBuffer = line.data();
  a.opaqueAlpha = opaque;
  Decoded d;
  d.result = scalarRoutine(route)(a);
  d.position = uint64_t(word) * 32 + bit;
  for (int r = 0; r < height; ++r) d.rows.push_back(out.row(r, stored));
  d.stray = out.strayWrites(stored);
  return d;
}

// The bytes one row of pixels px becomes in `dest` from stream kind k,
// checked every way there is: the conversions and stores composed apart
// from the library's writers, and each routine of the kind and destination (both scans) on the row coded
// and raw. Returns the composed row; every routine must agree with it.
std::vector<uint8_t> written(Kind k, uint32_t dest, const std::vector<Px>& px, uint32_t vs = 0,
                             uint32_t opaque = 1) {
  EXPECT_TRUE(test::hasExpectedRows(k, dest));
  const FrameSamples f = picture(k, {px});
  const std::vector<uint8_t> model = test::expectedRows(f, dest, vs, opaque);
  for (Scan scan : {Scan::Progressive, Scan::Interlaced})
    for (RowCoding coding : {RowCoding::Coded, RowCoding::Raw}) {
      FrameLayout layout;
      layout.scan = scan;
      layout.rows = {coding};
      layout.rawWhenShorter = false;
      const EncodedFrame e = test::encodeFrame(f, layout);
      const int p = routeOf(k, scan, dest);
      const Decoded d = decodeFrame(p, e, int(px.size()), 1, vs, opaque);
      SCOPED_TRACE(kRoutineNames[size_t(p)].c_str());
      EXPECT_EQ(d.result, 0);
      EXPECT_EQ(d.position, e.bitsEnd);
      EXPECT_EQ(d.stray, 0u);
      EXPECT_EQ(d.rows.at(0), model) << (coding == RowCoding::Raw ? "raw row" : "coded row");
    }
  return model;
}

using test::be16;
using test::le16;
using test::le32;
using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------
// RGB destinations. Each worked pixel under BT.709 (1), SMPTE 240M (2) and
// BT.601 (0); any other standard is BT.601.

constexpr uint32_t kStandards[3] = {1, 2, 0};
constexpr uint32_t kOtherStandards[] = {3, 4, 7, 0xFFFFFFFF, 257};

struct RgbCase {
  Px px;
  std::array<std::array<uint8_t, 3>, 3> rgb;  // per standard 1, 2, 0
};

// Runs check(px, videoStandard, r, g, b) for every case under each standard,
// and under the other standards with BT.601's values.
template <size_t N, class Check>
void eachStandard(const RgbCase (&cases)[N], Check check) {
  for (const RgbCase& c : cases)
    for (int s = 0; s < 3; ++s) {
      const auto [r, g, b] = c.rgb[size_t(s)];
      std::vector<uint32_t> standards{kStandards[s]};
      if (kStandards[s] == 0) standards.insert(standards.end(), std::begin(kOtherStandards), std::end(kOtherStandards));
      for (uint32_t vs : standards) {
        SCOPED_TRACE(testing::Message() << "(" << c.px.y << ", " << c.px.cb << ", " << c.px.cr << ") standard " << vs);
        check(c.px, vs, r, g, b);
      }
    }
}

// Full-range 8-bit: into 24 and 32 without stream alpha, into '24BG' (the
// alpha skipped) and 'RGBA' with it.
TEST(YCbCr10_444Values, EightBitRgb) {
  const RgbCase cases[] = {
      {{64, 512, 512}, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
      {{940, 512, 512}, {{{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}}},
      {{502, 512, 512}, {{{128, 127, 128}, {128, 127, 128}, {128, 127, 128}}}},
      {{600, 300, 700}, {{{240, 142, 44}, {240, 144, 46}, {231, 139, 49}}}},
      {{250, 960, 409}, {{{8, 44, 255}, {8, 39, 255}, {13, 32, 255}}}},
      {{250, 409, 960}, {{{255, 0, 0}, {255, 0, 1}, {233, 0, 2}}}},
      {{877, 174, 575}, {{{255, 246, 58}, {255, 250, 61}, {255, 255, 66}}}},
      // Red and blue negative before the clamp: green from the unclamped values.
      {{64, 64, 64}, {{{0, 83, 0}, {0, 89, 0}, {0, 133, 0}}}},
      // Beyond the video range, neutral.
      {{0, 512, 512}, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
      {{1023, 512, 512}, {{{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}}},
  };
  eachStandard(cases, [](const Px& px, uint32_t vs, uint8_t r, uint8_t g, uint8_t b) {
    EXPECT_EQ(written(kY, kVarnoPixel24, {px}, vs), (Bytes{r, g, b}));
    EXPECT_EQ(written(kYA, kVarnoPixel24BG, {px}, vs), (Bytes{b, g, r}));
    EXPECT_EQ(written(kY, kVarnoPixel32, {px}, vs), (Bytes{255, r, g, b}));
    EXPECT_EQ(written(kYA, kVarnoPixelRGBA, {px}, vs), (Bytes{r, g, b, 255}));
  });
}

// The byte order of the six 8-bit layouts, and the alpha byte: the stream's
// (video range to full, rounded half up, clamped) or the fill.
TEST(YCbCr10_444Values, EightBitRgbLayoutsAndAlpha) {
  const Px px{600, 300, 700, 502};  // BT.709: 240, 142, 44; alpha 128
  EXPECT_EQ(written(kYA, kVarnoPixel32, {px}, 1), (Bytes{128, 240, 142, 44}));
  EXPECT_EQ(written(kYA, kVarnoPixelABGR, {px}, 1), (Bytes{128, 44, 142, 240}));
  EXPECT_EQ(written(kYA, kVarnoPixelBGRA, {px}, 1), (Bytes{44, 142, 240, 128}));
  EXPECT_EQ(written(kYA, kVarnoPixelRGBA, {px}, 1), (Bytes{240, 142, 44, 128}));
  EXPECT_EQ(written(kYA, kVarnoPixel24, {px}, 1), (Bytes{240, 142, 44}));
  EXPECT_EQ(written(kYA, kVarnoPixel24BG, {px}, 1), (Bytes{44, 142, 240}));
  EXPECT_EQ(written(kY, kVarnoPixelABGR, {px}, 1, 0), (Bytes{0, 44, 142, 240}));
  EXPECT_EQ(written(kY, kVarnoPixelBGRA, {px}, 1, 255), (Bytes{44, 142, 240, 255}));
  EXPECT_EQ(written(kY, kVarnoPixelRGBA, {px}, 1, 256), (Bytes{240, 142, 44, 0}));

  const std::pair<uint32_t, uint8_t> alpha[] = {{0, 0},     {63, 0},    {64, 0},    {65, 0},   {66, 1},
                                                {502, 128}, {939, 255}, {940, 255}, {1023, 255}};
  for (auto [a, byte] : alpha) {
    EXPECT_EQ(written(kYA, kVarnoPixel32, {{64, 512, 512, a}}).at(0), byte) << "alpha " << a;
    EXPECT_EQ(written(kYA, kVarnoPixelVRGB, {{64, 512, 512, a}}).at(0), byte) << "alpha " << a;
  }
}

// Video-range 8-bit 'VRGB': 219 steps, halves away from zero, clamped to
// 1..254 after the offset of 16.
TEST(YCbCr10_444Values, VideoRangeRgb) {
  const RgbCase cases[] = {
      {{64, 512, 512}, {{{16, 16, 16}, {16, 16, 16}, {16, 16, 16}}}},
      {{940, 512, 512}, {{{235, 235, 235}, {235, 235, 235}, {235, 235, 235}}}},
      {{502, 512, 512}, {{{126, 125, 126}, {126, 125, 126}, {126, 125, 126}}}},
      // Red and blue at -0.5 and +0.5 round away from zero; green is a
      // smaller fraction of the same sign.
      {{62, 512, 512}, {{{15, 16, 15}, {15, 16, 15}, {15, 16, 15}}}},
      {{66, 512, 512}, {{{17, 16, 17}, {17, 16, 17}, {17, 16, 17}}}},
      {{70, 512, 512}, {{{18, 17, 18}, {18, 17, 18}, {18, 17, 18}}}},
      {{0, 512, 512}, {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}},
      {{1023, 512, 512}, {{{254, 254, 254}, {254, 254, 254}, {254, 254, 254}}}},
      {{600, 300, 700}, {{{222, 138, 54}, {222, 140, 55}, {215, 135, 58}}}},
      {{250, 960, 409}, {{{23, 54, 254}, {23, 50, 254}, {27, 43, 254}}}},
      {{250, 409, 960}, {{{235, 16, 16}, {235, 16, 17}, {216, 1, 18}}}},
      {{64, 64, 64}, {{{1, 88, 1}, {1, 93, 1}, {1, 131, 1}}}},
  };
  eachStandard(cases, [](const Px& px, uint32_t vs, uint8_t r, uint8_t g, uint8_t b) {
    EXPECT_EQ(written(kY, kVarnoPixelVRGB, {px}, vs), (Bytes{255, r, g, b}));
    EXPECT_EQ(written(kYA, kVarnoPixelVRGB, {{px.y, px.cb, px.cr, 64}}, vs), (Bytes{0, r, g, b}));
  });
  EXPECT_EQ(written(kY, kVarnoPixelVRGB, {{64, 512, 512}}, 0, 0).at(0), 0);
}

// 10-bit RGB: full range (scale 1023, biased truncation, clamp 0..1023) and
// studio range (halves away from zero, clamp 4..1019), packed big-endian.
TEST(YCbCr10_444Values, TenBitRgb) {
  struct Case {
    Px px;
    uint32_t vs;
    Bytes f10k, f210, s10k, s210;
  };
  const Case cases[] = {
      {{64, 512, 512}, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0x10, 0x04, 0x01, 0x00}, {0x04, 0x01, 0x00, 0x40}},
      {{940, 512, 512}, 1, {0xFF, 0xFF, 0xFF, 0xFC}, {0x3F, 0xFF, 0xFF, 0xFF}, {0xEB, 0x3A, 0xCE, 0xB0},
       {0x3A, 0xCE, 0xB3, 0xAC}},
      {{0, 512, 512}, 2, {0, 0, 0, 0}, {0, 0, 0, 0}, {0x01, 0x00, 0x40, 0x10}, {0x00, 0x40, 0x10, 0x04}},
      {{1023, 512, 512}, 0, {0xFF, 0xFF, 0xFF, 0xFC}, {0x3F, 0xFF, 0xFF, 0xFF}, {0xFE, 0xFF, 0xBF, 0xEC},
       {0x3F, 0xBF, 0xEF, 0xFB}},
      {{502, 300, 700}, 1, {0xD4, 0x9C, 0x80, 0xF8}, {0x35, 0x27, 0x20, 0x3E}, {0xC6, 0x1C, 0x71, 0xD4},
       {0x31, 0x87, 0x1C, 0x75}},
      {{502, 300, 700}, 2, {0xD4, 0x9D, 0x01, 0x14}, {0x35, 0x27, 0x40, 0x45}, {0xC6, 0x1C, 0xE1, 0xEC},
       {0x31, 0x87, 0x38, 0x7B}},
      {{502, 300, 700}, 0, {0xCB, 0x5B, 0x91, 0x48}, {0x32, 0xD6, 0xE4, 0x52}, {0xBE, 0x1B, 0xA2, 0x18},
       {0x2F, 0x86, 0xE8, 0x86}},
      // Green from the unclamped blue (clamping it first would give 303).
      {{300, 0, 512}, 1, {0x45, 0x18, 0x00, 0x00}, {0x11, 0x46, 0x00, 0x00}, {0x4B, 0x18, 0x90, 0x10},
       {0x12, 0xC6, 0x24, 0x04}},
      // A studio value below black kept (B 63).
      {{250, 409, 960}, 1, {0xFF, 0xC0, 0x00, 0x00}, {0x3F, 0xF0, 0x00, 0x00}, {0xEB, 0x04, 0x00, 0xFC},
       {0x3A, 0xC1, 0x00, 0x3F}},
  };
  for (const Case& c : cases)
    for (Kind k : {kY, kYA}) {
      SCOPED_TRACE(testing::Message() << "kind " << kindInfo(k).tag << " (" << c.px.y << ", " << c.px.cb << ", "
                                      << c.px.cr << ") standard " << c.vs);
      EXPECT_EQ(written(k, kVarnoPixelF10k, {c.px}, c.vs), c.f10k);
      EXPECT_EQ(written(k, kVarnoPixelF210, {c.px}, c.vs), c.f210);
      EXPECT_EQ(written(k, kVarnoPixelS10k, {c.px}, c.vs), c.s10k);
      EXPECT_EQ(written(k, kVarnoPixelS210, {c.px}, c.vs), c.s210);
    }
  for (uint32_t other : kOtherStandards)
    EXPECT_EQ(written(kY, kVarnoPixelS10k, {{502, 300, 700}}, other), (Bytes{0xBE, 0x1B, 0xA2, 0x18}));
}

// 16-bit RGB: 12-bit values (scale 4095) in the top 12 bits of each channel.
TEST(YCbCr10_444Values, SixteenBitRgb) {
  struct Case {
    Px px;
    uint32_t vs;
    uint32_t r, g, b;  // 12-bit
  };
  const Case cases[] = {
      {{64, 512, 512}, 0, 0, 0, 0},
      {{940, 512, 512}, 2, 4095, 4095, 4095},
      {{502, 512, 512}, 1, 2048, 2047, 2048},
      {{502, 512, 512}, 2, 2048, 2047, 2048},
      {{502, 512, 512}, 0, 2048, 2047, 2048},
      {{502, 300, 700}, 1, 3401, 1827, 249},
      {{502, 300, 700}, 2, 3403, 1858, 278},
      {{502, 300, 700}, 0, 3254, 1767, 329},
      // Green from the unclamped blue (clamping it first would give 1214).
      {{300, 0, 512}, 1, 1103, 1540, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.px.y << ", " << c.px.cb << ", " << c.px.cr << ") standard " << c.vs);
    const uint32_t r = c.r << 4, g = c.g << 4, b = c.b << 4;
    EXPECT_EQ(written(kY, kVarnoPixelb64a, {c.px}, c.vs), be16({0xFFF0, r, g, b}));
    EXPECT_EQ(written(kY, kVarnoPixelL64A, {c.px}, c.vs), le16({0xFFF0, r, g, b}));
    EXPECT_EQ(written(kY, kVarnoPixelA46L, {c.px}, c.vs), le16({b, g, r, 0xFFF0}));
    EXPECT_EQ(written(kYA, kVarnoPixelb64a, {c.px}, c.vs), be16({0xFFF0, r, g, b}));
  }
  for (uint32_t other : kOtherStandards)
    EXPECT_EQ(written(kY, kVarnoPixelL64A, {{502, 300, 700}}, other), le16({0xFFF0, 3254 << 4, 1767 << 4, 329 << 4}));

  // Stream alpha to 12 bits, and the fill by the low byte of opaqueAlpha.
  const std::pair<uint32_t, uint32_t> alpha[] = {{0, 0},        {64, 0},       {65, 0x0050},  {500, 0x7F60},
                                                 {502, 0x8000}, {939, 0xFFA0}, {940, 0xFFF0}, {1023, 0xFFF0}};
  for (auto [a, stored] : alpha) {
    EXPECT_EQ(written(kYA, kVarnoPixelb64a, {{64, 512, 512, a}}), be16({stored, 0, 0, 0})) << "alpha " << a;
    EXPECT_EQ(written(kYA, kVarnoPixelA46L, {{64, 512, 512, a}}), le16({0, 0, 0, stored})) << "alpha " << a;
  }
  for (auto [opaque, stored] : {std::pair<uint32_t, uint32_t>{1, 0xFFF0}, {255, 0xFFF0}, {0, 0}, {256, 0}})
    EXPECT_EQ(written(kY, kVarnoPixelL64A, {{64, 512, 512}}, 0, opaque), le16({stored, 0, 0, 0})) << opaque;
}

// ---------------------------------------------------------------------------
// Y'CbCr destinations of whole pixels.

TEST(YCbCr10_444Values, V410KeepsTheSamples) {
  EXPECT_EQ(written(kY, kVarnoPixelv410, {{64, 512, 512}}), (Bytes{0x00, 0x08, 0x04, 0x80}));
  EXPECT_EQ(written(kYA, kVarnoPixelv410, {{940, 64, 1023, 0}}), (Bytes{0x00, 0xC1, 0xFA, 0xFF}));
  EXPECT_EQ(written(kY, kVarnoPixelv410, {{0, 1023, 1023}}), (Bytes{0xFC, 0x0F, 0xC0, 0xFF}));
  EXPECT_EQ(written(kYA, kVarnoPixelv410, {{502, 512, 512, 77}}), (Bytes{0x00, 0x68, 0x1F, 0x80}));
}

// 'v408', 'VUYA' and 'r408': the top 8 bits of each sample; 'r408' luma
// less 16 floored at 0 and alpha to full range.
TEST(YCbCr10_444Values, EightBitYCbCr) {
  struct Case {
    uint32_t y, video, r408;
  };
  const Case luma[] = {{64, 16, 0}, {940, 235, 219}, {1023, 255, 239}, {67, 16, 0}, {68, 17, 1}, {0, 0, 0}};
  for (const Case& c : luma) {
    SCOPED_TRACE(testing::Message() << "Y' " << c.y);
    const uint8_t v = uint8_t(c.video), r = uint8_t(c.r408);
    EXPECT_EQ(written(kY, kVarnoPixelv408, {{c.y, 512, 512}}), (Bytes{128, v, 128, 235}));
    EXPECT_EQ(written(kY, kVarnoPixelVUYA, {{c.y, 512, 512}}), (Bytes{128, 128, v, 235}));
    EXPECT_EQ(written(kY, kVarnoPixelr408, {{c.y, 512, 512}}), (Bytes{255, r, 128, 128}));
  }
  for (auto [c, byte] : {std::pair<uint32_t, uint8_t>{512, 128}, {1023, 255}, {3, 0}, {4, 1}}) {
    EXPECT_EQ(written(kY, kVarnoPixelv408, {{64, c, 1023 - c}}), (Bytes{byte, 16, uint8_t(255 - byte), 235}));
    EXPECT_EQ(written(kYA, kVarnoPixelr408, {{64, c, 1023 - c, 64}}), (Bytes{0, 0, byte, uint8_t(255 - byte)}));
  }
  const Case alpha[] = {{0, 0, 0},       {64, 16, 0},     {65, 16, 0},     {66, 16, 1},     {502, 125, 128},
                        {938, 234, 254}, {939, 234, 255}, {940, 235, 255}, {1023, 255, 255}};
  for (const Case& c : alpha) {
    SCOPED_TRACE(testing::Message() << "A " << c.y);
    EXPECT_EQ(written(kYA, kVarnoPixelv408, {{64, 512, 512, c.y}}).at(3), c.video);
    EXPECT_EQ(written(kYA, kVarnoPixelVUYA, {{64, 512, 512, c.y}}).at(3), c.video);
    EXPECT_EQ(written(kYA, kVarnoPixelr408, {{64, 512, 512, c.y}}).at(0), c.r408);
  }
  for (auto [opaque, video, full] : {std::array<uint32_t, 3>{1, 235, 255}, {0, 16, 0}, {256, 16, 0}, {255, 235, 255}}) {
    EXPECT_EQ(written(kY, kVarnoPixelv408, {{64, 512, 512}}, 0, opaque).at(3), video) << opaque;
    EXPECT_EQ(written(kY, kVarnoPixelVUYA, {{64, 512, 512}}, 0, opaque).at(3), video) << opaque;
    EXPECT_EQ(written(kY, kVarnoPixelr408, {{64, 512, 512}}, 0, opaque).at(0), full) << opaque;
  }
}

TEST(YCbCr10_444Values, SixteenBitYCbCr) {
  // Cr, Cb, Y', A little-endian, each sample << 6.
  EXPECT_EQ(written(kY, kVarnoPixelV416, {{64, 512, 512}}), le16({0x8000, 0x8000, 0x1000, 0xEB00}));
  EXPECT_EQ(written(kY, kVarnoPixelV416, {{940, 0, 1023}}, 0, 0), le16({0xFFC0, 0, 0xEB00, 0x1000}));
  EXPECT_EQ(written(kY, kVarnoPixelV416, {{1023, 512, 512}}, 0, 256), le16({0x8000, 0x8000, 0xFFC0, 0x1000}));
  for (auto [a, stored] : {std::pair<uint32_t, uint32_t>{940, 0xEB00}, {1023, 0xFFC0}, {0, 0}, {502, 502 << 6}})
    EXPECT_EQ(written(kYA, kVarnoPixelV416, {{64, 512, 512, a}}), le16({0x8000, 0x8000, 0x1000, stored})) << a;
}

// 'r4fl': A, Y', Cb, Cr as single-precision floats, each an integer divided
// by 1023 (correctly rounded; a product with 1/1023 differs at 17).
TEST(YCbCr10_444Values, FloatYCbCr) {
  constexpr uint32_t k1 = 0x3A802008, k2 = 0x3B002008, k17 = 0x3C882209, k512 = 0x3F002008, k876 = 0x3F5B36CE,
                     k959 = 0x3F6FFBFF, k1022 = 0x3F7FBFF0, kOne = 0x3F800000;
  struct Case {
    Kind k;
    Px px;
    uint32_t opaque;
    std::array<uint32_t, 4> bits;  // A, Y', Cb, Cr
  };
  const Case cases[] = {
      {kY, {0, 0, 1023}, 1, {kOne, 0, 0, kOne}},
      {kY, {64, 512, 512}, 0, {0, 0, k512, k512}},
      {kY, {65, 1, 2}, 256, {0, k1, k1, k2}},
      {kY, {81, 17, 17}, 255, {kOne, k17, k17, k17}},
      {kY, {940, 876, 959}, 1, {kOne, k876, k876, k959}},
      {kY, {1023, 1022, 512}, 1, {kOne, k959, k1022, k512}},
      {kYA, {64, 512, 512, 64}, 1, {0, 0, k512, k512}},
      {kYA, {64, 512, 512, 0}, 1, {0, 0, k512, k512}},
      {kYA, {64, 512, 512, 65}, 1, {k1, 0, k512, k512}},
      {kYA, {64, 512, 512, 66}, 1, {k2, 0, k512, k512}},
      {kYA, {64, 512, 512, 502}, 1, {k512, 0, k512, k512}},
      {kYA, {64, 512, 512, 939}, 1, {k1022, 0, k512, k512}},
      {kYA, {64, 512, 512, 940}, 1, {kOne, 0, k512, k512}},
      {kYA, {64, 512, 512, 1023}, 1, {kOne, 0, k512, k512}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << kindInfo(c.k).tag << " (" << c.px.y << ", " << c.px.cb << ", " << c.px.cr
                                    << ", " << c.px.a << ") opaque " << c.opaque);
    EXPECT_EQ(written(c.k, kVarnoPixelr4fl, {c.px}, 0, c.opaque), le32({c.bits[0], c.bits[1], c.bits[2], c.bits[3]}));
  }
}

// ---------------------------------------------------------------------------
// 4:2:2 destinations: the 1-2-1 chroma filter centred on each pair's even
// pixel, the row's first pixel its own left neighbour, an odd width's last
// pixel repeated.

std::vector<Px> chromaRow(std::initializer_list<uint32_t> cb) {
  std::vector<Px> px;
  for (uint32_t c : cb) px.push_back({64, c, 512});
  return px;
}

TEST(YCbCr10_444Values, EightBitPairs) {
  for (Kind k : {kY, kYA}) {
    SCOPED_TRACE(kindInfo(k).tag);
    // Cb 100, 200, 300, 400: pairs (500 + 2) >> 4 and (1200 + 2) >> 4.
    EXPECT_EQ(written(k, kVarnoPixel2vuy, chromaRow({100, 200, 300, 400})), (Bytes{31, 16, 128, 16, 75, 16, 128, 16}));
    EXPECT_EQ(written(k, kVarnoPixel2vuy, chromaRow({100, 200, 300})), (Bytes{31, 16, 128, 16, 68, 16, 128, 16}));
    // Width 1: Y1 = Y0 and the pixel's own chroma (4C + 2) >> 4.
    EXPECT_EQ(written(k, kVarnoPixel2vuy, {{940, 301, 1023}}), (Bytes{75, 235, 255, 235}));
    const std::vector<Px> px{{64, 100, 700}, {1023, 200, 800}};
    // Cb (100 + 200 + 200 + 2) >> 4 = 31, Cr (700 + 1400 + 800 + 2) >> 4 = 181.
    EXPECT_EQ(written(k, kVarnoPixel2vuy, px), (Bytes{31, 16, 181, 255}));
    EXPECT_EQ(written(k, kVarnoPixelyuvs, px), (Bytes{16, 31, 255, 181}));
    EXPECT_EQ(written(k, kVarnoPixelUYVY, px), (Bytes{16, 181, 255, 31}));
  }
}

TEST(YCbCr10_444Values, SixteenBitPairs) {
  for (Kind k : {kY, kYA}) {
    SCOPED_TRACE(kindInfo(k).tag);
    EXPECT_EQ(written(k, kVarnoPixelv216, chromaRow({100, 200, 300, 400})),
              le16({125 << 6, 64 << 6, 512 << 6, 64 << 6, 300 << 6, 64 << 6, 512 << 6, 64 << 6}));
    EXPECT_EQ(written(k, kVarnoPixelY216, chromaRow({100, 200, 300})),
              le16({125 << 4, 64 << 4, 512 << 4, 64 << 4, 275 << 4, 64 << 4, 512 << 4, 64 << 4}));
    EXPECT_EQ(written(k, kVarnoPixelv216, {{1023, 512, 512}}), le16({32768, 65472, 32768, 65472}));
    EXPECT_EQ(written(k, kVarnoPixelY216, {{1023, 512, 512}}), le16({8192, 16368, 8192, 16368}));
    // The filter's rounding at 10 bits: neighbours 0, 1, 0 and 1, 0, 1 give
    // 1; 0, 0, 1 gives 0.
    EXPECT_EQ(written(k, kVarnoPixelv216, chromaRow({0, 0, 1, 0, 0, 1})),
              le16({0, 4096, 32768, 4096, 1 << 6, 4096, 32768, 4096, 0, 4096, 32768, 4096}));
    EXPECT_EQ(written(k, kVarnoPixelv216, chromaRow({1, 1, 0, 1})), le16({64, 4096, 32768, 4096, 64, 4096, 32768, 4096}));
  }
}

TEST(YCbCr10_444Values, V210) {
  for (Kind k : {kY, kYA}) {
    SCOPED_TRACE(kindInfo(k).tag);
    // Width 1: word 0 = Cb, Y', Cr; word 1 the copied luma alone.
    EXPECT_EQ(written(k, kVarnoPixelv210, {{100, 200, 300}}), (Bytes{0xC8, 0x90, 0xC1, 0x12, 0x64, 0, 0, 0}));
    // Width 3: pairs filter Cb to 125 and 275; word 2 holds Cr1 and the copied Y3 alone.
    EXPECT_EQ(written(k, kVarnoPixelv210, chromaRow({100, 200, 300})),
              le32({125 | 64 << 10 | 512 << 20, 64 | 275 << 10 | 64 << 20, 512 | 64 << 10}));
    EXPECT_EQ(written(k, kVarnoPixelv210, chromaRow({100, 200, 300, 400})),
              le32({125 | 64 << 10 | 512 << 20, 64 | 300 << 10 | 64 << 20, 512 | 64 << 10}));
    // A full group of uniform samples; width 7 adds a group with one pair.
    const std::vector<Px> grey(6, Px{64, 512, 512});
    const Bytes group = {0x00, 0x02, 0x01, 0x20, 0x40, 0x00, 0x08, 0x04,
                         0x00, 0x02, 0x01, 0x20, 0x40, 0x00, 0x08, 0x04};
    EXPECT_EQ(written(k, kVarnoPixelv210, grey), group);
    const std::vector<Px> white(6, Px{1023, 1023, 1023});
    EXPECT_EQ(written(k, kVarnoPixelv210, white), le32({0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF}));
    std::vector<Px> seven = grey;
    seven.push_back({100, 200, 300});
    Bytes expect = group;
    // Pair 3 alone: Cb (512 + 3 x 200 + 2) >> 2 = 278, Cr (512 + 900 + 2) >> 2 = 353.
    for (uint8_t b : le32({278 | 100 << 10 | 353 << 20, 100})) expect.push_back(b);
    EXPECT_EQ(written(k, kVarnoPixelv210, seven), expect);
  }
}

// The stored row of 'v210' for common widths, and the row-size test.
TEST(YCbCr10_444Values, V210RowSize) {
  const DestInfo& d = kDests[size_t(destIndex(kVarnoPixelv210))];
  EXPECT_EQ(storedRowBytes(d, 1920), 4 * 1280);
  EXPECT_EQ(storedRowBytes(d, 1280), 4 * 854);
  EXPECT_EQ(storedRowBytes(d, 720), 4 * 480);
  EXPECT_EQ(storedRowBytes(d, 7), 24);

  std::mt19937 rng(1280);
  for (Kind k : {kY, kYA})
    for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
      const int route = routeOf(k, scan, kVarnoPixelv210);
      SCOPED_TRACE(kRoutineNames[size_t(route)].c_str());
      const FrameSamples f = test::randomSamples(k, 1280, 2, rng);
      FrameLayout layout;
      layout.scan = scan;
      const EncodedFrame e = test::encodeFrame(f, layout);
      const Decoded got = decodeFrame(route, e, 1280, 2, 0, 1, 4 * 854 + 16);
      EXPECT_EQ(got.result, 0);
      EXPECT_EQ(got.stray, 0u);  // 854 words per row, nothing after them
      EXPECT_EQ(got.position, e.bitsEnd);

      const FrameSamples s7 = test::randomSamples(k, 7, 2, rng);
      const EncodedFrame e7 = test::encodeFrame(s7, layout);
      EXPECT_EQ(decodeFrame(route, e7, 7, 2, 0, 1, 23).result, DecodeErrRowBytesTooSmall);
      EXPECT_EQ(decodeFrame(route, e7, 7, 2, 0, 1, 24).result, 0);
      const Decoded wide = decodeFrame(route, e7, 7, 2, 0, 1, 26);
      EXPECT_EQ(wide.result, DecodeErrRowBytesAlign);
      EXPECT_EQ(wide.rows, decodeFrame(route, e7, 7, 2, 0, 1, 24).rows);
    }
}

// ---------------------------------------------------------------------------
// The routines' own rules: row starts, prediction from raw rows, alpha
// consumed without a slot, the read bound.

// Every coded row of an interlaced frame, and row 0 of a progressive one,
// starts from Y' 502, Cb 512, Cr 512 (alpha 502), also after a raw row: all
// residuals zero decode to those values throughout.
TEST(YCbCr10_444Routines, CodedRowsStartFromTheStartValues) {
  constexpr int width = 3;
  for (Scan scan : {Scan::Interlaced, Scan::Progressive}) {
    const int route = routeOf(kYA, scan, kVarnoPixelV416);
    SCOPED_TRACE(kRoutineNames[size_t(route)].c_str());
    const std::vector<uint16_t> raw = {940, 100, 200, 300, 64, 900, 800, 700, 0, 1023, 1023, 1023};
    const std::vector<uint16_t> zero(4 * width, 0);
    // Progressive: a coded row 0; interlaced: coded rows before and after a raw one.
    std::vector<test::RowValues> rows = {{RowCoding::Coded, zero}};
    if (scan == Scan::Interlaced) rows = {{RowCoding::Coded, zero}, {RowCoding::Raw, raw}, {RowCoding::Coded, zero}};
    const EncodedFrame e = test::encodeRows(kYA, scan, rows);
    const Decoded d = decodeFrame(route, e, width, int(rows.size()), 0, 1);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.position, e.bitsEnd);
    const Bytes start = le16({512 << 6, 512 << 6, 502 << 6, 502 << 6});
    Bytes startRow;
    for (int x = 0; x < width; ++x) startRow.insert(startRow.end(), start.begin(), start.end());
    EXPECT_EQ(d.rows.front(), startRow);
    EXPECT_EQ(d.rows.back(), startRow);
  }
}

// A progressive coded row after a raw row predicts from the raw samples:
// pixel 0 from the pixel above, later pixels by the gradient.
TEST(YCbCr10_444Routines, ProgressiveRowsPredictFromARawRowAbove) {
  for (Kind k : {kY, kYA}) {
    const int route = routeOf(k, Scan::Progressive, kVarnoPixelv410);
    SCOPED_TRACE(kRoutineNames[size_t(route)].c_str());
    const bool alpha = kindInfo(k).alpha;
    std::vector<uint16_t> raw, zero;
    for (const Px& p : {Px{100, 512, 1000}, Px{200, 600, 0}}) {
      if (alpha) raw.push_back(uint16_t(p.a));
      raw.insert(raw.end(), {uint16_t(p.y), uint16_t(p.cb), uint16_t(p.cr)});
    }
    zero.assign(raw.size(), 0);
    const EncodedFrame e = test::encodeRows(k, Scan::Progressive, {{RowCoding::Raw, raw}, {RowCoding::Coded, zero}});
    const Decoded d = decodeFrame(route, e, 2, 2, 0, 1);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.position, e.bitsEnd);
    // Pixel 1: floor((3L + 3A - 2C) / 4) with L = C: Y' (100 + 600) / 4,
    // Cb (512 + 1800) / 4, Cr (1000 + 0) / 4.
    auto word = [](uint32_t y, uint32_t cb, uint32_t cr) { return cr << 22 | y << 12 | cb << 2; };
    EXPECT_EQ(d.rows[1], le32({word(100, 512, 1000), word(175, 578, 250)}));
  }
}

// YCbCrA10bv4444 into a destination without an alpha slot consumes each
// alpha sample and writes exactly what YCbCr10bv444 writes for the same
// Y', Cb, Cr, leaving the read position after its own last bit.
TEST(YCbCr10_444Routines, AlphaWithoutASlotIsConsumed) {
  constexpr int width = 19, height = 4;
  std::mt19937 rng(444);
  const FrameSamples withAlpha = test::randomSamples(kYA, width, height, rng);
  FrameSamples without(kY, width, height);
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x)
      for (int s = 0; s < 3; ++s) without.at(r, x, s) = withAlpha.at(r, x, s + 1);
  for (int i = 0; i < kFamily.count; ++i) {
    const Route& p = kRoutes[size_t(kFamily.first + i)];
    if (p.kind != kYA || p.d().alphaSlot) continue;
    SCOPED_TRACE(kRoutineNames[size_t(kFamily.first + i)].c_str());
    FrameLayout layout;
    layout.scan = p.scan;
    layout.rows = {RowCoding::Coded, RowCoding::Raw, RowCoding::Coded, RowCoding::Coded};
    const EncodedFrame a = test::encodeFrame(withAlpha, layout), b = test::encodeFrame(without, layout);
    const Decoded got = decodeFrame(kFamily.first + i, a, width, height, 1, 1);
    const Decoded want = decodeFrame(routeOf(kY, p.scan, p.d().code), b, width, height, 1, 1);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.position, a.bitsEnd);
    EXPECT_EQ(got.rows, want.rows);
  }
}

// Rows whose codewords are all 16 bits long (residual 512 in every code):
// the decode ends with result 4 after the first row that ends past the read
// bound, that row written and the position just after it; when only the
// last row passes it, every row is written and the result is still 4.
TEST(YCbCr10_444Routines, ReadBoundEndsTheDecodeAfterTheRowThatPassesIt) {
  constexpr int width = 8;
  for (Kind k : {kY, kYA})
    for (Scan scan : {Scan::Interlaced, Scan::Progressive}) {
      const int route = routeOf(k, scan, kVarnoPixelv410);
      SCOPED_TRACE(kRoutineNames[size_t(route)].c_str());
      const int samples = kindInfo(k).alpha ? 4 : 3;
      const std::vector<uint16_t> longest(size_t(samples * width), 512);
      const uint64_t rowBits = 1 + 16 * uint64_t(samples) * width;
      for (auto [height, failing] : {std::pair<int, int>{8, 7}, {4, 4}}) {
        const std::vector<test::RowValues> rows(size_t(height), {RowCoding::Coded, longest});
        const EncodedFrame e = test::encodeRows(k, scan, rows);
        const Decoded d = decodeFrame(route, e, width, height, 0, 1);
        EXPECT_EQ(d.result, DecodeErrInputOverrun) << "height " << height;
        EXPECT_EQ(d.position, 160 + failing * rowBits) << "height " << height;
        // Row 0 from the start values: Y' 502 + 512 = 1014 and chroma
        // 512 + 512 = 0, then back to 502 and 512 at the next pixel.
        const uint8_t even[4] = {0x00, 0x60, 0x3F, 0x00}, odd[4] = {0x00, 0x68, 0x1F, 0x80};
        Bytes first(size_t(4 * width));
        for (size_t i = 0; i < first.size(); ++i) first[i] = (i / 4) % 2 ? odd[i % 4] : even[i % 4];
        EXPECT_EQ(d.rows[0], first);
        if (failing < height) {
          EXPECT_EQ(d.rows[size_t(failing)], Bytes(size_t(4 * width), 0xA5)) << "row after the failing one";
        }
      }
    }
}

// The output-range failure needs a destination whose span wraps the address
// space: two rows, bottom-up, 0x2FFFF000 bytes apart below a base of 0x1000,
// so the first row lands on a page mapped at 0x30000000 and the next row
// start lies below zero. Through the entry the twin (flags 3) answers 5
// where the scalar routine (flags 0) answers 2; both stop after that row.
TEST(YCbCr10_444Entry, OutputRangeIsFiveFromTheTwinsAndTwoFromTheScalarRoutines) {
  if (!vectorRoutine(routeOf(kY, Scan::Interlaced, kVarnoPixelv410))) GTEST_SKIP() << "twins not built";
  const uintptr_t top = 0x30000000, base = 0x1000;
  const size_t page = 4096;
  void* m = mmap(reinterpret_cast<void*>(top), page, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (m == MAP_FAILED || m != reinterpret_cast<void*>(top)) {
    if (m != MAP_FAILED) munmap(m, page);
    GTEST_SKIP() << "the low address range is not available";
  }
  const EncodedFrame f = test::encodeRows(kY, Scan::Interlaced,
                                          {{RowCoding::Raw, {64, 512, 512}}, {RowCoding::Raw, {940, 64, 1023}}});
  std::vector<uint8_t> frame = f.bytes;
  frame.resize(20 + readableSpanBytes(kY, 1, 2));
  for (auto [flags, result] : {std::pair<uint32_t, int32_t>{3, 5}, {0, DecodeErrOutputRange}}) {
    std::memset(m, 0xA5, 8);
    int32_t word = 0;
    uint32_t bit = 0;
    EXPECT_EQ(VarnoYCbCrA10bv4444Decode(kVarnoPixelv410, 1, 2, -int32_t(top - base), reinterpret_cast<void*>(base), 0,
                                        &word, &bit, frame.data(), flags, nullptr),
              result)
        << "flags " << flags;
    EXPECT_EQ(std::memcmp(m, "\x00\x08\x04\x80\xA5", 5), 0) << "the first row, and nothing after it";
    EXPECT_EQ(uint64_t(word) * 32 + bit, 160u + 31) << "after the first row";
  }
  munmap(m, page);
}

}  // namespace
}  // namespace varno
