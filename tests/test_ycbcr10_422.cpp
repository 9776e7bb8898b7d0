// The Y'CbCr 10-bit 4:2:2 family: its 104 routines against a reference
// written from the family's own arithmetic (integer Y'CbCr to RGB at 8, 10
// and 12 bits, studio RGB, alpha range changes, chroma upsampling at 10
// bits, the 4:2:2 and 4:4:4 layouts), worked values, alpha consumed by
// length, the read bound, the line-buffer sizes and the fill values.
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

constexpr FamilyRange kFamily = familyRange(Family::YCbCr10_422);
constexpr Kind kPlain = Kind::YCbCr10bv422;
constexpr Kind kAlpha = Kind::YCbCrA10bv4224;
// Y0, Cb, Y1, Cr among the samples of a YCbCrA10bv4224 pair.
constexpr int kYCbCrOf[4] = {1, 2, 4, 5};

// ---------------------------------------------------------------------------
// Reference.

struct Pair {
  int y0, cb, y1, cr, a0 = 0, a1 = 0;
};

std::vector<Pair> pairsOf(const FrameSamples& f, int row) {
  std::vector<Pair> out;
  for (int u = 0; u < f.units(); ++u) {
    if (kindInfo(f.kind).alpha)
      out.push_back({f.at(row, u, 1), f.at(row, u, 2), f.at(row, u, 4), f.at(row, u, 5), f.at(row, u, 0),
                     f.at(row, u, 3)});
    else
      out.push_back({f.at(row, u, 0), f.at(row, u, 1), f.at(row, u, 2), f.at(row, u, 3)});
  }
  return out;
}

struct Weights {
  int64_t kr, kb, kg;
};
Weights weightsOf(int32_t vs) {
  const int64_t kr = vs == 1 ? 186 : vs == 2 ? 185 : 261, kb = vs == 1 ? 63 : vs == 2 ? 76 : 99;
  return {kr, kb, 876 - kr - kb};
}

int64_t clampTo(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

struct Rgb {
  int64_t r, g, b;
};

// Full range at P bits; C++ division truncates toward zero as the rule asks.
Rgb fullRgb(int Y, int Cb, int Cr, int P, const Weights& w) {
  const int64_t M = (int64_t(1) << P) - 1, N = M / 3, y = Y - 64, cb = Cb - 512, cr = Cr - 512;
  const int64_t r = (N * (448 * y + (876 - w.kr) * cr) + 65408) / 130816;
  const int64_t b = (N * (448 * y + (876 - w.kb) * cb) + 65408) / 130816;
  const int64_t g = (M * y - w.kr * r - w.kb * b + w.kg / 2) / w.kg;
  return {clampTo(r, 0, M), clampTo(g, 0, M), clampTo(b, 0, M)};
}

int64_t halfAway(int64_t n, int64_t d) { return (n >= 0 ? n + d / 2 : n - d / 2) / d; }

// Studio range at 8 ('VRGB') or 10 bits.
Rgb videoRgb(int Y, int Cb, int Cr, int P, const Weights& w) {
  const int64_t y = Y - 64, cb = Cb - 512, cr = Cr - 512;
  const int64_t d = P == 8 ? 1792 : 448, scale = P == 8 ? 219 : 876, off = P == 8 ? 16 : 64;
  const int64_t lo = P == 8 ? 1 : 4, hi = P == 8 ? 254 : 1019;
  const int64_t r = halfAway(448 * y + (876 - w.kr) * cr, d);
  const int64_t b = halfAway(448 * y + (876 - w.kb) * cb, d);
  const int64_t g = halfAway(scale * y - w.kr * r - w.kb * b, w.kg);
  return {clampTo(r + off, lo, hi), clampTo(g + off, lo, hi), clampTo(b + off, lo, hi)};
}

int64_t videoAlphaToFull(int a, int64_t M) { return clampTo((M * (a - 64) + 438) / 876, 0, M); }

void le16(std::vector<uint8_t>& o, uint32_t v) { o.insert(o.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void be16(std::vector<uint8_t>& o, uint32_t v) { o.insert(o.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void le32(std::vector<uint8_t>& o, uint32_t v) { le16(o, v), le16(o, v >> 16); }
void be32(std::vector<uint8_t>& o, uint32_t v) { be16(o, v >> 16), be16(o, v); }
void f32(std::vector<uint8_t>& o, float f) { le32(o, std::bit_cast<uint32_t>(f)); }

// One pixel of a 4:4:4 or RGB destination. `a` is the stream's alpha, or -1
// for a stream without alpha (the fill of `opaque`'s low byte).
void putPixel(std::vector<uint8_t>& o, uint32_t dest, int Y, int Cb, int Cr, int a, int32_t vs, uint32_t opaque) {
  const bool op = (opaque & 0xFF) != 0, fill = a < 0;
  const Weights w = weightsOf(vs);
  const auto a8 = [&] { return fill ? (op ? 255 : 0) : int(videoAlphaToFull(a, 255)); };
  switch (dest) {
    case kVarnoPixel24: case kVarnoPixel24BG: case kVarnoPixel32: case kVarnoPixelABGR:
    case kVarnoPixelBGRA: case kVarnoPixelRGBA: case kVarnoPixelVRGB: {
      const Rgb c = dest == kVarnoPixelVRGB ? videoRgb(Y, Cb, Cr, 8, w) : fullRgb(Y, Cb, Cr, 8, w);
      const uint8_t r = uint8_t(c.r), g = uint8_t(c.g), b = uint8_t(c.b), al = uint8_t(a8());
      if (dest == kVarnoPixel24) o.insert(o.end(), {r, g, b});
      if (dest == kVarnoPixel24BG) o.insert(o.end(), {b, g, r});
      if (dest == kVarnoPixel32 || dest == kVarnoPixelVRGB) o.insert(o.end(), {al, r, g, b});
      if (dest == kVarnoPixelABGR) o.insert(o.end(), {al, b, g, r});
      if (dest == kVarnoPixelBGRA) o.insert(o.end(), {b, g, r, al});
      if (dest == kVarnoPixelRGBA) o.insert(o.end(), {r, g, b, al});
      return;
    }
    case kVarnoPixelb64a: case kVarnoPixelL64A: case kVarnoPixelA46L: {
      const Rgb c = fullRgb(Y, Cb, Cr, 12, w);
      const uint32_t al = uint32_t(fill ? (op ? 4095 : 0) : videoAlphaToFull(a, 4095)) << 4;
      const uint32_t r = uint32_t(c.r) << 4, g = uint32_t(c.g) << 4, b = uint32_t(c.b) << 4;
      if (dest == kVarnoPixelb64a) be16(o, al), be16(o, r), be16(o, g), be16(o, b);
      if (dest == kVarnoPixelL64A) le16(o, al), le16(o, r), le16(o, g), le16(o, b);
      if (dest == kVarnoPixelA46L) le16(o, b), le16(o, g), le16(o, r), le16(o, al);
      return;
    }
    case kVarnoPixelF10k: case kVarnoPixelS10k: case kVarnoPixelF210: case kVarnoPixelS210: {
      const bool studio = dest == kVarnoPixelS10k || dest == kVarnoPixelS210;
      const Rgb c = studio ? videoRgb(Y, Cb, Cr, 10, w) : fullRgb(Y, Cb, Cr, 10, w);
      const uint32_t r = uint32_t(c.r), g = uint32_t(c.g), b = uint32_t(c.b);
      if (dest == kVarnoPixelF10k || dest == kVarnoPixelS10k) be32(o, r << 22 | g << 12 | b << 2);
      else be32(o, r << 20 | g << 10 | b);
      return;
    }
    case kVarnoPixelv410: le32(o, uint32_t(Cr) << 22 | uint32_t(Y) << 12 | uint32_t(Cb) << 2); return;
    case kVarnoPixelv408: case kVarnoPixelVUYA: {
      const uint8_t al = uint8_t(fill ? (op ? 235 : 16) : a >> 2);
      if (dest == kVarnoPixelv408) o.insert(o.end(), {uint8_t(Cb >> 2), uint8_t(Y >> 2), uint8_t(Cr >> 2), al});
      else o.insert(o.end(), {uint8_t(Cr >> 2), uint8_t(Cb >> 2), uint8_t(Y >> 2), al});
      return;
    }
    case kVarnoPixelr408:
      o.insert(o.end(), {uint8_t(a8()), uint8_t(Y >= 64 ? (Y - 64) >> 2 : 0), uint8_t(Cb >> 2), uint8_t(Cr >> 2)});
      return;
    case kVarnoPixelV416:
      le16(o, uint32_t(Cr) << 6), le16(o, uint32_t(Cb) << 6), le16(o, uint32_t(Y) << 6);
      le16(o, fill ? (op ? 0xEB00 : 0x1000) : uint32_t(a) << 6);
      return;
    case kVarnoPixelr4fl:
      f32(o, fill ? (op ? 1.0f : 0.0f) : float(videoAlphaToFull(a, 1023)) / 1023.0f);
      f32(o, float(Y >= 64 ? Y - 64 : 0) / 1023.0f);
      f32(o, float(Cb) / 1023.0f), f32(o, float(Cr) / 1023.0f);
      return;
  }
  ADD_FAILURE() << "not a pixel destination of the family: " << dest;
}

bool pairDest(uint32_t dest) { return destOf(dest).rowSize != RowSize::Pixels; }

std::vector<uint8_t> expectedRow(uint32_t dest, bool alpha, const std::vector<Pair>& pairs, int width, int32_t vs,
                                 uint32_t opaque) {
  std::vector<uint8_t> o;
  const int P = int(pairs.size());
  if (!pairDest(dest)) {
    for (int x = 0; x < width; ++x) {
      const Pair& p = pairs[x / 2];
      const Pair& q = pairs[x / 2 + 1 < P ? x / 2 + 1 : x / 2];
      const bool odd = x & 1;
      putPixel(o, dest, odd ? p.y1 : p.y0, odd ? (p.cb + q.cb + 1) >> 1 : p.cb, odd ? (p.cr + q.cr + 1) >> 1 : p.cr,
               alpha ? (odd ? p.a1 : p.a0) : -1, vs, opaque);
    }
    return o;
  }
  if (dest == kVarnoPixelv210) {
    std::vector<uint32_t> s;
    for (const Pair& p : pairs) s.insert(s.end(), {uint32_t(p.cb), uint32_t(p.y0), uint32_t(p.cr), uint32_t(p.y1)});
    for (size_t i = 0; i < s.size(); i += 3)
      le32(o, s[i] | (i + 1 < s.size() ? s[i + 1] << 10 : 0) | (i + 2 < s.size() ? s[i + 2] << 20 : 0));
    return o;
  }
  for (const Pair& p : pairs) {
    const auto b = [](int v) { return uint8_t(v >> 2); };
    switch (dest) {
      case kVarnoPixel2vuy: o.insert(o.end(), {b(p.cb), b(p.y0), b(p.cr), b(p.y1)}); break;
      case kVarnoPixelyuvs: o.insert(o.end(), {b(p.y0), b(p.cb), b(p.y1), b(p.cr)}); break;
      case kVarnoPixelUYVY: o.insert(o.end(), {b(p.y0), b(p.cr), b(p.y1), b(p.cb)}); break;
      case kVarnoPixelv216: case kVarnoPixelY216: {
        const int s = dest == kVarnoPixelv216 ? 6 : 4;
        for (int v : {p.cb, p.y0, p.cr, p.y1}) le16(o, uint32_t(v) << s);
        break;
      }
      default: ADD_FAILURE() << "not a pair destination of the family: " << dest;
    }
  }
  return o;
}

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

int routeOf(Kind k, Scan s, uint32_t dest) { return routeIndex(dest, streamCode(k, s)); }

std::string nameOf(int route) {
  const RoutineName& n = kRoutineNames[size_t(route)];
  return std::string(n.text, strnlen(n.text, sizeof n.text));
}

std::vector<uint8_t> expectedFrame(int route, const FrameSamples& pic, int32_t vs, uint32_t opaque) {
  const Route& p = kRoutes[route];
  std::vector<uint8_t> out;
  for (int y = 0; y < pic.height; ++y) {
    const std::vector<uint8_t> row =
        expectedRow(p.d().code, p.k().alpha, pairsOf(pic, y), pic.width, vs, opaque);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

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
// Every routine.

// Every routine of the family, both kinds and both scans: random pictures,
// coded, raw and mixed, top-down and bottom-up, under every weight set,
// decode to the reference's bytes; every routine reads exactly the frame's
// bits (alpha too where it drops it), writes exactly its stored rows, and
// predicts nothing from what its line buffer held before. The alpha-dropping
// routines run in the smaller line buffer of the kind without alpha.
TEST(YCbCr10_422Routines, EveryRoutineWritesTheReferenceBytes) {
  std::mt19937 rng(10);
  const int sizes[][2] = {{7, 4}, {1, 3}, {2, 2}, {16, 3}, {5, 5}};
  const int32_t standards[] = {0, 1, 2, 3, -1};
  for (int route = kFamily.first; route < kFamily.first + kFamily.count; ++route) {
    const Route& p = kRoutes[route];
    ASSERT_NE(scalarRoutine(route), nullptr) << nameOf(route);
    const bool dropsAlpha = p.k().alpha && !p.d().alphaSlot;
    for (int i = 0; i < 5; ++i) {
      const int w = sizes[i][0], h = sizes[i][1];
      const FrameSamples pic = i == 3 ? test::naturalSamples(p.kind, w, h, rng()) : test::randomSamples(p.kind, w, h, rng);
      FrameLayout layout;
      layout.scan = p.scan;
      // All coded, all raw, or mixed.
      for (int y = 0; y < h; ++y)
        layout.rows.push_back(i % 3 == 1 || (i % 3 == 2 && rng() % 2) ? RowCoding::Raw : RowCoding::Coded);
      const EncodedFrame f = test::encodeFrame(pic, layout);
      Options o;
      o.rowSign = i % 2 ? -1 : 1;
      o.videoStandard = standards[i];
      o.lineMisalign = size_t(i % 4);
      const Decoded d = run(route, w, h, f, o, dropsAlpha);
      ASSERT_EQ(d.result, 0) << nameOf(route) << " " << w << "x" << h;
      EXPECT_EQ(d.rows, expectedFrame(route, pic, o.videoStandard, 1)) << nameOf(route) << " " << w;
      EXPECT_EQ(d.position(), f.bitsEnd) << nameOf(route);
      EXPECT_EQ(d.stray, 0u) << nameOf(route);
    }
  }
}

// A raw row and a coded row with the same samples give the same bytes, in
// every row position; with a stream alpha that no slot takes, any alpha
// gives the bytes of the kind without alpha.
TEST(YCbCr10_422Routines, RawAndCodedRowsAndDroppedAlphaAgree) {
  std::mt19937 rng(4);
  for (int route = kFamily.first; route < kFamily.first + kFamily.count; ++route) {
    const Route& p = kRoutes[route];
    const int w = 9, h = 4;
    const FrameSamples pic = test::naturalSamples(p.kind, w, h, rng());
    FrameLayout coded, raw;
    coded.scan = raw.scan = p.scan;
    raw.rows.assign(size_t(h), RowCoding::Raw);
    coded.rawWhenShorter = false;
    const bool dropsAlpha = p.k().alpha && !p.d().alphaSlot;
    const Decoded c = run(route, w, h, test::encodeFrame(pic, coded), {}, dropsAlpha);
    const Decoded r = run(route, w, h, test::encodeFrame(pic, raw), {}, dropsAlpha);
    ASSERT_EQ(c.result, 0) << nameOf(route);
    ASSERT_EQ(r.result, 0) << nameOf(route);
    EXPECT_EQ(c.rows, r.rows) << nameOf(route);
    if (dropsAlpha) {
      FrameSamples plain(kPlain, w, h);
      for (int y = 0; y < h; ++y)
        for (int u = 0; u < plain.units(); ++u)
          for (int s : {0, 1, 2, 3}) plain.at(y, u, s) = pic.at(y, u, kYCbCrOf[s]);
      const Decoded q = run(routeOf(kPlain, p.scan, p.d().code), w, h, test::encodeFrame(plain, coded));
      EXPECT_EQ(c.rows, q.rows) << nameOf(route);
      if (p.scan == Scan::Progressive) {
        EXPECT_EQ(c.line, q.line) << nameOf(route);
      }
    }
  }
}

// The '_' routines fill from the low byte of opaqueAlpha; 'v408' and 'VUYA'
// take the transparent 16 every other stream kind gives them.
TEST(YCbCr10_422Routines, FillsFollowTheLowByteOfOpaqueAlpha) {
  std::mt19937 rng(6);
  for (int route = kFamily.first; route < kFamily.first + kFamily.count; ++route) {
    const Route& p = kRoutes[route];
    if (p.k().alpha || !p.d().alphaSlot) continue;
    const FrameSamples pic = test::randomSamples(p.kind, 5, 2, rng);
    FrameLayout layout;
    layout.scan = p.scan;
    const EncodedFrame f = test::encodeFrame(pic, layout);
    for (uint32_t opaque : {0u, 2u, 0x100u, 0x80u}) {
      Options o;
      o.viaEntry = false;
      o.opaqueAlpha = opaque;
      const Decoded d = run(route, 5, 2, f, o);
      ASSERT_EQ(d.result, 0);
      EXPECT_EQ(d.rows, expectedFrame(route, pic, 0, opaque)) << nameOf(route) << " " << opaque;
    }
  }
  const Pair grey{502, 512, 502, 512};
  Options transparent;
  transparent.viaEntry = false;
  transparent.opaqueAlpha = 0;
  EXPECT_EQ(firstPixel(kPlain, kVarnoPixelv408, grey, transparent), (std::vector<uint8_t>{128, 125, 128, 16}));
  EXPECT_EQ(firstPixel(kPlain, kVarnoPixelVUYA, grey, transparent), (std::vector<uint8_t>{128, 128, 125, 16}));
  EXPECT_EQ(firstPixel(kPlain, kVarnoPixelVUYA, grey), (std::vector<uint8_t>{128, 128, 125, 235}));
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
  const std::pair<int, int> words[] = {{1, 2}, {3, 3}, {4, 3}, {5, 4}, {6, 4}, {7, 6}, {8, 6}, {50, 34}};
  for (const auto& [w, n] : words) {
    std::vector<Pair> row;
    for (int j = 0; j < (w + 1) / 2; ++j) row.push_back({1 + 4 * j, 2 + 4 * j, 3 + 4 * j, 4 + 4 * j});
    for (Kind k : {kPlain, kAlpha}) {
      const int route = routeOf(k, Scan::Progressive, kVarnoPixelv210);
      const Decoded d = run(route, w, 2, rawFrame(k, Scan::Progressive, {row, row}), {.rowGap = 12});
      ASSERT_EQ(d.result, 0);
      EXPECT_EQ(d.rows.size(), size_t(2 * 4 * n)) << w;
      const std::vector<uint8_t> want = expectedRow(kVarnoPixelv210, false, row, w, 0, 1);
      EXPECT_EQ(std::vector<uint8_t>(d.rows.begin(), d.rows.begin() + 4 * n), want) << w;
      EXPECT_EQ(d.stray, 0u) << w;
    }
  }
}

// ---------------------------------------------------------------------------
// Reading.

// A stream alpha no slot takes is consumed by its codewords' lengths: the
// picture and the read position do not depend on it, and match the routine
// that keeps alpha.
TEST(YCbCr10_422Reading, AlphaIsConsumedWhereItIsDropped) {
  std::mt19937 rng(12);
  for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
    FrameSamples a = test::randomSamples(kAlpha, 11, 3, rng), b = a;
    for (int y = 0; y < 3; ++y)
      for (int u = 0; u < a.units(); ++u) b.at(y, u, 0) = uint16_t(rng() & 1023), b.at(y, u, 3) = uint16_t(rng() & 1023);
    FrameLayout layout;
    layout.scan = scan;
    layout.rows = {RowCoding::Coded, RowCoding::Raw, RowCoding::Coded};
    const EncodedFrame fa = test::encodeFrame(a, layout), fb = test::encodeFrame(b, layout);
    const Decoded keep = run(routeOf(kAlpha, scan, kVarnoPixelb64a), 11, 3, fa);
    const Decoded da = run(routeOf(kAlpha, scan, kVarnoPixelv216), 11, 3, fa);
    const Decoded db = run(routeOf(kAlpha, scan, kVarnoPixelv216), 11, 3, fb);
    EXPECT_EQ(da.rows, db.rows);
    EXPECT_EQ(da.position(), fa.bitsEnd);
    EXPECT_EQ(db.position(), fb.bitsEnd);
    EXPECT_EQ(keep.position(), da.position());
  }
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
