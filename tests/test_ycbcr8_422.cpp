// The 8-bit 4:2:2 family through its exported entries: worked values of
// every destination class (pairs, pixels with their odd-pixel chroma, RGB at
// 8 and 9 bits, video and studio range, alpha kept, filled or dropped), the
// row starts of both v kinds, kind w's signed chroma, and the interlaced
// twins' worked rows. What every routine owes its destination in general is
// the conformance suite's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "decode/dispatch.h"
#include "decode/sizes.h"
#include "support/byte_rows.h"
#include "support/frame_encoder.h"
#include "varno/varno.h"

namespace varno {
namespace {

using test::EncodedFrame;
using test::encodeRows;
using test::RowCoding;
using test::RowValues;
using Bytes = std::vector<uint8_t>;

constexpr Kind kV = Kind::YCbCr8bv422;
constexpr Kind kA = Kind::YCbCrA8bv4224;
constexpr Kind kW = Kind::YCbCr8bw422;
constexpr uint8_t kSentinel = 0xEE;

const DestInfo& dest(uint32_t code) { return kDests[size_t(destIndex(code))]; }
int32_t storedRow(uint32_t code, int width) { return int32_t(storedRowBytes(dest(code), width)); }

struct Call {
  int width = 2, height = 1;
  int32_t videoStandard = 0;
  uint32_t flags = 0;
  int32_t rowBytes = 0;  // 0: the stored row size, rounded up to 16 when flags ask for a twin
  bool bottomUp = false;
  uint32_t bitIn = 0;  // the bit offset handed to the entry
};

struct Decoded {
  int32_t result = -1;
  uint64_t position = 0;  // bits from the aligned frame after the decode
  uint32_t bitOut = 0;
  Bytes rows;             // each row's stored bytes, picture order
};

// Decodes through the family's entry with a line buffer of exactly the size
// the family's export gives for the routine (with alpha only where the
// destination keeps it), so an overrun shows under AddressSanitizer.
Decoded decode(const EncodedFrame& f, Kind kind, uint32_t code, const Call& c = {}) {
  const int32_t row = storedRow(code, c.width);
  int32_t step = c.rowBytes ? c.rowBytes : c.flags ? (row + 15) & ~15 : row;
  if (c.bottomUp) step = -step;
  const size_t absStep = size_t(std::abs(step));
  // 16-byte aligned rows, as the twins' worked examples need.
  std::vector<uint8_t> storage(absStep * c.height + 32, kSentinel);
  uint8_t* base = storage.data() + ((0 - reinterpret_cast<uintptr_t>(storage.data())) & 15);
  Bytes frame = f.bytes;
  frame.resize(std::max<size_t>(frame.size(), 20 + readableSpanBytes(kind, c.width, c.height)), 0);
  const bool keepsAlpha = kindInfo(kind).alpha && dest(code).alphaSlot;
  const uint32_t lineBytes = kind == kW ? VarnoYCbCr8bw422ImageBufferSize(0, c.width)
                                        : VarnoYCbCrA8bv4224ImageBufferSize(keepsAlpha, c.width);
  std::unique_ptr<uint8_t[]> line(new uint8_t[lineBytes]);
  int32_t word = 0;
  uint32_t bit = c.bitIn;
  Decoded d;
  d.result = kind == kW ? VarnoYCbCr8bw422Decode(code, c.width, c.height, step, base, &word, &bit, frame.data(),
                                                 c.flags, line.get())
                        : VarnoYCbCrA8bv4224Decode(code, c.width, c.height, step, base, c.videoStandard, &word,
                                                   &bit, frame.data(), c.flags, line.get());
  d.position = uint64_t(word) * 32 + bit;
  d.bitOut = bit;
  for (int y = 0; y < c.height; ++y) {
    const uint8_t* p = base + (c.bottomUp ? size_t(c.height - 1 - y) : size_t(y)) * absStep;
    d.rows.insert(d.rows.end(), p, p + row);
  }
  return d;
}

Bytes rowOf(const Decoded& d, uint32_t code, int width, int y) {
  const size_t n = size_t(storedRow(code, width));
  return Bytes(d.rows.begin() + ptrdiff_t(n * y), d.rows.begin() + ptrdiff_t(n * (y + 1)));
}

EncodedFrame rawRows(Kind kind, Scan scan, const std::vector<std::vector<uint16_t>>& rows) {
  std::vector<RowValues> values;
  for (const auto& r : rows) values.push_back({RowCoding::Raw, r});
  return encodeRows(kind, scan, values);
}

// A v row given as pairs (Y0, Cb, Y1, Cr), with per-pixel alpha (A0, A1) for
// the alpha kind: the raw rows of both kinds.
struct PairRow {
  std::vector<std::array<uint16_t, 4>> pairs;
  std::vector<std::array<uint16_t, 2>> alpha;
};

std::vector<uint16_t> streamOrder(Kind kind, const PairRow& r) {
  std::vector<uint16_t> out;
  for (size_t k = 0; k < r.pairs.size(); ++k) {
    const auto& p = r.pairs[k];
    if (kind == kA) {
      const auto a = k < r.alpha.size() ? r.alpha[k] : std::array<uint16_t, 2>{235, 235};
      out.insert(out.end(), {a[0], p[0], p[1], a[1], p[2], p[3]});
    } else {
      out.insert(out.end(), {p[0], p[1], p[2], p[3]});
    }
  }
  return out;
}

EncodedFrame rawFrame(Kind kind, Scan scan, const std::vector<PairRow>& rows) {
  std::vector<std::vector<uint16_t>> values;
  for (const PairRow& r : rows) values.push_back(streamOrder(kind, r));
  return rawRows(kind, scan, values);
}

Bytes twice(const Bytes& b) {
  Bytes out = b;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

using test::readBe;
using test::readLe;

constexpr uint32_t k24 = kVarnoPixel24, k24BG = kVarnoPixel24BG, k32 = kVarnoPixel32, kABGR = kVarnoPixelABGR,
                   kRGBA = kVarnoPixelRGBA, kBGRA = kVarnoPixelBGRA;

// ---------------------------------------------------------------------------
// 8-bit RGB: a width-4 row of two pairs, black and white beside a red.

const PairRow kRedRow = {{{16, 128, 235, 128}, {81, 90, 145, 240}}, {{16, 235}, {100, 200}}};

TEST(YCbCr8v422Rgb8, WorkedRowInEveryByteOrder) {
  struct Case {
    uint32_t code;
    int32_t videoStandard;
    Bytes bytes;
  };
  const Case cases[] = {
      {k32, 0, {0xFF, 0, 0, 0, 0xFF, 0xFF, 0xD9, 0xD8, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0x4B, 0x49}},
      {kABGR, 0, {0xFF, 0, 0, 0, 0xFF, 0xD8, 0xD9, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0x49, 0x4B, 0xFF}},
      {kRGBA, 0, {0, 0, 0, 0xFF, 0xFF, 0xD9, 0xD8, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0x4B, 0x49, 0xFF}},
      {kBGRA, 0, {0, 0, 0, 0xFF, 0xD8, 0xD9, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0x49, 0x4B, 0xFF, 0xFF}},
      {k24, 0, {0, 0, 0, 0xFF, 0xD9, 0xD8, 0xFF, 0, 0, 0xFF, 0x4B, 0x49}},
      {k24BG, 0, {0, 0, 0, 0xD8, 0xD9, 0xFF, 0, 0, 0xFF, 0x49, 0x4B, 0xFF}},
      // BT.709: (0, 0, 0), (255, 229, 215), (255, 25, 0), (255, 99, 70).
      {k24, 1, {0, 0, 0, 0xFF, 0xE5, 0xD7, 0xFF, 0x19, 0, 0xFF, 0x63, 0x46}},
  };
  for (Scan scan : {Scan::Progressive, Scan::Interlaced})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << c.code << " standard " << c.videoStandard);
      const Decoded v = decode(rawFrame(kV, scan, {kRedRow}), kV, c.code, {4, 1, c.videoStandard});
      EXPECT_EQ(v.result, 0);
      EXPECT_EQ(v.rows, c.bytes);
      // The alpha kind: the same colours; its own alpha, converted, where
      // the format has a slot (alpha 16, 235, 100, 200 give 00, FF, 62, D6).
      const Decoded a = decode(rawFrame(kA, scan, {kRedRow}), kA, c.code, {4, 1, c.videoStandard});
      EXPECT_EQ(a.result, 0);
      Bytes withAlpha = c.bytes;
      if (dest(c.code).alphaSlot) {
        const size_t at = c.code == kRGBA || c.code == kBGRA ? 3 : 0;
        const uint8_t alpha[4] = {0x00, 0xFF, 0x62, 0xD6};
        for (int x = 0; x < 4; ++x) withAlpha[4 * x + at] = alpha[x];
      }
      EXPECT_EQ(a.rows, withAlpha);
    }
}

// ---------------------------------------------------------------------------
// 16-bit RGB: nine-bit values in the top of each word.

TEST(YCbCr8v422Rgb16, WorkedPixels) {
  const uint32_t b64a = kVarnoPixelb64a, l64a = kVarnoPixelL64A, a46l = kVarnoPixelA46L;
  // The red row under BT.601 with the opaque fill.
  EXPECT_EQ(decode(rawFrame(kV, Scan::Progressive, {kRedRow}), kV, b64a, {4, 1}).rows,
            (Bytes{0xFF, 0x80, 0, 0, 0, 0, 0, 0,                 // black
                   0xFF, 0x80, 0xFF, 0x80, 0xD9, 0x80, 0xD9, 0,  // Y' 235, Cb 109, Cr 184
                   0xFF, 0x80, 0xFF, 0x80, 0, 0, 0, 0,           // red
                   0xFF, 0x80, 0xFF, 0x80, 0x4B, 0, 0x49, 0x80}));
  // Mid grey: (257, 256, 257) under BT.601, 257 each under the others.
  const PairRow grey = {{{126, 128, 126, 128}}, {}};
  const EncodedFrame g = rawFrame(kV, Scan::Interlaced, {grey});
  EXPECT_EQ(decode(g, kV, b64a, {1, 1}).rows, (Bytes{0xFF, 0x80, 0x80, 0x80, 0x80, 0x00, 0x80, 0x80}));
  EXPECT_EQ(decode(g, kV, l64a, {1, 1}).rows, (Bytes{0x80, 0xFF, 0x80, 0x80, 0x00, 0x80, 0x80, 0x80}));
  EXPECT_EQ(decode(g, kV, a46l, {1, 1}).rows, (Bytes{0x80, 0x80, 0x00, 0x80, 0x80, 0x80, 0x80, 0xFF}));
  EXPECT_EQ(decode(g, kV, b64a, {1, 1, 1}).rows, (Bytes{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}));
  EXPECT_EQ(decode(g, kV, b64a, {1, 1, 2}).rows, (Bytes{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}));
  // Coded rows of zero residuals: the start values, (254, 255, 254), and
  // alpha 125 where the stream has it.
  for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
    const EncodedFrame zv = encodeRows(kV, scan, {{RowCoding::Coded, std::vector<uint16_t>(4, 0)}});
    const EncodedFrame za = encodeRows(kA, scan, {{RowCoding::Coded, std::vector<uint16_t>(6, 0)}});
    const Bytes opaque = {0xFF, 0x80, 0x7F, 0x00, 0x7F, 0x80, 0x7F, 0x00};
    const Bytes own = {0x7F, 0x00, 0x7F, 0x00, 0x7F, 0x80, 0x7F, 0x00};
    EXPECT_EQ(decode(zv, kV, b64a, {2, 1}).rows, twice(opaque));
    EXPECT_EQ(decode(za, kA, b64a, {2, 1}).rows, twice(own));
    const Bytes bt709 = {0xFF, 0x80, 0x7F, 0x00, 0x7F, 0x00, 0x7F, 0x00};
    EXPECT_EQ(decode(zv, kV, b64a, {1, 1, 1}).rows, bt709);
  }
}

TEST(YCbCr8v422Rgb16, NineBitValuesUnderEachStandard) {
  struct Case {
    uint16_t y, cb, cr;
    std::array<std::array<uint32_t, 3>, 3> rgb;  // BT.601, BT.709, SMPTE 240M
  };
  const Case cases[] = {
      {81, 90, 240, {{{511, 0, 0}, {511, 49, 0}, {511, 51, 0}}}},
      {145, 54, 34, {{{0, 507, 0}, {0, 429, 0}, {0, 440, 0}}}},
      {41, 240, 110, {{{1, 3, 511}, {0, 32, 511}, {0, 20, 511}}}},
      {235, 16, 16, {{{152, 511, 56}, {107, 511, 35}, {107, 511, 44}}}},
      {16, 240, 240, {{{359, 0, 455}, {404, 0, 476}, {404, 0, 467}}}},
      {255, 128, 128, {{{511, 511, 511}, {511, 511, 511}, {511, 511, 511}}}},
      {0, 128, 128, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
  };
  std::vector<PairRow> rows;
  for (const Case& c : cases) rows.push_back({{{c.y, c.cb, 0, c.cr}}, {}});
  const EncodedFrame f = rawFrame(kV, Scan::Progressive, rows);
  const int h = int(std::size(cases));
  for (int standard = 0; standard < 3; ++standard) {
    const Decoded d = decode(f, kV, kVarnoPixelb64a, {1, h, standard});
    ASSERT_EQ(d.result, 0);
    for (int y = 0; y < h; ++y) {
      const Bytes px = rowOf(d, kVarnoPixelb64a, 1, y);
      const std::array<uint32_t, 3> got = {readBe(px, 2, 2) >> 7, readBe(px, 4, 2) >> 7,
                                           readBe(px, 6, 2) >> 7};
      EXPECT_EQ(got, cases[y].rgb[size_t(standard)]) << "row " << y << " standard " << standard;
      EXPECT_EQ(readBe(px, 2, 2) & 0x7F, 0u);
    }
  }
  // Every other video standard is BT.601.
  for (int32_t standard : {3, 4, 7, -1, 257})
    EXPECT_EQ(decode(f, kV, kVarnoPixelb64a, {1, h, standard}).rows, decode(f, kV, kVarnoPixelb64a, {1, h, 0}).rows);
}

// ---------------------------------------------------------------------------
// Stream alpha into every alpha slot, and the fills of the '_' routines.

TEST(YCbCr8v422Alpha, StreamAlphaInEverySlot) {
  const std::vector<uint16_t> alpha = {0, 15, 16, 17, 18, 125, 126, 234, 235, 236, 255, 200};
  const std::vector<uint32_t> full8 = {0, 0, 0, 1, 2, 127, 128, 254, 255, 255, 255, 214};
  const std::vector<uint32_t> full9 = {0, 0, 0, 2, 5, 254, 257, 509, 511, 511, 511, 429};
  const int width = int(alpha.size());
  PairRow row;
  for (int k = 0; k < width / 2; ++k) row.pairs.push_back({126, 128, 126, 128}), row.alpha.push_back({alpha[2 * k], alpha[2 * k + 1]});
  const EncodedFrame f = rawFrame(kA, Scan::Progressive, {row});
  enum Read { Byte, Be16, Le16, Float };
  struct Slot {
    uint32_t code;
    size_t offset;
    Read read;
    int precision;  // 8 or 9 for full range; 0: the video-range sample as stored
  };
  const Slot slots[] = {
      {k32, 0, Byte, 8},       {kABGR, 0, Byte, 8},     {kRGBA, 3, Byte, 8},
      {kBGRA, 3, Byte, 8},     {kVarnoPixelVRGB, 0, Byte, 8},  {kVarnoPixelr408, 0, Byte, 8},
      {kVarnoPixelr4fl, 0, Float, 8},                   {kVarnoPixelb64a, 0, Be16, 9},
      {kVarnoPixelL64A, 0, Le16, 9},                    {kVarnoPixelA46L, 6, Le16, 9},
      {kVarnoPixelv408, 3, Byte, 0},                    {kVarnoPixelVUYA, 3, Byte, 0},
      {kVarnoPixelV416, 6, Le16, 0},
  };
  for (const Slot& s : slots) {
    SCOPED_TRACE(testing::Message() << std::hex << s.code);
    const Decoded d = decode(f, kA, s.code, {width, 1});
    ASSERT_EQ(d.result, 0);
    const size_t pixel = size_t(storedRow(s.code, 1));
    for (int x = 0; x < width; ++x) {
      const size_t at = pixel * x + s.offset;
      uint32_t want = s.precision == 8 ? full8[x] : s.precision == 9 ? full9[x] : alpha[x];
      switch (s.read) {
        case Byte: EXPECT_EQ(d.rows[at], want) << x; break;
        case Be16: EXPECT_EQ(readBe(d.rows, at, 2), want << 7) << x; break;
        case Le16: EXPECT_EQ(readLe(d.rows, at, 2), want << (s.precision ? 7 : 8)) << x; break;
        case Float: EXPECT_EQ(std::bit_cast<float>(readLe(d.rows, at, 4)), float(want) / 255.0f) << x; break;
      }
    }
  }
}

// The '_' routines fill from the low byte of opaqueAlpha (the entries pass 1).
TEST(YCbCr8v422Alpha, FillsFollowTheLowByteOfOpaqueAlpha) {
  struct Case {
    uint32_t code;
    size_t offset, bytes;
    uint32_t opaque, transparent;  // as stored, little-endian
  };
  const Case cases[] = {
      {k32, 0, 1, 0xFF, 0},           {kRGBA, 3, 1, 0xFF, 0},
      {kVarnoPixelVRGB, 0, 1, 0xFF, 0}, {kVarnoPixelb64a, 0, 2, 0x80FF, 0},
      {kVarnoPixelA46L, 6, 2, 0xFF80, 0}, {kVarnoPixelv408, 3, 1, 235, 16},
      {kVarnoPixelVUYA, 3, 1, 235, 16}, {kVarnoPixelr408, 0, 1, 255, 0},
      {kVarnoPixelV416, 6, 2, 0xEB00, 0x1000}, {kVarnoPixelr4fl, 0, 4, 0x3F800000, 0},
  };
  const EncodedFrame f = rawFrame(kV, Scan::Interlaced, {{{{126, 128, 126, 128}}, {}}});
  Bytes frame = f.bytes;
  frame.resize(frame.size() + 64, 0);
  for (const Case& c : cases)
    for (uint32_t fill : {0u, 1u, 0xFFu, 0x100u, 0x1FFu}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.code << " opaqueAlpha " << fill);
      const int route = routeIndex(c.code, streamCode(kV, Scan::Interlaced));
      ASSERT_GE(route, 0);
      const RoutineFn fn = scalarRoutine(route);
      ASSERT_NE(fn, nullptr);
      Bytes out(size_t(storedRow(c.code, 2)), kSentinel);
      int32_t word = 5;
      uint32_t bit = 0;
      RoutineArgs a{};
      a.width = 2;
      a.height = 1;
      a.rowBytes = int32_t(out.size());
      a.baseAddr = out.data();
      a.wordOffset = &word;
      a.bitOffset = &bit;
      a.frame = frame.data();
      a.opaqueAlpha = fill;
      ASSERT_EQ(fn(a), 0);
      for (size_t x = 0; x < 2; ++x) {
        uint32_t got = 0;
        for (size_t i = 0; i < c.bytes; ++i) got |= uint32_t(out[out.size() / 2 * x + c.offset + i]) << (8 * i);
        EXPECT_EQ(got, (fill & 0xFF) ? c.opaque : c.transparent);
      }
    }
}

// ---------------------------------------------------------------------------
// Video-range 8-bit RGB and 10-bit RGB.

TEST(YCbCr8v422Rgb10, WorkedPixels) {
  const uint32_t f10k = kVarnoPixelF10k, s10k = kVarnoPixelS10k, f210 = kVarnoPixelF210, s210 = kVarnoPixelS210,
                 vrgb = kVarnoPixelVRGB;
  struct Case {
    uint16_t y, cb, cr;
    int32_t videoStandard;
    uint32_t code;
    std::array<uint32_t, 3> rgb;  // the fields, or the 'VRGB' bytes
  };
  const Case cases[] = {
      {16, 128, 128, 0, f10k, {0, 0, 0}},       {16, 128, 128, 2, s10k, {64, 64, 64}},
      {16, 128, 128, 1, vrgb, {16, 16, 16}},    {235, 128, 128, 0, f10k, {1022, 1022, 1022}},
      {235, 128, 128, 1, s10k, {940, 940, 940}}, {235, 128, 128, 2, vrgb, {235, 235, 235}},
      {0, 128, 128, 0, s10k, {4, 4, 4}},        {0, 128, 128, 0, vrgb, {1, 1, 1}},
      {0, 128, 128, 0, f10k, {0, 0, 0}},        {255, 128, 128, 0, s10k, {1019, 1019, 1019}},
      {255, 128, 128, 0, vrgb, {254, 254, 254}}, {255, 128, 128, 0, f10k, {1022, 1022, 1022}},
      {126, 128, 128, 0, f10k, {514, 512, 514}}, {126, 128, 128, 1, f10k, {514, 514, 514}},
      {126, 128, 128, 2, f10k, {514, 514, 514}}, {126, 128, 128, 0, s10k, {504, 504, 504}},
      {126, 128, 128, 0, vrgb, {126, 126, 126}},
      // XR = -173 rounds to -2; the full-range green comes from R9 = -3.
      {16, 128, 127, 1, vrgb, {14, 17, 16}},    {16, 128, 127, 1, s10k, {59, 65, 64}},
      {16, 128, 127, 1, f10k, {0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.y << ", " << c.cb << ", " << c.cr << ") standard " << c.videoStandard
                                    << " dest " << std::hex << c.code);
    const EncodedFrame f = rawFrame(kV, Scan::Progressive, {{{{c.y, c.cb, 0, c.cr}}, {}}});
    for (uint32_t code : {c.code, c.code == f10k ? f210 : c.code == s10k ? s210 : c.code}) {
      const Decoded d = decode(f, kV, code, {1, 1, c.videoStandard});
      ASSERT_EQ(d.result, 0);
      const auto [r, g, b] = c.rgb;
      if (code == vrgb) EXPECT_EQ(d.rows, (Bytes{0xFF, uint8_t(r), uint8_t(g), uint8_t(b)}));
      else if (code == f10k || code == s10k) EXPECT_EQ(readBe(d.rows, 0, 4), r << 22 | g << 12 | b << 2);
      else EXPECT_EQ(readBe(d.rows, 0, 4), r << 20 | g << 10 | b);
    }
  }
  // As stored: black and white in each layout.
  const EncodedFrame bw = rawFrame(kV, Scan::Interlaced, {{{{16, 128, 235, 128}}, {}}});
  EXPECT_EQ(decode(bw, kV, s10k, {2, 1}).rows, (Bytes{0x10, 0x04, 0x01, 0x00, 0xEB, 0x3A, 0xCE, 0xB0}));
  EXPECT_EQ(decode(bw, kV, s210, {2, 1}).rows, (Bytes{0x04, 0x01, 0x00, 0x40, 0x3A, 0xCE, 0xB3, 0xAC}));
  EXPECT_EQ(decode(bw, kV, f10k, {2, 1}).rows, (Bytes{0, 0, 0, 0, 0xFF, 0xBF, 0xEF, 0xF8}));
  EXPECT_EQ(decode(bw, kV, f210, {2, 1}).rows, (Bytes{0, 0, 0, 0, 0x3F, 0xEF, 0xFB, 0xFE}));
}

// ---------------------------------------------------------------------------
// 4:4:4 Y'CbCr: the odd pixels' chroma (a rounded mean at 8 bits, the exact
// mean in 'v410' and 'V416'), the last pixel of an even width, alpha.

TEST(YCbCr8v422To444, OddPixelChromaInEachFormat) {
  // Chroma 0 and 255 (Cb), 1 and 2 (Cr) in neighbouring pairs; luma below,
  // at and above the black level.
  const PairRow row = {{{10, 0, 255, 1}, {17, 255, 126, 2}}, {{15, 17}, {126, 255}}};
  struct Pixel {
    uint32_t y, cb, cr;
  };
  // Pixel 1 takes the mean of both pairs, pixel 3 its own pair's chroma.
  const Pixel rounded[4] = {{10, 0, 1}, {255, 128, 2}, {17, 255, 2}, {126, 255, 2}};
  const Pixel exact9[4] = {{10, 0, 2}, {255, 255, 3}, {17, 510, 4}, {126, 510, 4}};  // at 9 bits
  const uint32_t alpha[4] = {15, 17, 126, 255};
  const uint32_t full8[4] = {0, 1, 128, 255};
  for (Kind kind : {kV, kA})
    for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
      SCOPED_TRACE(testing::Message() << kindInfo(kind).tag << " scan " << int(scan));
      const EncodedFrame f = rawFrame(kind, scan, {row});
      const bool a = kind == kA;
      auto fill = [&](int x, uint32_t opaque) { return a ? alpha[x] : opaque; };
      const Bytes v408 = decode(f, kind, kVarnoPixelv408, {4, 1}).rows;
      const Bytes vuya = decode(f, kind, kVarnoPixelVUYA, {4, 1}).rows;
      const Bytes r408 = decode(f, kind, kVarnoPixelr408, {4, 1}).rows;
      const Bytes v416 = decode(f, kind, kVarnoPixelV416, {4, 1}).rows;
      const Bytes v410 = decode(f, kind, kVarnoPixelv410, {4, 1}).rows;
      const Bytes r4fl = decode(f, kind, kVarnoPixelr4fl, {4, 1}).rows;
      for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        const Pixel& p = rounded[x];
        EXPECT_EQ(Bytes(v408.begin() + 4 * x, v408.begin() + 4 * x + 4),
                  (Bytes{uint8_t(p.cb), uint8_t(p.y), uint8_t(p.cr), uint8_t(fill(x, 235))}));
        EXPECT_EQ(Bytes(vuya.begin() + 4 * x, vuya.begin() + 4 * x + 4),
                  (Bytes{uint8_t(p.cr), uint8_t(p.cb), uint8_t(p.y), uint8_t(fill(x, 235))}));
        const uint32_t y16 = p.y > 16 ? p.y - 16 : 0;
        EXPECT_EQ(Bytes(r408.begin() + 4 * x, r408.begin() + 4 * x + 4),
                  (Bytes{uint8_t(a ? full8[x] : 255), uint8_t(y16), uint8_t(p.cb), uint8_t(p.cr)}));
        const Pixel& e = exact9[x];
        EXPECT_EQ(readLe(v416, 8 * x, 2), e.cr << 7);
        EXPECT_EQ(readLe(v416, 8 * x + 2, 2), e.cb << 7);
        EXPECT_EQ(readLe(v416, 8 * x + 4, 2), p.y << 8);
        EXPECT_EQ(readLe(v416, 8 * x + 6, 2), fill(x, 235) << 8);
        EXPECT_EQ(readLe(v410, 4 * x, 4), (2 * e.cr) << 22 | (4 * p.y) << 12 | (2 * e.cb) << 2);
        const float want[4] = {a ? float(full8[x]) / 255.0f : 1.0f, float(y16) / 255.0f, float(p.cb) / 255.0f,
                               float(p.cr) / 255.0f};
        for (int i = 0; i < 4; ++i)
          EXPECT_EQ(std::bit_cast<float>(readLe(r4fl, 16 * x + 4 * i, 4)), want[i]) << i;
      }
      // Width 3: pixel 2 takes its own pair's chroma and the pad luma is
      // not written.
      EXPECT_EQ(decode(f, kind, kVarnoPixelv408, {3, 1}).rows, Bytes(v408.begin(), v408.begin() + 12));
    }
}

// ---------------------------------------------------------------------------
// 16-bit and 10-bit 4:2:2.

TEST(YCbCr8v422ToDeepPairs, WorkedPair) {
  const PairRow row = {{{16, 128, 235, 240}}, {{0, 255}}};
  for (Kind kind : {kV, kA})
    for (int width : {1, 2}) {
      const EncodedFrame f = rawFrame(kind, Scan::Progressive, {row});
      EXPECT_EQ(decode(f, kind, kVarnoPixelv216, {width, 1}).rows,
                (Bytes{0x00, 0x80, 0x00, 0x10, 0x00, 0xF0, 0x00, 0xEB}));
      EXPECT_EQ(decode(f, kind, kVarnoPixelY216, {width, 1}).rows,
                (Bytes{0x00, 0x20, 0x00, 0x04, 0x00, 0x3C, 0xC0, 0x3A}));
      // Width 1: the second word holds only the pad Y'1.
      EXPECT_EQ(decode(f, kind, kVarnoPixelv210, {width, 1}).rows,
                (Bytes{0x00, 0x02, 0x01, 0x3C, 0xAC, 0x03, 0x00, 0x00}));
    }
}

// ---------------------------------------------------------------------------
// Row starts and read positions of the v kinds through routines that keep
// their own seed.

TEST(YCbCr8v422Rows, InterlacedRowStartsSeededOrReset) {
  for (bool bottomUp : {false, true}) {
    const std::vector<RowValues> v = {{RowCoding::Raw, {50, 60, 70, 80}}, {RowCoding::Coded, {0, 0, 0, 0}}};
    const std::vector<RowValues> a = {{RowCoding::Raw, {90, 50, 60, 91, 70, 80}},
                                      {RowCoding::Coded, {0, 0, 0, 0, 0, 0}}};
    const Decoded dv = decode(encodeRows(kV, Scan::Interlaced, v), kV, kVarnoPixelv216, {2, 2, 0, 0, 0, bottomUp});
    EXPECT_EQ(rowOf(dv, kVarnoPixelv216, 2, 1), (Bytes{0, 60, 0, 50, 0, 80, 0, 50}));
    // The alpha kind starts every coded row from 125, 128, 128 and alpha 125.
    const EncodedFrame fa = encodeRows(kA, Scan::Interlaced, a);
    const Decoded da = decode(fa, kA, kVarnoPixelv216, {2, 2, 0, 0, 0, bottomUp});
    EXPECT_EQ(rowOf(da, kVarnoPixelv216, 2, 1), (Bytes{0, 128, 0, 125, 0, 128, 0, 125}));
    const Decoded dva = decode(fa, kA, kVarnoPixelv408, {2, 2, 0, 0, 0, bottomUp});
    EXPECT_EQ(rowOf(dva, kVarnoPixelv408, 2, 1), (Bytes{128, 125, 128, 125, 128, 125, 128, 125}));
    // A seeded kind whose destination holds converted values keeps a copy.
    const Decoded dr = decode(encodeRows(kV, Scan::Interlaced, v), kV, kVarnoPixelr408, {2, 2, 0, 0, 0, bottomUp});
    EXPECT_EQ(rowOf(dr, kVarnoPixelr408, 2, 1), (Bytes{255, 34, 60, 80, 255, 34, 60, 80}));
  }
}

// A coded row of zero residuals: one 0 bit per chroma and alpha codeword,
// three per luma codeword; dropping alpha consumes the same bits.
TEST(YCbCr8v422Rows, ZeroRowsAndTheirReadPositions) {
  for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
    const EncodedFrame fv = encodeRows(kV, scan, {{RowCoding::Coded, std::vector<uint16_t>(4, 0)}});
    const EncodedFrame fa = encodeRows(kA, scan, {{RowCoding::Coded, std::vector<uint16_t>(6, 0)}});
    const Decoded v = decode(fv, kV, kVarnoPixelv210, {2, 1});
    EXPECT_EQ(v.position, 160u + 9);
    EXPECT_EQ(v.rows, (Bytes{0x00, 0xD2, 0x07, 0x20, 0xF4, 0x01, 0x00, 0x00}));  // 512 500 512 | 500
    for (uint32_t code : {uint32_t(kVarnoPixelv210), uint32_t(kVarnoPixelv408), k24, uint32_t(kVarnoPixelS10k)}) {
      const Decoded a = decode(fa, kA, code, {2, 1});
      EXPECT_EQ(a.result, 0);
      EXPECT_EQ(a.position, 160u + 11) << std::hex << code;
    }
  }
}

// The bit offset may exceed 31 on entry; it is handed back below 32. With
// 31 the row's mode bit is the last bit of the header's next word.
TEST(YCbCr8v422Rows, StartsAtAnyBitOffset) {
  for (uint32_t gap : {31u, 40u})
    for (Kind kind : {kV, kA}) {
      const PairRow row = {{{16, 128, 235, 240}}, {{0, 255}}};
      const std::vector<RowValues> rows = {{RowCoding::Raw, streamOrder(kind, row)},
                                           {RowCoding::Coded, std::vector<uint16_t>(kind == kA ? 6 : 4, 0)}};
      const EncodedFrame f = encodeRows(kind, Scan::Progressive, rows, {}, 0, gap);
      const Decoded d = decode(f, kind, kVarnoPixelv216, {1, 2, 0, 0, 0, false, gap});
      EXPECT_EQ(d.result, 0);
      EXPECT_EQ(d.position, f.bitsEnd);
      EXPECT_LT(d.bitOut, 32u);
      // Row 1 predicts from row 0: Y'1 = floor((16 + 3 x 235) / 4) = 180.
      EXPECT_EQ(d.rows, (Bytes{0x00, 0x80, 0x00, 0x10, 0x00, 0xF0, 0x00, 0xEB, 0x00, 0x80, 0x00, 0x10, 0x00, 0xF0,
                               0x00, 0xB4}))
          << gap;
    }
}

// ---------------------------------------------------------------------------
// Kind w: full-range luma and signed chroma, into 'yuvu' alone.

TEST(YCbCr8w422, SignedChromaPrediction) {
  struct Case {
    std::vector<uint16_t> raw, residuals;
    Bytes row1;
  };
  const Case cases[] = {
      // Cb of pair 1 from L = 0x7F (127), A = 0, C = 0x80 (-128): 127.
      {{100, 0x80, 104, 0x10, 108, 0x00, 110, 0x10},
       {0, 0xFF, 0, 0, 0, 0, 0, 0},
       {100, 0x7F, 103, 0x10, 106, 0x7F, 108, 0x10}},
      // L = 0x64 (100), C = 0x9C (-100), A = 0: 100.
      {{0, 0x9C, 0, 0, 0, 0, 0, 0}, {0, 200, 0, 0, 0, 0, 0, 0}, {0, 0x64, 0, 0, 0, 0x64, 0, 0}},
      // Luma L = 0, A = 0, C = 255: (-510) >> 2 = -128, so 128.
      {{0, 0, 255, 0, 0, 0, 0, 0}, {0, 0, 65, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 128, 0, 96, 0}},
  };
  for (const Case& c : cases) {
    const EncodedFrame f = encodeRows(kW, Scan::Progressive, {{RowCoding::Raw, c.raw}, {RowCoding::Coded, c.residuals}});
    const Decoded d = decode(f, kW, kVarnoPixelyuvu, {4, 2});
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(rowOf(d, kVarnoPixelyuvu, 4, 0), Bytes(c.raw.begin(), c.raw.end()));
    EXPECT_EQ(rowOf(d, kVarnoPixelyuvu, 4, 1), c.row1);
  }
  // Kind v reads the same bytes unsigned: Cb of pair 1 is 127 - 128, 0xFF.
  const EncodedFrame v = encodeRows(kV, Scan::Progressive, {{RowCoding::Raw, cases[0].raw}, {RowCoding::Coded, cases[0].residuals}});
  EXPECT_EQ(rowOf(decode(v, kV, kVarnoPixelyuvs, {4, 2}), kVarnoPixelyuvs, 4, 1),
            (Bytes{100, 0x7F, 103, 0x10, 106, 0xFF, 108, 0x10}));
}

TEST(YCbCr8w422, RowStarts) {
  for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
    // A first coded row of zero residuals: 128, 0, 128, 0.
    const EncodedFrame z = encodeRows(kW, scan, {{RowCoding::Coded, std::vector<uint16_t>(8, 0)}});
    EXPECT_EQ(decode(z, kW, kVarnoPixelyuvu, {3, 1}).rows, (Bytes{128, 0, 128, 0, 128, 0, 128, 0}));
  }
  // Interlaced: a coded row starts from the row above's first Y'0, Cb, Cr,
  // read back from the destination also when it lies above in memory.
  for (bool bottomUp : {false, true}) {
    const EncodedFrame f = encodeRows(
        kW, Scan::Interlaced, {{RowCoding::Raw, {10, 0xF0, 20, 0x05}}, {RowCoding::Coded, {0, 0, 0, 0}},
                               {RowCoding::Coded, {1, 1, 1, 1}}});
    const Decoded d = decode(f, kW, kVarnoPixelyuvu, {2, 3, 0, 0, 0, bottomUp});
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.rows, (Bytes{10, 0xF0, 20, 0x05, 10, 0xF0, 10, 0x05, 11, 0xF1, 12, 0x06}));
  }
}

// Every codeword at its code's greatest length: the read bound of a 16 x 4
// frame is 197 bytes; rows 1 to 3 stay within it and row 4 passes it.
TEST(YCbCr8w422, LongestCodewordsPassTheReadBoundAfterTheLastRow) {
  auto longest = [](bool primary) {
    uint32_t best = 0;
    for (uint32_t s = 1; s < 256; ++s)
      if (test::codeword(CodeSetId::W422p, primary, s).length > test::codeword(CodeSetId::W422p, primary, best).length)
        best = s;
    return uint16_t(best);
  };
  const uint16_t y = longest(true), c = longest(false);
  ASSERT_EQ(test::codeword(CodeSetId::W422p, true, y).length, 16u);
  ASSERT_EQ(test::codeword(CodeSetId::W422p, false, c).length, 16u);
  std::vector<uint16_t> residuals;
  for (int k = 0; k < 8; ++k) residuals.insert(residuals.end(), {y, c, y, c});
  const EncodedFrame f = encodeRows(kW, Scan::Progressive, std::vector<RowValues>(4, {RowCoding::Coded, residuals}));
  ASSERT_EQ(YCbCr8bw422MaxFrameBytes(16, 4), 197u);
  const Decoded d = decode(f, kW, kVarnoPixelyuvu, {16, 4});
  EXPECT_EQ(d.result, DecodeErrInputOverrun);
  EXPECT_EQ(d.position, 160u + 4 * 513);
  for (int r = 0; r < 4; ++r) EXPECT_NE(rowOf(d, kVarnoPixelyuvu, 16, r), Bytes(32, kSentinel)) << r;
}

// ---------------------------------------------------------------------------
// The interlaced twins' worked rows: blocks of four pairs as prefix sums,
// through the scalar routine (flags 0) and the twin (flags 3) alike.

TEST(YCbCr8v422Twins, BlockPrefixSums) {
  struct Order {
    uint32_t code;
    std::array<int, 4> fields;  // Y0 0, Cb 1, Y1 2, Cr 3 in memory order
  };
  const Order orders[] = {{kVarnoPixel2vuy, {1, 0, 3, 2}}, {kVarnoPixelyuvs, {0, 1, 2, 3}},
                          {kVarnoPixelUYVY, {0, 3, 2, 1}}};
  // Width 32: luma residuals 1 to 8 and chroma (1, 255), (0, 0), (2, 1),
  // (0, 0) in the first block, then zeros.
  std::vector<std::array<uint16_t, 4>> residuals(16, {0, 0, 0, 0});
  residuals[0] = {1, 1, 2, 255};
  residuals[1] = {3, 0, 4, 0};
  residuals[2] = {5, 2, 6, 1};
  residuals[3] = {7, 0, 8, 0};
  const std::array<uint32_t, 4> block[4] = {{126, 129, 128, 127}, {131, 129, 135, 127}, {140, 131, 146, 128},
                                            {153, 131, 161, 128}};
  // Width 256: every luma residual 1, chroma 0; luma wraps inside a block.
  std::vector<std::array<uint16_t, 4>> ramp(128, {1, 0, 1, 0});
  for (Kind kind : {kV, kA})
    for (const Order& o : orders)
      for (uint32_t flags : {0u, 3u}) {
        if (flags && !vectorRoutine(routeIndex(o.code, streamCode(kind, Scan::Interlaced)))) continue;
        SCOPED_TRACE(testing::Message() << kindInfo(kind).tag << " " << std::hex << o.code << " flags " << flags);
        auto frame = [&](const std::vector<std::array<uint16_t, 4>>& pairs) {
          std::vector<uint16_t> values;
          for (size_t k = 0; k < pairs.size(); ++k) {
            const auto& p = pairs[k];
            if (kind == kA) values.insert(values.end(), {uint16_t(k), p[0], p[1], uint16_t((3 * k) & 255), p[2], p[3]});
            else values.insert(values.end(), {p[0], p[1], p[2], p[3]});
          }
          return encodeRows(kind, Scan::Interlaced, {{RowCoding::Coded, values}});
        };
        auto pairBytes = [&](std::array<uint32_t, 4> s) {
          Bytes b;
          for (int f : o.fields) b.push_back(uint8_t(s[size_t(f)]));
          return b;
        };
        Bytes want;
        for (int k = 0; k < 16; ++k) {
          const Bytes b = pairBytes(k < 4 ? block[k] : std::array<uint32_t, 4>{161, 131, 161, 128});
          want.insert(want.end(), b.begin(), b.end());
        }
        const Decoded d = decode(frame(residuals), kind, o.code, {32, 1, 0, flags});
        EXPECT_EQ(d.result, 0);
        EXPECT_EQ(d.rows, want);
        want.clear();
        for (uint32_t k = 0; k < 128; ++k) {
          const Bytes b = pairBytes({(126 + 2 * k) & 255, 128, (127 + 2 * k) & 255, 128});
          want.insert(want.end(), b.begin(), b.end());
        }
        const Decoded r = decode(frame(ramp), kind, o.code, {256, 1, 0, flags});
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.rows, want);
      }
}

}  // namespace
}  // namespace varno
