// The Y'CbCr 10-bit 4:2:2 family: worked values of its 104 routines
// (Y'CbCr to 8, 10 and 12-bit RGB, studio RGB, alpha range changes and
// fills, chroma upsampling at 10 bits, the 4:2:2 and 4:4:4 layouts), the
// smaller line buffer of the routines that drop alpha, the read bound after
// the last row and the line-buffer export. The conformance suite runs every
// routine against the expected rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "colour/layouts.h"
#include "decode/dispatch.h"
#include "decode/sizes.h"
#include "decode/stream_rules.h"
#include "support/expected_rows.h"
#include "support/frame_encoder.h"
#include "support/route_run.h"
#include "varno/varno.h"

namespace varno {
namespace {

using test::EncodedFrame;
using test::FrameLayout;
using test::FrameSamples;
using test::RowCoding;
using test::RowValues;

constexpr Kind kPlain = Kind::YCbCr10bv422;
constexpr Kind kAlpha = Kind::YCbCrA10bv4224;

struct Pair {
  int y0, cb, y1, cr, a0 = 0, a1 = 0;
};

void le16(std::vector<uint8_t>& o, uint32_t v) { o.insert(o.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void le32(std::vector<uint8_t>& o, uint32_t v) { le16(o, v), le16(o, v >> 16); }
bool pairDest(uint32_t dest) { return destOf(dest).rowSize != RowSize::Pixels; }

// ---------------------------------------------------------------------------
// Decoding.

using Options = test::RouteRun;
using Decoded = test::RouteResult;

// Through VarnoYCbCrA10bv4224Decode, or directly; the line buffer is exactly
// the family's ImageBufferSize for the route's kind, or with `smallLine` for
// the kind without alpha.
Decoded run(int route, int w, int h, const EncodedFrame& f, Options o = {}, bool smallLine = false) {
  o.entry = VarnoYCbCrA10bv4224Decode;
  o.lineBytes = VarnoYCbCrA10bv4224ImageBufferSize(kRoutes[route].k().alpha && !smallLine ? 3 : 2, w);
  return test::runRoute(route, w, h, f, o);
}

using test::routeOf;

std::string nameOf(int route) { return kRoutineNames[size_t(route)].c_str(); }

// A frame of raw rows, each row the given pairs.
EncodedFrame rawFrame(Kind k, Scan s, const std::vector<std::vector<Pair>>& rows) {
  std::vector<RowValues> v;
  for (const auto& row : rows) {
    RowValues rv{RowCoding::Raw, {}};
    for (const Pair& p : row) {
      if (kindInfo(k).alpha)
        rv.values.insert(rv.values.end(), {uint16_t(p.a0), uint16_t(p.y0), uint16_t(p.cb), uint16_t(p.a1),
                                           uint16_t(p.y1), uint16_t(p.cr)});
      else rv.values.insert(rv.values.end(), {uint16_t(p.y0), uint16_t(p.cb), uint16_t(p.y1), uint16_t(p.cr)});
    }
    v.push_back(std::move(rv));
  }
  return test::encodeRows(k, s, v);
}

// The bytes of the first pixel (or pair) of a width-2 picture of one pair.
std::vector<uint8_t> firstPixel(Kind k, uint32_t dest, const Pair& p, const Options& o = {}) {
  const int route = routeOf(k, Scan::Interlaced, dest);
  const Decoded d = run(route, 2, 1, rawFrame(k, Scan::Interlaced, {{p}}), o);
  EXPECT_EQ(d.result, 0);
  const size_t n = pairDest(dest) ? d.rows.size() : d.rows.size() / 2;
  return {d.rows.begin(), d.rows.begin() + std::ptrdiff_t(n)};
}

// ---------------------------------------------------------------------------
// Worked values.

std::vector<uint8_t> bytes(std::initializer_list<int> v) { return {v.begin(), v.end()}; }

// The 16-bit and 10-bit RGB destinations.
TEST(YCbCr10_422Values, SixteenAndTenBitRgbBytes) {
  struct Case {
    Kind kind;
    uint32_t dest;
    Pair p;
    int32_t vs;
    std::vector<uint8_t> out;
  };
  const Pair odd{326, 361, 326, 960, 502, 502};
  const Case cases[] = {
      {kPlain, kVarnoPixelb64a, {64, 512, 64, 512}, 0, bytes({0xFF, 0xF0, 0, 0, 0, 0, 0, 0})},
      {kPlain, kVarnoPixelS10k, {64, 512, 64, 512}, 1, bytes({0x10, 0x04, 0x01, 0x00})},
      {kPlain, kVarnoPixelL64A, {940, 512, 940, 512}, 2, bytes({0xF0, 0xFF, 0xF0, 0xFF, 0xF0, 0xFF, 0xF0, 0xFF})},
      {kPlain, kVarnoPixelF210, {940, 512, 940, 512}, 0, bytes({0x3F, 0xFF, 0xFF, 0xFF})},
      {kPlain, kVarnoPixelS210, {940, 512, 940, 512}, 0, bytes({0x3A, 0xCE, 0xB3, 0xAC})},
      {kPlain, kVarnoPixelb64a, {502, 512, 502, 512}, 1, bytes({0xFF, 0xF0, 0x80, 0x00, 0x7F, 0xF0, 0x80, 0x00})},
      {kPlain, kVarnoPixelF10k, {502, 512, 502, 512}, 2, bytes({0x80, 0x1F, 0xF8, 0x00})},
      {kPlain, kVarnoPixelS10k, {502, 512, 502, 512}, 0, bytes({0x7D, 0x9F, 0x67, 0xD8})},
      {kPlain, kVarnoPixelF10k, {1023, 512, 1023, 512}, 0, bytes({0xFF, 0xFF, 0xFF, 0xFC})},
      {kPlain, kVarnoPixelS10k, {1023, 512, 1023, 512}, 0, bytes({0xFE, 0xFF, 0xBF, 0xEC})},
      {kPlain, kVarnoPixelS210, {0, 512, 0, 512}, 0, bytes({0x00, 0x40, 0x10, 0x04})},
      {kPlain, kVarnoPixelF10k, odd, 0, bytes({0xFF, 0xC0, 0x10, 0x00})},
      {kPlain, kVarnoPixelF210, odd, 0, bytes({0x3F, 0xF0, 0x04, 0x00})},
      {kPlain, kVarnoPixelS10k, odd, 0, bytes({0xEB, 0x44, 0x11, 0x00})},
      {kPlain, kVarnoPixelS210, odd, 0, bytes({0x3A, 0xD1, 0x04, 0x40})},
      {kAlpha, kVarnoPixelb64a, odd, 0, bytes({0x80, 0x00, 0xFF, 0xF0, 0x00, 0x50, 0x00, 0x10})},
      {kAlpha, kVarnoPixelL64A, odd, 0, bytes({0x00, 0x80, 0xF0, 0xFF, 0x50, 0x00, 0x10, 0x00})},
      {kAlpha, kVarnoPixelA46L, odd, 0, bytes({0x10, 0x00, 0x50, 0x00, 0xF0, 0xFF, 0x00, 0x80})},
      // BT.709: (4095, 397, 0) at 12 bits, (1016, 149, 52) in studio range.
      {kPlain, kVarnoPixelb64a, odd, 1, bytes({0xFF, 0xF0, 0xFF, 0xF0, 0x18, 0xD0, 0x00, 0x00})},
      {kPlain, kVarnoPixelS210, odd, 1, bytes({0x3F, 0x82, 0x54, 0x34})},
      // Green from the unclamped red: (4095, 2436, 4095) and (1019, 585, 940).
      {kPlain, kVarnoPixelb64a, {940, 512, 940, 1023}, 0, bytes({0xFF, 0xF0, 0xFF, 0xF0, 0x98, 0x40, 0xFF, 0xF0})},
      {kPlain, kVarnoPixelS210, {940, 512, 940, 1023}, 0, bytes({0x3F, 0xB9, 0x27, 0xAC})},
      // Stream alpha: 64 and below 0, 65 0x0050, 502 0x8000, 940 and above 0xFFF0.
      {kAlpha, kVarnoPixelb64a, {64, 512, 64, 512, 0, 0}, 0, bytes({0, 0, 0, 0, 0, 0, 0, 0})},
      {kAlpha, kVarnoPixelb64a, {64, 512, 64, 512, 64, 64}, 0, bytes({0, 0, 0, 0, 0, 0, 0, 0})},
      {kAlpha, kVarnoPixelL64A, {64, 512, 64, 512, 65, 65}, 0, bytes({0x50, 0, 0, 0, 0, 0, 0, 0})},
      {kAlpha, kVarnoPixelA46L, {64, 512, 64, 512, 1023, 1023}, 0, bytes({0, 0, 0, 0, 0, 0, 0xF0, 0xFF})},
      {kAlpha, kVarnoPixelb64a, {64, 512, 64, 512, 940, 940}, 0, bytes({0xFF, 0xF0, 0, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    Options o;
    o.videoStandard = c.vs;
    EXPECT_EQ(firstPixel(c.kind, c.dest, c.p, o), c.out)
        << nameOf(routeOf(c.kind, Scan::Interlaced, c.dest)) << " Y " << c.p.y0 << " vs " << c.vs;
  }
  // Mid-grey is (2048, 2047, 2048) at 12 bits under every weight set; any
  // standard other than 1 and 2 is BT.601.
  for (int32_t vs : {0, 1, 2, 3, 4, 5, -1}) {
    Options o;
    o.videoStandard = vs;
    EXPECT_EQ(firstPixel(kPlain, kVarnoPixelb64a, {502, 512, 502, 512}, o),
              bytes({0xFF, 0xF0, 0x80, 0x00, 0x7F, 0xF0, 0x80, 0x00})) << vs;
    EXPECT_EQ(firstPixel(kPlain, kVarnoPixelb64a, odd, o), firstPixel(kPlain, kVarnoPixelb64a, odd, {
      .videoStandard = vs == 1 || vs == 2 ? vs : 0})) << vs;
  }
  // The fill: 0x100 is transparent, 2 opaque.
  Options fill;
  fill.viaEntry = false;
  fill.opaqueAlpha = 0x100;
  EXPECT_EQ(firstPixel(kPlain, kVarnoPixelb64a, {64, 512, 64, 512}, fill), bytes({0, 0, 0, 0, 0, 0, 0, 0}));
  fill.opaqueAlpha = 2;
  EXPECT_EQ(firstPixel(kPlain, kVarnoPixelA46L, {64, 512, 64, 512}, fill), bytes({0, 0, 0, 0, 0, 0, 0xF0, 0xFF}));
}

// The 8-bit RGB destinations, full and video range.
TEST(YCbCr10_422Values, EightBitRgb) {
  struct Case {
    Pair p;
    int32_t vs;
    std::array<int, 3> rgb, vrgb;
  };
  const Case cases[] = {
      {{64, 512, 64, 512}, 0, {0, 0, 0}, {16, 16, 16}},
      {{64, 512, 64, 512}, 2, {0, 0, 0}, {16, 16, 16}},
      {{940, 512, 940, 512}, 1, {255, 255, 255}, {235, 235, 235}},
      {{502, 512, 502, 512}, 0, {128, 127, 128}, {126, 125, 126}},
      {{502, 512, 502, 512}, 1, {128, 127, 128}, {126, 125, 126}},
      {{0, 512, 0, 512}, 0, {0, 0, 0}, {1, 1, 1}},
      {{1023, 512, 1023, 512}, 0, {255, 255, 255}, {254, 254, 254}},
      {{64, 1023, 64, 1023}, 0, {204, 0, 255}, {191, 1, 238}},
      {{64, 1023, 64, 1023}, 1, {229, 0, 255}, {213, 1, 248}},
      {{64, 1023, 64, 1023}, 2, {229, 0, 255}, {213, 1, 244}},
      {{940, 0, 940, 0}, 0, {50, 255, 0}, {59, 254, 13}},
      {{940, 0, 940, 0}, 1, {25, 255, 0}, {38, 254, 3}},
      {{940, 0, 940, 0}, 2, {25, 255, 0}, {38, 254, 6}},
  };
  for (const Case& c : cases) {
    Options o;
    o.videoStandard = c.vs;
    const auto [r, g, b] = c.rgb;
    const auto [vr, vg, vb] = c.vrgb;
    EXPECT_EQ(firstPixel(kPlain, kVarnoPixel24, c.p, o), bytes({r, g, b})) << c.p.y0 << " " << c.vs;
    EXPECT_EQ(firstPixel(kAlpha, kVarnoPixel24BG, c.p, o), bytes({b, g, r})) << c.p.y0 << " " << c.vs;
    EXPECT_EQ(firstPixel(kPlain, kVarnoPixel32, c.p, o), bytes({255, r, g, b})) << c.p.y0 << " " << c.vs;
    EXPECT_EQ(firstPixel(kPlain, kVarnoPixelVRGB, c.p, o), bytes({255, vr, vg, vb})) << c.p.y0 << " " << c.vs;
  }
  // Green from truncated, not floored, red and blue: Y' 0, Cb 0, Cr 7.
  EXPECT_EQ(firstPixel(kPlain, kVarnoPixelRGBA, {0, 0, 0, 7}), bytes({0, 132, 0, 255}));
  // Stream alpha: 65 and below 0, 66 1, 502 128, 938 254, 939 255.
  const std::pair<int, int> alphas[] = {{0, 0}, {65, 0}, {66, 1}, {502, 128}, {938, 254}, {939, 255}, {1023, 255}};
  for (const auto& [a, byte] : alphas) {
    EXPECT_EQ(firstPixel(kAlpha, kVarnoPixelBGRA, {64, 512, 64, 512, a, a}), bytes({0, 0, 0, byte})) << a;
    EXPECT_EQ(firstPixel(kAlpha, kVarnoPixelVRGB, {64, 512, 64, 512, a, a}), bytes({byte, 16, 16, 16})) << a;
  }
}

// The 4:4:4 Y'CbCr destinations: the 10-bit chroma mean before the depth
// change, 'r408' luma without its black offset, alpha range changes, floats.
TEST(YCbCr10_422Values, FourFourFourSlots) {
  // 'v410', width 4: (Cr, Y', Cb) (2, 100, 1), (4, 101, 2), (5, 102, 2), (5, 103, 2).
  const int route = routeOf(kPlain, Scan::Progressive, kVarnoPixelv410);
  const Decoded d = run(route, 4, 1, rawFrame(kPlain, Scan::Progressive, {{{100, 1, 101, 2}, {102, 2, 103, 5}}}));
  std::vector<uint8_t> words;
  for (auto [cr, y, cb] : std::vector<std::array<uint32_t, 3>>{{2, 100, 1}, {4, 101, 2}, {5, 102, 2}, {5, 103, 2}})
    le32(words, cr << 22 | y << 12 | cb << 2);
  EXPECT_EQ(d.rows, words);

  // An odd pixel between chroma 4 and 0: 0 in the 8-bit slots, 2 in 'v410'.
  const std::vector<std::vector<Pair>> between = {{{502, 4, 502, 4}, {502, 0, 502, 0}}};
  auto pixel1 = [&](Kind k, uint32_t dest) {
    const Decoded r = run(routeOf(k, Scan::Interlaced, dest), 3, 1, rawFrame(k, Scan::Interlaced, between));
    const size_t n = r.rows.size() / 3;
    return std::vector<uint8_t>(r.rows.begin() + std::ptrdiff_t(n), r.rows.begin() + std::ptrdiff_t(2 * n));
  };
  EXPECT_EQ(pixel1(kPlain, kVarnoPixelv408), bytes({0, 125, 0, 235}));
  EXPECT_EQ(pixel1(kAlpha, kVarnoPixelVUYA), bytes({0, 0, 125, 0}));
  EXPECT_EQ(pixel1(kPlain, kVarnoPixelr408), bytes({255, 109, 0, 0}));
  EXPECT_EQ(pixel1(kPlain, kVarnoPixelv410), bytes({0x08, 0x60, 0x9F, 0x00}));

  // 'r408' luma and stream alpha.
  const std::pair<int, int> lumas[] = {{0, 0}, {67, 0}, {68, 1}, {940, 219}, {1023, 239}};
  for (const auto& [y, v] : lumas)
    EXPECT_EQ(firstPixel(kPlain, kVarnoPixelr408, {y, 512, y, 512}), bytes({255, v, 128, 128})) << y;
  const std::pair<int, int> alphas[] = {{64, 0}, {66, 1}, {502, 128}, {939, 255}, {1023, 255}};
  for (const auto& [a, v] : alphas)
    EXPECT_EQ(firstPixel(kAlpha, kVarnoPixelr408, {64, 512, 64, 512, a, a}), bytes({v, 0, 128, 128})) << a;

  // Fills: 'v408' and 'VUYA' transparent 16, as from every other stream
  // kind; opaque 235. Only the low byte of opaqueAlpha counts.
  Options fill;
  fill.viaEntry = false;
  const std::pair<uint32_t, int> fills[] = {{0, 16}, {0x100, 16}, {1, 235}, {0x80, 235}};
  for (const auto& [opaque, a] : fills) {
    fill.opaqueAlpha = opaque;
    EXPECT_EQ(firstPixel(kPlain, kVarnoPixelv408, {502, 512, 502, 512}, fill), bytes({128, 125, 128, a})) << opaque;
    EXPECT_EQ(firstPixel(kPlain, kVarnoPixelVUYA, {502, 512, 502, 512}, fill), bytes({128, 128, 125, a})) << opaque;
    EXPECT_EQ(firstPixel(kPlain, kVarnoPixelr408, {502, 512, 502, 512}, fill),
              bytes({a == 16 ? 0 : 255, 109, 128, 128})) << opaque;
  }

  // 'V416': 16-bit scale, video-range alpha.
  EXPECT_EQ(firstPixel(kAlpha, kVarnoPixelV416, {1023, 0, 1023, 512, 940, 940}),
            bytes({0x00, 0x80, 0x00, 0x00, 0xC0, 0xFF, 0x00, 0xEB}));
  Options transparent;
  transparent.viaEntry = false;
  transparent.opaqueAlpha = 0;
  EXPECT_EQ(firstPixel(kPlain, kVarnoPixelV416, {64, 512, 64, 512}, transparent),
            bytes({0x00, 0x80, 0x00, 0x80, 0x00, 0x10, 0x00, 0x10}));

  // 'r4fl': one single-precision division by 1023 per slot.
  auto floats = [](const std::vector<uint8_t>& b) {
    std::array<float, 4> f;
    std::memcpy(f.data(), b.data(), 16);
    return f;
  };
  const std::array<float, 4> white = floats(firstPixel(kAlpha, kVarnoPixelr4fl, {940, 512, 63, 512, 940, 65}));
  EXPECT_EQ(white[0], 1.0f);
  EXPECT_EQ(white[1], 876.0f / 1023.0f);
  EXPECT_EQ(white[2], 512.0f / 1023.0f);
  EXPECT_NE(white[2], 0.5f);
  const Decoded two = run(routeOf(kAlpha, Scan::Interlaced, kVarnoPixelr4fl), 2, 1,
                          rawFrame(kAlpha, Scan::Interlaced, {{{940, 512, 63, 512, 1023, 65}}}));
  const std::array<float, 4> p0 = floats({two.rows.begin(), two.rows.begin() + 16});
  const std::array<float, 4> p1 = floats({two.rows.begin() + 16, two.rows.end()});
  EXPECT_EQ(p0[0], 1.0f);
  EXPECT_EQ(p1[0], 1.0f / 1023.0f);
  EXPECT_EQ(std::bit_cast<uint32_t>(p1[1]), 0u);  // Y' 63 gives +0.0
}

// The 4:2:2 destinations: depth changes by shifts and the 'v210' row end.
TEST(YCbCr10_422Values, FourTwoTwoLayouts) {
  const Pair top{1023, 3, 1023, 1023};
  EXPECT_EQ(firstPixel(kPlain, kVarnoPixel2vuy, top), bytes({0, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(firstPixel(kAlpha, kVarnoPixelUYVY, top), bytes({0xFF, 0xFF, 0xFF, 0}));
  EXPECT_EQ(firstPixel(kPlain, kVarnoPixelv216, top), bytes({0xC0, 0, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF}));
  EXPECT_EQ(firstPixel(kAlpha, kVarnoPixelY216, top), bytes({0x30, 0, 0xF0, 0x3F, 0xF0, 0x3F, 0xF0, 0x3F}));
  // 'v210' words per row: width 1 two, widths 3 and 4 three, 5 and 6 four,
  // 7 and 8 six, 50 thirty-four; the last word's unused fields are zero.
  // The row's samples Cb, Y0, Cr, Y1, ... are 1, 2, 3, ..., so word i holds
  // 3i + 1, 3i + 2 and 3i + 3 where the row has them.
  const std::pair<int, int> words[] = {{1, 2}, {3, 3}, {4, 3}, {5, 4}, {6, 4}, {7, 6}, {8, 6}, {50, 34}};
  for (const auto& [w, n] : words) {
    std::vector<Pair> row;
    for (int j = 0; j < (w + 1) / 2; ++j) row.push_back({4 * j + 2, 4 * j + 1, 4 * j + 4, 4 * j + 3});
    const uint32_t samples = 4 * uint32_t(row.size());
    std::vector<uint8_t> want;
    for (uint32_t i = 0; i < uint32_t(n); ++i) {
      uint32_t word = 0;
      for (uint32_t f = 0; f < 3; ++f)
        if (3 * i + f < samples) word |= (3 * i + f + 1) << (10 * f);
      le32(want, word);
    }
    for (Kind k : {kPlain, kAlpha}) {
      const int route = routeOf(k, Scan::Progressive, kVarnoPixelv210);
      const Decoded d = run(route, w, 2, rawFrame(k, Scan::Progressive, {row, row}), {.rowGap = 12});
      ASSERT_EQ(d.result, 0);
      ASSERT_EQ(d.rows.size(), size_t(2 * 4 * n)) << w;
      EXPECT_EQ(std::vector<uint8_t>(d.rows.begin(), d.rows.begin() + 4 * n), want) << w;
      EXPECT_EQ(std::vector<uint8_t>(d.rows.begin() + 4 * n, d.rows.end()), want) << w;
      EXPECT_EQ(d.stray, 0u) << w;
    }
  }
}

// ---------------------------------------------------------------------------
// Reading.

// The progressive routines that drop a stream alpha keep four samples per
// pair and decode in the line buffer of the kind without alpha (exactly its
// size: at width 60, 264 bytes, where six samples a pair would need 360).
TEST(YCbCr10_422Reading, AlphaDroppingRoutinesFitTheSmallerLineBuffer) {
  const int w = 60, h = 3;
  const FrameSamples pic = test::naturalSamples(kAlpha, w, h, 7);
  FrameLayout layout;
  layout.rows = {RowCoding::Coded, RowCoding::Raw, RowCoding::Coded};
  const EncodedFrame f = test::encodeFrame(pic, layout);
  ASSERT_EQ(VarnoYCbCrA10bv4224ImageBufferSize(2, w), 264u);
  int dropping = 0;
  for (const DestInfo& d : kDests) {
    const int route = routeOf(kAlpha, Scan::Progressive, d.code);
    if (route < 0 || d.alphaSlot) continue;
    ++dropping;
    const Decoded r = run(route, w, h, f, {.lineMisalign = 3}, true);
    EXPECT_EQ(r.result, 0) << nameOf(route);
    EXPECT_EQ(r.rows, test::expectedRows(pic, d.code, 0, 1)) << nameOf(route);
    EXPECT_EQ(r.position(), f.bitsEnd) << nameOf(route);
  }
  EXPECT_EQ(dropping, 13);
}

// Every codeword 16 bits long, YCbCr10bv422 at width 2 and height 4: the
// read bound is 33 bytes and each row takes 65 bits from bit 160, so the
// word holding the next unread bit ends 12, 20, 28 and then 36 bytes past
// the first word read: result 4 after the last row, every row written, the
// read position word 13, bit 4.
TEST(YCbCr10_422Reading, InputOverrunAfterTheLastRow) {
  ASSERT_EQ(YCbCr10bv422MaxFrameBytes(2, 4), 33u);
  for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
    const CodeSetId set = codeSetOf(kPlain, scan);
    uint16_t longest[2] = {0, 0};  // [secondary, primary]
    for (int primary : {0, 1})
      for (uint32_t s = 0; s < 1024; ++s)
        if (test::codeword(set, primary, s).length == 16) longest[primary] = uint16_t(s);
    ASSERT_EQ(test::codeword(set, true, longest[1]).length, 16u);
    ASSERT_EQ(test::codeword(set, false, longest[0]).length, 16u);
    const RowValues row{RowCoding::Coded, {longest[1], longest[0], longest[1], longest[0]}};
    const EncodedFrame f = test::encodeRows(kPlain, scan, std::vector<RowValues>(4, row));
    const uint32_t dest = kVarnoPixel2vuy;
    const Decoded d = run(routeOf(kPlain, scan, dest), 2, 4, f);
    EXPECT_EQ(d.result, DecodeErrInputOverrun);
    EXPECT_EQ(d.word, 13);
    EXPECT_EQ(d.bit, 4u);
    // Every row written: in interlaced coding each row restarts from 502, 512.
    if (scan == Scan::Interlaced) {
      for (int y = 1; y < 4; ++y)
        EXPECT_EQ(std::vector<uint8_t>(d.rows.begin() + 4 * y, d.rows.begin() + 4 * y + 4),
                  std::vector<uint8_t>(d.rows.begin(), d.rows.begin() + 4));
    }
    EXPECT_EQ(d.stray, 0u);
    // Three such rows stay within the bound.
    const EncodedFrame three = test::encodeRows(kPlain, scan, std::vector<RowValues>(3, row));
    EXPECT_EQ(run(routeOf(kPlain, scan, dest), 2, 3, three).result, 0);
  }
}

// ---------------------------------------------------------------------------
// Sizes.

// The line-buffer export for widths 2 to 59 and 1920: the 'v210' row
// rounded to 128 bytes decides the small widths, p pairs and three more the
// others.
TEST(YCbCr10_422Sizes, LineBufferExport) {
  for (int w = 2; w <= 59; ++w) {
    const uint32_t p = uint32_t(w) / 2;
    const uint32_t withAlpha = w <= 15 ? 128 : 12 * p + 36;
    const uint32_t without = w <= 27 ? 128 : w <= 49 ? 8 * p + 24 : 256;
    EXPECT_EQ(VarnoYCbCrA10bv4224ImageBufferSize(3, w), withAlpha) << w;
    EXPECT_EQ(VarnoYCbCrA10bv4224ImageBufferSize(1, w), withAlpha) << w;
    EXPECT_EQ(VarnoYCbCrA10bv4224ImageBufferSize(2, w), without) << w;
    EXPECT_EQ(VarnoYCbCrA10bv4224ImageBufferSize(0, w), without) << w;
  }
  EXPECT_EQ(VarnoYCbCrA10bv4224ImageBufferSize(3, 1920), 11556u);
  EXPECT_EQ(VarnoYCbCrA10bv4224ImageBufferSize(2, 1920), 7704u);
  EXPECT_EQ(VarnoYCbCrA10bv4224ImageBufferSize(2, 101), 424u);
  EXPECT_EQ(VarnoYCbCrA10bv4224ImageBufferSize(3, 101), 636u);
}

}  // namespace
}  // namespace varno
