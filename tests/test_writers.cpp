// The writer compositions of colour/writers.h: every route's writer builds
// and stores exactly its row, and worked values of the compositions that
// resample chroma (pixels into pairs, pairs into pixels) or carry a pair's
// own pad luma.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "colour/writers.h"
#include "decode/stream_rules.h"
#include "support/expected_rows.h"

namespace varno {
namespace {

template <Kind K>
using UnitOf = std::conditional_t<kindInfo(K).model == Model::YCbCr422, Pair422,
                                  std::conditional_t<isRgbKind(K), PixelRGB, Pixel444>>;

struct Call {
  int width;
  uint32_t videoStandard = 0;
  uint32_t opaqueAlpha = 1;
  uint8_t prefill = 0xEE;
};

// One row of units through the writer of (K, Code), into a buffer with room
// to spare; returns the whole buffer.
template <Kind K, uint32_t Code>
std::vector<uint8_t> writeRow(const std::vector<UnitOf<K>>& units, const Call& c) {
  using W = WriterFor<K, Code>;
  std::vector<uint8_t> buf(size_t(storedRowBytes(destOf(Code), c.width)) + 32, c.prefill);
  RoutineArgs a{};
  a.width = c.width;
  a.height = 1;
  a.videoStandard = int32_t(c.videoStandard);
  a.opaqueAlpha = c.opaqueAlpha;
  const typename W::Context ctx = W::context(a);
  W w(buf.data(), ctx);
  for (const UnitOf<K>& u : units) w.put(u);
  w.finish();
  return buf;
}

// Units whose samples differ from unit to unit and field to field.
template <Kind K>
std::vector<UnitOf<K>> patterned(int count) {
  std::vector<UnitOf<K>> units(static_cast<size_t>(count));
  const uint32_t mask = (1u << sourceBits(K)) - 1;
  for (int i = 0; i < count; ++i) {
    int32_t fields[6];
    for (int f = 0; f < 6; ++f) fields[f] = int32_t((37u * uint32_t(i) + 71u * uint32_t(f) + 13u) & mask);
    std::memcpy(&units[size_t(i)], fields, sizeof(UnitOf<K>));
  }
  return units;
}

// Where the route's writer fails to store exactly a row of `width` pixels:
// the first byte of the stored row that depends on what the buffer held, or
// the first byte after it that was written; -1 where it stores exactly its row.
template <int R>
int rowFault(int width) {
  constexpr Kind K = kRoutes[R].kind;
  constexpr uint32_t Code = kRoutes[R].d().code;
  const int units = kindInfo(K).model == Model::YCbCr422 ? (width + 1) / 2 : width;
  const auto in = patterned<K>(units);
  const auto zero = writeRow<K, Code>(in, {width, 1, 1, 0x00});
  const auto ones = writeRow<K, Code>(in, {width, 1, 1, 0xFF});
  const size_t n = size_t(storedRowBytes(destOf(Code), width));
  for (size_t i = 0; i < zero.size(); ++i)
    if (i < n ? zero[i] != ones[i] : zero[i] != 0x00 || ones[i] != 0xFF) return int(i);
  return -1;
}

// Writers depend on the kind and the destination, not the scan: the
// progressive routes cover every writer.
constexpr int kWriterCount = kRouteCount / 2;
constexpr std::array<int, kWriterCount> kWriterRoutes = [] {
  std::array<int, kWriterCount> out{};
  int n = 0;
  for (int i = 0; i < kRouteCount; ++i)
    if (kRoutes[i].progressive()) out[size_t(n++)] = i;
  return out;
}();

constexpr auto kRowFaults = []<size_t... I>(std::index_sequence<I...>) {
  return std::array<int (*)(int), kWriterCount>{&rowFault<kWriterRoutes[I]>...};
}(std::make_index_sequence<kWriterCount>{});

TEST(Writers, EveryRouteStoresExactlyItsRow) {
  for (int i = 0; i < kWriterCount; ++i)
    for (int width = 1; width <= 7; ++width)
      EXPECT_EQ(kRowFaults[size_t(i)](width), -1) << kRoutineNames[kWriterRoutes[size_t(i)]].c_str() << " width "
                                                  << width;
}

// A row of random samples through the route's writer against the bytes the
// conformance suite holds routines to (composed apart from these writers),
// so every route's composition is checked before its family is built.
template <int R>
bool matchesExpectation(int width, uint32_t videoStandard, uint32_t opaqueAlpha, std::mt19937& rng) {
  constexpr Kind K = kRoutes[R].kind;
  constexpr uint32_t Code = kRoutes[R].d().code;
  constexpr StreamRules rules = streamRules(K);
  test::FrameSamples pic(K, width, 1);
  for (uint16_t& v : pic.v) v = uint16_t(rng() & ((1u << sourceBits(K)) - 1));
  std::vector<UnitOf<K>> units(size_t(pic.units()));
  for (int u = 0; u < pic.units(); ++u) {
    int32_t fields[6] = {};
    for (int s = 0; s < rules.samples; ++s) fields[rules.s[s].field] = pic.at(0, u, s);
    std::memcpy(&units[size_t(u)], fields, sizeof(UnitOf<K>));
  }
  std::vector<uint8_t> out = writeRow<K, Code>(units, {width, videoStandard, opaqueAlpha});
  out.resize(size_t(storedRowBytes(destOf(Code), width)));
  return out == test::expectedRows(pic, Code, videoStandard, opaqueAlpha);
}

constexpr auto kMatchesExpectation = []<size_t... I>(std::index_sequence<I...>) {
  return std::array<bool (*)(int, uint32_t, uint32_t, std::mt19937&), kWriterCount>{
      &matchesExpectation<kWriterRoutes[I]>...};
}(std::make_index_sequence<kWriterCount>{});

TEST(Writers, EveryRouteStoresTheExpectedBytes) {
  std::mt19937 rng(12);
  for (int i = 0; i < kWriterCount; ++i)
    for (int width = 1; width <= 9; ++width)
      for (uint32_t opaqueAlpha : {1u, 0u}) {
        const uint32_t videoStandard = uint32_t(width) % 5;
        EXPECT_TRUE(kMatchesExpectation[size_t(i)](width, videoStandard, opaqueAlpha, rng))
            << kRoutineNames[kWriterRoutes[size_t(i)]].c_str() << " width " << width << " opaqueAlpha "
            << opaqueAlpha;
      }
}

uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
float float32(const std::vector<uint8_t>& b, size_t at) {
  float f;
  std::memcpy(&f, &b[at], 4);
  return f;
}

// ---- Pixels into pairs -----------------------------------------------------

TEST(PixelsToPairs, FilterRunsAtTheStreamPrecisionThenTheDepthChanges) {
  // 10-bit Cb 1000, 1003: (1000 + 2000 + 1003 + 2) >> 2 = 1001, stored 250.
  const auto out = writeRow<Kind::YCbCr10bv444, kVarnoPixel2vuy>({{400, 1000, 512, 0}, {404, 1003, 512, 0}}, {2});
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), (std::vector<uint8_t>{250, 100, 128, 101}));
}

TEST(PixelsToPairs, EdgesRepeatTheFirstAndLastPixel) {
  // Width 3: pair 0 filters (c0, c0, c1), pair 1 (c1, c2, c2) and repeats
  // pixel 2's luma as its Y'1.
  const auto out = writeRow<Kind::YCbCr8bv444, kVarnoPixel2vuy>({{50, 10, 200, 0}, {60, 20, 100, 0}, {70, 40, 0, 0}},
                                                                {3});
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8),
            (std::vector<uint8_t>{13, 50, 175, 60, 35, 70, 25, 70}));
  // Kind u luma gains its black offset, saturating at 254, before pairing.
  const auto u = writeRow<Kind::YCbCr8bu444, kVarnoPixelyuvs>(
      {{10, 128, 128, 0}, {11, 128, 128, 0}, {12, 128, 128, 0}, {13, 128, 128, 0}, {239, 128, 128, 0}}, {5});
  EXPECT_EQ(std::vector<uint8_t>(u.begin(), u.begin() + 12),
            (std::vector<uint8_t>{26, 128, 27, 128, 28, 128, 29, 128, 254, 128, 254, 128}));
}

// ---- Pairs into pairs ------------------------------------------------------

TEST(PairWriter, OddWidthStoresTheStreamsOwnPadLuma) {
  const auto out = writeRow<Kind::YCbCr8bv422, kVarnoPixelyuvs>(
      {{10, 128, 11, 129, 0, 0}, {20, 130, 21, 131, 0, 0}, {30, 132, 31, 133, 0, 0}}, {5});
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 12),
            (std::vector<uint8_t>{10, 128, 11, 129, 20, 130, 21, 131, 30, 132, 31, 133}));
}

TEST(PairWriter, KindWCopiesSignedChromaIntoYuvu) {
  const auto out = writeRow<Kind::YCbCr8bw422, kVarnoPixelyuvu>({{0, 0x80, 255, 0x7F, 0, 0}}, {2});
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), (std::vector<uint8_t>{0, 0x80, 255, 0x7F}));
}

TEST(PairWriter, TenBitPairsKeepTheirDepthInV216AndY216) {
  const auto v = writeRow<Kind::YCbCr10bv422, kVarnoPixelv216>({{1023, 512, 64, 3, 0, 0}}, {2});
  EXPECT_EQ(le16(v, 0), 0x8000u);  // Cb
  EXPECT_EQ(le16(v, 2), 0xFFC0u);  // Y'0
  EXPECT_EQ(le16(v, 4), 0x00C0u);  // Cr
  EXPECT_EQ(le16(v, 6), 0x1000u);  // Y'1
  const auto y = writeRow<Kind::YCbCr10bv422, kVarnoPixelY216>({{1023, 512, 64, 3, 0, 0}}, {2});
  EXPECT_EQ(le16(y, 2), 0x3FF0u);
}

// ---- Pairs into pixels -----------------------------------------------------

TEST(PairsToPixels, OddPixelsTakeTheMeanOfTheirPairAndTheNext) {
  // Cb 100 then 101: pixel 1 gets the mean, pixel 3 (the last pair's odd
  // pixel) its own pair's chroma. 8-bit streams keep the exact mean in the
  // wider slots of 'v410' and 'V416'.
  const std::vector<Pair422> in = {{16, 100, 16, 128, 0, 0}, {16, 101, 16, 128, 0, 0}};
  const auto v408 = writeRow<Kind::YCbCr8bv422, kVarnoPixelv408>(in, {4});
  EXPECT_EQ(v408[4], 101);
  EXPECT_EQ(v408[12], 101);
  const auto v410 = writeRow<Kind::YCbCr8bv422, kVarnoPixelv410>(in, {4});
  EXPECT_EQ((le32(v410, 0) >> 2) & 0x3FF, 400u);
  EXPECT_EQ((le32(v410, 4) >> 2) & 0x3FF, 402u);
  EXPECT_EQ((le32(v410, 12) >> 2) & 0x3FF, 404u);
  const auto v416 = writeRow<Kind::YCbCr8bv422, kVarnoPixelV416>(in, {4});
  EXPECT_EQ(le16(v416, 8 + 2), 0x6480u);
  EXPECT_EQ(le16(v416, 24 + 2), 0x6500u);
}

TEST(PairsToPixels, TenBitMeansRoundUpBeforeTheDepthChange) {
  const std::vector<Pair422> in = {{64, 400, 64, 512, 0, 0}, {64, 401, 64, 512, 0, 0}};
  EXPECT_EQ((writeRow<Kind::YCbCr10bv422, kVarnoPixelv408>(in, {4})[4]), 100);
  EXPECT_EQ((le32(writeRow<Kind::YCbCr10bv422, kVarnoPixelv410>(in, {4}), 4) >> 2) & 0x3FF, 401u);
  EXPECT_EQ(le16(writeRow<Kind::YCbCr10bv422, kVarnoPixelV416>(in, {4}), 8 + 2), 0x6440u);
}

TEST(PairsToPixels, OddWidthDropsThePadPixelAndEachPixelKeepsItsAlpha) {
  // Width 3 into 'v408': pixel 1 from pairs 0 and 1, pixel 2 with pair 1's
  // chroma; the pad pixel is not stored (the next bytes keep the prefill).
  const std::vector<Pair422> in = {{30, 100, 31, 200, 20, 200}, {40, 110, 41, 210, 235, 16}};
  const auto out = writeRow<Kind::YCbCrA8bv4224, kVarnoPixelv408>(in, {3});
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 16),
            (std::vector<uint8_t>{100, 30, 200, 20, 105, 31, 205, 200, 110, 40, 210, 235, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(PairsToPixels, RgbOddPixelsConvertTheInterpolatedChroma) {
  // Chroma 100 and 156 average to 128: the odd pixel between them is the
  // grey of (128, 128, 128), (130, 131, 130) under BT.601; the last odd
  // pixel keeps its pair's chroma and is not grey.
  const std::vector<Pair422> in = {{128, 100, 128, 100, 0, 0}, {128, 156, 128, 156, 0, 0}};
  const auto out = writeRow<Kind::YCbCr8bv422, kVarnoPixel24>(in, {4});
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 3, out.begin() + 6), (std::vector<uint8_t>{130, 131, 130}));
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 6, out.begin() + 9),
            std::vector<uint8_t>(out.begin() + 9, out.begin() + 12));
  EXPECT_NE(out[9], out[10]);
}

TEST(PairsToPixels, FloatsOfAFourPixelRow) {
  const std::vector<Pair422> in = {{16, 100, 235, 200, 0, 0}, {50, 30, 60, 101, 0, 0}};
  const auto out = writeRow<Kind::YCbCr8bv422, kVarnoPixelr4fl>(in, {4});
  const float want[4][4] = {{1.0f, 0.0f, 100.0f / 255, 200.0f / 255},
                            {1.0f, 219.0f / 255, 65.0f / 255, 151.0f / 255},
                            {1.0f, 34.0f / 255, 30.0f / 255, 101.0f / 255},
                            {1.0f, 44.0f / 255, 30.0f / 255, 101.0f / 255}};
  for (int p = 0; p < 4; ++p)
    for (int s = 0; s < 4; ++s) EXPECT_EQ(float32(out, size_t(16 * p + 4 * s)), want[p][s]) << p << " " << s;
}

// ---- Pixels into pixels ----------------------------------------------------

TEST(PixelWriter, KindUIntoVideoAndR408Slots) {
  const auto v408 = writeRow<Kind::YCbCr8bu444, kVarnoPixelv408>({{240, 90, 200, 0}}, {1});
  EXPECT_EQ(std::vector<uint8_t>(v408.begin(), v408.begin() + 4), (std::vector<uint8_t>{90, 254, 200, 235}));
  const auto r408 = writeRow<Kind::YCbCr8bu444, kVarnoPixelr408>({{240, 90, 200, 0}}, {1, 0, 0});
  EXPECT_EQ(std::vector<uint8_t>(r408.begin(), r408.begin() + 4), (std::vector<uint8_t>{0, 240, 90, 200}));
  EXPECT_EQ((writeRow<Kind::YCbCrA8bu4444, kVarnoPixelv408>({{0, 128, 128, 128}}, {1})[3]), 126);
  EXPECT_EQ(le16(writeRow<Kind::YCbCrA8bu4444, kVarnoPixelV416>({{0, 128, 128, 128}}, {1}), 6), 0x7E00u);
}

}  // namespace
}  // namespace varno
