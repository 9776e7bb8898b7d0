// Destination stores: the bytes of every layout, the row sizes, bottom-up
// rows and the alpha fills, written into guarded buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <string>
#include <tuple>
#include <vector>

#include "colour/convert_ycbcr.h"
#include "colour/stores.h"
#include "support/guarded_dest.h"

namespace varno {
namespace {

using test::GuardedDest;
using U3 = std::array<uint32_t, 3>;
using U4 = std::array<uint32_t, 4>;

std::string hex(const std::vector<uint8_t>& b) {
  std::string s;
  char t[4];
  for (size_t i = 0; i < b.size(); ++i) {
    std::snprintf(t, sizeof t, i ? " %02X" : "%02X", b[i]);
    s += t;
  }
  return s;
}

size_t stored(uint32_t code, int32_t width) { return size_t(storedRowBytes(destOf(code), width)); }

// Stores each row's units through S, top-down and bottom-up, with a gap of
// five bytes after every row; each row must hold exactly the expected bytes
// (as hex, so also exactly StoredRowBytes of them) and nothing else may
// change.
template <class S, class Unit>
void expectRows(uint32_t code, int32_t width, const std::vector<std::vector<Unit>>& rows,
                const std::vector<std::string>& expected) {
  const size_t n = stored(code, width);
  const auto h = int32_t(rows.size());
  for (int sign : {1, -1}) {
    SCOPED_TRACE(sign > 0 ? "top-down" : "bottom-up");
    GuardedDest dest(h, sign * int32_t(n + 5));
    for (int32_t r = 0; r < h; ++r) {
      S s(destRow(dest.base(), dest.rowBytes(), h, r));
      for (const Unit& u : rows[r]) std::apply([&](auto... v) { s.put(v...); }, u);
      s.finish();
    }
    for (int32_t r = 0; r < h; ++r) EXPECT_EQ(hex(dest.row(r, n)), expected[r]) << "row " << r;
    EXPECT_EQ(dest.strayWrites(n), 0u);
  }
}

std::string joined(const std::vector<std::string>& chunks) {
  std::string s;
  for (const std::string& c : chunks) s += (s.empty() ? "" : " ") + c;
  return s;
}

// A picture of two rows: the given units, then the same units in reverse
// order; chunks are the stored bytes of each unit.
template <class S, class Unit>
void expectUnits(uint32_t code, int32_t width, std::vector<Unit> units, std::vector<std::string> chunks) {
  std::vector<std::vector<Unit>> rows = {units, {units.rbegin(), units.rend()}};
  const std::string top = joined(chunks);
  std::reverse(chunks.begin(), chunks.end());
  expectRows<S>(code, width, rows, {top, joined(chunks)});
}

// The slots of a byte layout in memory order: R/Y, G/b (Cb), B/r (Cr), A.
template <class S, class Unit>
void expectBytesInOrder(uint32_t code, const char* order) {
  const std::vector<Unit> units = {Unit{0x01, 0x02, 0x03}, Unit{0x05, 0x06, 0x07}};
  std::vector<Unit> px = units;
  if constexpr (std::tuple_size_v<Unit> == 4) px = {{0x01, 0x02, 0x03, 0x04}, {0x05, 0x06, 0x07, 0x08}};
  std::vector<std::string> chunks;
  for (const Unit& u : px) {
    std::vector<uint8_t> b;
    for (const char* c = order; *c; ++c) b.push_back(uint8_t(u[std::string_view("RGBAYbrA").find(*c) % 4]));
    chunks.push_back(hex(b));
  }
  SCOPED_TRACE(order);
  expectUnits<S>(code, 2, px, chunks);
}

TEST(Stores, EightBitSlotsInTheirByteOrder) {
  expectBytesInOrder<Store<kVarnoPixel24>, U3>(kVarnoPixel24, "RGB");
  expectBytesInOrder<Store<kVarnoPixel24BG>, U3>(kVarnoPixel24BG, "BGR");
  expectBytesInOrder<Store<kVarnoPixel32>, U4>(kVarnoPixel32, "ARGB");
  expectBytesInOrder<Store<kVarnoPixelABGR>, U4>(kVarnoPixelABGR, "ABGR");
  expectBytesInOrder<Store<kVarnoPixelBGRA>, U4>(kVarnoPixelBGRA, "BGRA");
  expectBytesInOrder<Store<kVarnoPixelRGBA>, U4>(kVarnoPixelRGBA, "RGBA");
  expectBytesInOrder<Store<kVarnoPixelVRGB>, U4>(kVarnoPixelVRGB, "ARGB");
  expectBytesInOrder<Store<kVarnoPixelv408>, U4>(kVarnoPixelv408, "bYrA");
  expectBytesInOrder<Store<kVarnoPixelVUYA>, U4>(kVarnoPixelVUYA, "rbYA");
  expectBytesInOrder<Store<kVarnoPixelr408>, U4>(kVarnoPixelr408, "AYbr");
}

// The worked pixel (0x81, 0x42, 0x24) of an 8-bit RGB stream, as the
// conversions deliver it (5 bits, 5/6/5 bits, 8 bits), then full scale.
TEST(Stores, PackedRgbWords) {
  expectUnits<StoreFor<kVarnoPixel16, Kind::RGB8bf>>(kVarnoPixel16, 3, std::vector<U3>{{16, 8, 4}, {31, 31, 31}, {1, 0, 16}},
                                                     {"41 04", "7F FF", "04 10"});
  expectUnits<StoreFor<kVarnoPixelL555, Kind::RGB8bf>>(kVarnoPixelL555, 3, std::vector<U3>{{16, 8, 4}, {31, 31, 31}, {1, 0, 16}},
                                                       {"04 41", "FF 7F", "10 04"});
  expectUnits<StoreFor<kVarnoPixelL565, Kind::RGB8bf>>(kVarnoPixelL565, 3, std::vector<U3>{{16, 16, 4}, {31, 63, 31}, {1, 2, 3}},
                                                       {"04 82", "FF FF", "43 08"});
  expectUnits<StoreFor<kVarnoPixelF10k, Kind::RGB8bf>>(kVarnoPixelF10k, 3, std::vector<U3>{{0x81, 0x42, 0x24}, {0xFF, 0xFF, 0xFF}, {1, 2, 3}},
                                                       {"81 10 82 40", "FF 3F CF F0", "01 00 80 30"});
  expectUnits<StoreFor<kVarnoPixelF210, Kind::RGB8bf>>(kVarnoPixelF210, 3, std::vector<U3>{{0x81, 0x42, 0x24}, {0xFF, 0xFF, 0xFF}, {1, 2, 3}},
                                                       {"20 44 20 90", "3F CF F3 FC", "00 40 20 0C"});
  // Studio range: always 10 bits.
  expectUnits<Store<kVarnoPixelS10k>>(kVarnoPixelS10k, 3, std::vector<U3>{{0x204, 0x108, 0x090}, {0x3FF, 0x3FF, 0x3FF}, {0x3FF, 0, 0x200}},
                                      {"81 10 82 40", "FF FF FF FC", "FF C0 08 00"});
  expectUnits<Store<kVarnoPixelS210>>(kVarnoPixelS210, 3, std::vector<U3>{{0x204, 0x108, 0x090}, {0x3FF, 0x3FF, 0x3FF}, {0x3FF, 0, 0x200}},
                                      {"20 44 20 90", "3F FF FF FF", "3F F0 02 00"});
}

// 10-bit RGB values (0x123, 0x2AB, 0x001, 0x3FF) land in 16-bit words as
// 0x48C0, 0xAAC0, 0x0040, 0xFFC0.
TEST(Stores, SixteenBitRgbWords) {
  const std::vector<U3> rgb = {{0x123, 0x2AB, 0x001}, {0x200, 0x100, 0x080}};
  const std::vector<U4> rgba = {{0x123, 0x2AB, 0x001, 0x3FF}, {0x200, 0x100, 0x080, 0}};
  expectUnits<StoreFor<kVarnoPixelb48r, Kind::RGB10bf>>(kVarnoPixelb48r, 2, rgb, {"48 C0 AA C0 00 40", "80 00 40 00 20 00"});
  expectUnits<StoreFor<kVarnoPixelb64a, Kind::RGB10bf>>(kVarnoPixelb64a, 2, rgba,
                                                        {"FF C0 48 C0 AA C0 00 40", "00 00 80 00 40 00 20 00"});
  expectUnits<StoreFor<kVarnoPixelL64A, Kind::RGB10bf>>(kVarnoPixelL64A, 2, rgba,
                                                        {"C0 FF C0 48 C0 AA 40 00", "00 00 00 80 00 40 00 20"});
  expectUnits<StoreFor<kVarnoPixelA46L, Kind::RGB10bf>>(kVarnoPixelA46L, 2, rgba,
                                                        {"40 00 C0 AA C0 48 C0 FF", "00 20 00 40 00 80 00 00"});
}

TEST(Stores, TenAndSixteenBitYCbCrPixels) {
  // v410: Cr in bits 31-22, Y' in 21-12, Cb in 11-2, little-endian.
  expectUnits<StoreFor<kVarnoPixelv410, Kind::YCbCr10bv444>>(kVarnoPixelv410, 2, std::vector<U3>{{0x123, 0x2AB, 0x001}, {0x3FF, 0, 0x3FF}},
                                                             {"AC 3A 52 00", "00 F0 FF FF"});
  // V416: little-endian Cr, Cb, Y', A at 16-bit scale.
  expectUnits<StoreFor<kVarnoPixelV416, Kind::YCbCrA10bv4444>>(
      kVarnoPixelV416, 2, std::vector<U4>{{0x3AC, 0x200, 0x123, 0x040}, {0x001, 0x3FF, 0, 0x3FF}},
      {"C0 48 00 80 00 EB 00 10", "00 00 C0 FF 40 00 C0 FF"});
}

// 8-bit 4:2:2 streams into 'v410' and 'V416' deliver the chroma mean of two
// samples with 9 bits: bit 1 of a 'v410' field, bit 7 of a 'V416' word.
TEST(Stores, HalfStepChromaKeepsItsNinthBit) {
  constexpr Prec p = workingPrecision(kVarnoPixelv410, Kind::YCbCr8bv422);
  static_assert(p == Prec{8, 9, 9, 8});
  static_assert(workingPrecision(kVarnoPixelV416, Kind::YCbCrA8bv4224) == Prec{8, 9, 9, 8});
  expectUnits<StoreFor<kVarnoPixelv410, Kind::YCbCr8bv422>>(kVarnoPixelv410, 1, std::vector<U3>{{0x81, 0x101, 0x1FF}},
                                                            {"08 48 A0 FF"});
  expectUnits<StoreFor<kVarnoPixelV416, Kind::YCbCrA8bv4224>>(kVarnoPixelV416, 1, std::vector<U4>{{0x81, 0x101, 0x1FF, 0xEB}},
                                                              {"80 FF 80 80 00 81 00 EB"});
}

// 8-bit 4:2:2 pairs into a 4:4:4 layout composed as a routine does it: even
// pixels take their pair's chroma, odd pixels the exact mean with the next
// pair (the last pair its own); both reach the 9-bit chroma slot alike.
template <uint32_t Dest, Kind K>
std::vector<uint8_t> pairsAsPixels(const std::vector<U4>& pairs) {
  using S = StoreFor<Dest, K>;
  std::vector<uint8_t> row(size_t(S::kUnitBytes) * 2 * pairs.size());
  S s(row.data());
  auto put = [&](uint32_t y, uint32_t cb, uint32_t cr) {
    if constexpr (S::kAlpha) s.put(convertYCbCrLuma<K, Dest>(y), cb, cr, S::alphaFill(1));
    else s.put(convertYCbCrLuma<K, Dest>(y), cb, cr);
  };
  for (size_t k = 0; k < pairs.size(); ++k) {
    const U4& p = pairs[k];  // Y'0, Cb, Y'1, Cr
    const U4& next = pairs[size_t(oddChromaPartner(int(k), int(pairs.size())))];
    put(p[0], convertYCbCrChroma<K, Dest>(p[1]), convertYCbCrChroma<K, Dest>(p[3]));
    put(p[2], convertOddChroma<K, Dest>(p[1], next[1]), convertOddChroma<K, Dest>(p[3], next[3]));
  }
  s.finish();
  return row;
}

TEST(Stores, EvenAndOddChromaShareTheNinthBitSlot) {
  const std::vector<U4> pairs = {{0x10, 100, 0x11, 50}, {0x12, 101, 0x13, 53}};
  // 'v410' words, little-endian: Cr 31-22, Y' 21-12, Cb 11-2.
  const std::vector<uint8_t> v410 = pairsAsPixels<kVarnoPixelv410, Kind::YCbCr8bv422>(pairs);
  const uint32_t cb[] = {400, 402, 404, 404}, cr[] = {200, 206, 212, 212}, y[] = {0x40, 0x44, 0x48, 0x4C};
  for (size_t i = 0; i < 4; ++i) {
    const uint32_t w = uint32_t(v410[4 * i]) | uint32_t(v410[4 * i + 1]) << 8 | uint32_t(v410[4 * i + 2]) << 16 |
                       uint32_t(v410[4 * i + 3]) << 24;
    EXPECT_EQ(w >> 2 & 0x3FF, cb[i]) << "pixel " << i;
    EXPECT_EQ(w >> 12 & 0x3FF, y[i]) << "pixel " << i;
    EXPECT_EQ(w >> 22, cr[i]) << "pixel " << i;
    EXPECT_EQ(w & 3, 0u) << "pixel " << i;
  }
  // 'V416': LE16 Cr, Cb, Y', A.
  EXPECT_EQ(hex(pairsAsPixels<kVarnoPixelV416, Kind::YCbCr8bv422>(pairs)),
            "00 32 00 64 00 10 00 EB "
            "80 33 80 64 00 11 00 EB "
            "00 35 00 65 00 12 00 EB "
            "00 35 00 65 00 13 00 EB");
}

// 8-bit pairs, width 3: the last pair's Y'1 is the pad luma the caller gives.
TEST(Stores, EightBitPairsStoreWholePairsInTheirByteOrder) {
  const std::vector<U4> pairs = {{0x10, 0x20, 0x30, 0x40}, {0x50, 0x60, 0x70, 0x80}};
  expectUnits<Store2vuy>(kVarnoPixel2vuy, 3, pairs, {"20 10 40 30", "60 50 80 70"});
  expectUnits<Store<kVarnoPixelyuvs>>(kVarnoPixelyuvs, 3, pairs, {"10 20 30 40", "50 60 70 80"});
  expectUnits<Store<kVarnoPixelUYVY>>(kVarnoPixelUYVY, 3, pairs, {"10 40 30 20", "50 80 70 60"});
  expectUnits<Store<kVarnoPixelyuvu>>(kVarnoPixelyuvu, 3, pairs, {"10 20 30 40", "50 60 70 80"});
  // Width 1: one whole pair.
  expectUnits<Store2vuy>(kVarnoPixel2vuy, 1, std::vector<U4>{{0x10, 0x20, 0x30, 0x40}}, {"20 10 40 30"});
}

TEST(Stores, Store2vuyUsesOnlyTheLowEightBits) {
  uint8_t row[6] = {0, 0, 0, 0, 0xEE, 0xEE};
  Store2vuy s(row);
  s.put(0x1FF, 0x180, 0x201, 0x7F);
  s.finish();
  EXPECT_EQ(hex({row, row + 6}), "80 FF 7F 01 EE EE");
}

// 'v216' left-aligns to 16 bits, 'Y216' to 14: every 'Y216' word is the
// 'v216' word shifted right by 2.
TEST(Stores, SixteenBitPairs) {
  const std::vector<U4> pairs = {{0x123, 0x2AB, 0x001, 0x3FF}, {0x200, 0x100, 0x080, 0x040}};
  expectUnits<StoreFor<kVarnoPixelv216, Kind::YCbCr10bv422>>(kVarnoPixelv216, 3, pairs,
                                                             {"C0 AA C0 48 C0 FF 40 00", "00 40 00 80 00 10 00 20"});
  expectUnits<StoreFor<kVarnoPixelY216, Kind::YCbCr10bv422>>(kVarnoPixelY216, 3, pairs,
                                                             {"B0 2A 30 12 F0 3F 10 00", "00 10 00 20 00 04 00 08"});
}

// 'v210' reference: the row's fields in the order Cb, Y'0, Cr, Y'1 of each
// pair, three per little-endian word, the last word padded with zero fields.
std::string v210Reference(const std::vector<U4>& pairs) {
  std::vector<uint32_t> fields;
  for (const U4& p : pairs) fields.insert(fields.end(), {p[1], p[0], p[3], p[2]});
  while (fields.size() % 3) fields.push_back(0);
  std::vector<uint8_t> b;
  for (size_t i = 0; i < fields.size(); i += 3) {
    const uint32_t w = fields[i] | fields[i + 1] << 10 | fields[i + 2] << 20;
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(w >> (8 * k)));
  }
  return hex(b);
}

TEST(Stores, V210RowsEndWithThePartialGroupsWords) {
  using S = StoreFor<kVarnoPixelv210, Kind::YCbCr10bv422>;
  const std::pair<int32_t, size_t> sizes[] = {{1, 8}, {3, 12}, {6, 16}, {7, 24}, {31, 88}};
  for (auto [width, bytes] : sizes) {
    SCOPED_TRACE(width);
    ASSERT_EQ(stored(kVarnoPixelv210, width), bytes);
    std::vector<std::vector<U4>> rows(2);
    for (int32_t k = 0; k < (width + 1) / 2; ++k) {
      rows[0].push_back({0x200u + 2 * k, 0x100u + k, 0x201u + 2 * k, 0x300u + k});
      rows[1].push_back({0x3FFu - k, 0x001u + k, 0x040u + k, 0x3ACu - k});
    }
    expectRows<S>(kVarnoPixelv210, width, rows, {v210Reference(rows[0]), v210Reference(rows[1])});
  }
  // Width 1: (Cb0, Y'0, Cr0) and (Y'1, 0, 0); width 3: the third word is
  // (Cr1, Y'3, 0). 8-bit values go to bits 9-2 of their fields.
  using S8 = StoreFor<kVarnoPixelv210, Kind::YCbCr8bv422>;
  expectUnits<S8>(kVarnoPixelv210, 1, std::vector<U4>{{0x81, 0x42, 0x24, 0xFF}}, {"08 11 C8 3F 90 00 00 00"});
  expectRows<S>(kVarnoPixelv210, 3, std::vector<std::vector<U4>>{{{1, 2, 3, 4}, {5, 6, 7, 8}}},
                {"02 04 40 00 03 18 50 00 08 1C 00 00"});
}

TEST(Stores, FloatPixelsAreLittleEndianAlphaFirst) {
  using F4 = std::array<float, 4>;
  expectUnits<Store<kVarnoPixelr4fl>>(kVarnoPixelr4fl, 2, std::vector<F4>{{0.5f, -0.25f, 0.125f, 1.0f}, {0.0f, 0.75f, -1.0f, 0.0f}},
                                      {"00 00 80 3F 00 00 00 3F 00 00 80 BE 00 00 00 3E",
                                       "00 00 00 00 00 00 00 00 00 00 40 3F 00 00 80 BF"});
}

// One pixel of colour zero with the fill of opaqueAlpha.
template <class S>
std::string filled(uint32_t opaqueAlpha) {
  std::vector<uint8_t> b(size_t(S::kUnitBytes), 0xEE);
  S s(b.data());
  if constexpr (std::is_same_v<S, FloatStore>)
    s.put(0.0f, 0.0f, 0.0f, S::alphaFill(opaqueAlpha));
  else
    s.put(0, 0, 0, S::alphaFill(opaqueAlpha));
  s.finish();
  return hex(b);
}

TEST(Stores, AlphaFillFollowsTheLowByteOfOpaqueAlpha) {
  struct Case {
    const char* what;
    std::string (*store)(uint32_t);
    const char* opaque;
    const char* transparent;
  };
  const Case cases[] = {
      {"_RGB", filled<StoreFor<kVarnoPixel32, Kind::RGB8bf>>, "FF 00 00 00", "00 00 00 00"},
      {"_BGR", filled<StoreFor<kVarnoPixelABGR, Kind::YCbCr10bv444>>, "FF 00 00 00", "00 00 00 00"},
      {"BGR_", filled<StoreFor<kVarnoPixelBGRA, Kind::RGB10bf>>, "00 00 00 FF", "00 00 00 00"},
      {"RGB_", filled<StoreFor<kVarnoPixelRGBA, Kind::YCbCr8bv422>>, "00 00 00 FF", "00 00 00 00"},
      {"_VRGB", filled<StoreFor<kVarnoPixelVRGB, Kind::YCbCr8bv444>>, "FF 00 00 00", "00 00 00 00"},
      {"_r408", filled<StoreFor<kVarnoPixelr408, Kind::RGB8bf>>, "FF 00 00 00", "00 00 00 00"},
      {"b64_ RGB8", filled<StoreFor<kVarnoPixelb64a, Kind::RGB8bf>>, "FF 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00"},
      {"b64_ RGB10", filled<StoreFor<kVarnoPixelb64a, Kind::RGB10bf>>, "FF C0 00 00 00 00 00 00", "00 00 00 00 00 00 00 00"},
      {"b64_ YCbCr8", filled<StoreFor<kVarnoPixelb64a, Kind::YCbCr8bu444>>, "FF 80 00 00 00 00 00 00", "00 00 00 00 00 00 00 00"},
      {"b64_ YCbCr10", filled<StoreFor<kVarnoPixelb64a, Kind::YCbCr10bv422>>, "FF F0 00 00 00 00 00 00", "00 00 00 00 00 00 00 00"},
      {"L64_ YCbCr10", filled<StoreFor<kVarnoPixelL64A, Kind::YCbCr10bv444>>, "F0 FF 00 00 00 00 00 00", "00 00 00 00 00 00 00 00"},
      {"_46L RGB8", filled<StoreFor<kVarnoPixelA46L, Kind::RGB8bf>>, "00 00 00 00 00 00 00 FF", "00 00 00 00 00 00 00 00"},
      {"_v408 RGB8", filled<StoreFor<kVarnoPixelv408, Kind::RGB8bf>>, "00 00 00 EB", "00 00 00 10"},
      {"_v408 YCbCr10 4:2:2", filled<StoreFor<kVarnoPixelv408, Kind::YCbCr10bv422>>, "00 00 00 EB", "00 00 00 10"},
      {"VUY_ YCbCr8u", filled<StoreFor<kVarnoPixelVUYA, Kind::YCbCr8bu444>>, "00 00 00 EB", "00 00 00 10"},
      {"_V416 YCbCr8v", filled<StoreFor<kVarnoPixelV416, Kind::YCbCr8bv444>>, "00 00 00 00 00 00 00 EB", "00 00 00 00 00 00 00 10"},
      {"_V416 YCbCr8u", filled<StoreFor<kVarnoPixelV416, Kind::YCbCr8bu444>>, "00 00 00 00 00 00 00 EB", "00 00 00 00 00 00 00 10"},
      {"_V416 RGB10", filled<StoreFor<kVarnoPixelV416, Kind::RGB10bf>>, "00 00 00 00 00 00 00 EB", "00 00 00 00 00 00 00 10"},
      {"_V416 YCbCr10 4:2:2", filled<StoreFor<kVarnoPixelV416, Kind::YCbCr10bv422>>, "00 00 00 00 00 00 00 EB", "00 00 00 00 00 00 00 10"},
      {"_r4fl", filled<FloatStore>, "00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.store(1), c.opaque);
    EXPECT_EQ(c.store(0x80), c.opaque);
    EXPECT_EQ(c.store(0xFFFFFF01), c.opaque);
    EXPECT_EQ(c.store(0), c.transparent);
    EXPECT_EQ(c.store(0x100), c.transparent);
  }
}

// Full scale at the working precision of (destination, stream kind): the
// precision follows the stream class.
template <uint32_t Code, Kind K>
std::string fullScale() {
  using S = StoreFor<Code, K>;
  constexpr Prec p = workingPrecision(Code, K);
  std::vector<uint8_t> b(static_cast<size_t>(S::kUnitBytes));
  S s(b.data());
  if constexpr (S::kAlpha)
    s.put((1u << p.c0) - 1, (1u << p.c1) - 1, (1u << p.c2) - 1, (1u << p.a) - 1);
  else
    s.put((1u << p.c0) - 1, (1u << p.c1) - 1, (1u << p.c2) - 1);
  return hex(b);
}

TEST(Stores, FullScaleFollowsTheSourceClass) {
  EXPECT_EQ((fullScale<kVarnoPixelb64a, Kind::RGBA8bf>()), "FF 00 FF 00 FF 00 FF 00");
  EXPECT_EQ((fullScale<kVarnoPixelb64a, Kind::RGBA10bf>()), "FF C0 FF C0 FF C0 FF C0");
  EXPECT_EQ((fullScale<kVarnoPixelb64a, Kind::YCbCrA8bv4444>()), "FF 80 FF 80 FF 80 FF 80");
  EXPECT_EQ((fullScale<kVarnoPixelb64a, Kind::YCbCrA10bv4224>()), "FF F0 FF F0 FF F0 FF F0");
  EXPECT_EQ((fullScale<kVarnoPixelF10k, Kind::RGB8bf>()), "FF 3F CF F0");    // 1020
  EXPECT_EQ((fullScale<kVarnoPixelF10k, Kind::YCbCr8bv422>()), "FF BF EF F8");  // 1022
  EXPECT_EQ((fullScale<kVarnoPixelF10k, Kind::RGB10bf>()), "FF FF FF FC");   // 1023
  EXPECT_EQ((fullScale<kVarnoPixelF10k, Kind::YCbCr10bv444>()), "FF FF FF FC");
  EXPECT_EQ((fullScale<kVarnoPixelV416, Kind::YCbCrA8bu4444>()), "00 FF 00 FF 00 FF C0 FF");
  EXPECT_EQ((fullScale<kVarnoPixelV416, Kind::YCbCrA8bv4444>()), "00 FF 00 FF 00 FF 00 FF");
  static_assert(workingPrecision(kVarnoPixelL565, Kind::RGB10bf) == Prec{5, 6, 5, 5});
  static_assert(workingPrecision(kVarnoPixel16, Kind::YCbCr8bv444) == Prec{});  // no routine
  static_assert(fixedPrecision(kVarnoPixel2vuy) == Prec{8, 8, 8, 8});
  static_assert(fixedPrecision(kVarnoPixelv216) == Prec{});  // depends on the stream
}

// A pixel source into a 4:2:2 layout: pairs are filtered from pixels
// 2k - 1, 2k, 2k + 1, and an odd width repeats its last pixel.
TEST(Stores, PixelSourceWritesWholePairs) {
  using S = PixelPairs<Store<kVarnoPixelyuvs>>;
  const std::vector<U3> px = {{0x10, 10, 200}, {0x11, 20, 100}, {0x12, 40, 50}, {0x13, 80, 24}, {0x14, 160, 12}};
  expectRows<S>(kVarnoPixelyuvs, 5, std::vector<std::vector<U3>>{px},
                {"10 0D 11 AF 12 2D 13 38 14 8C 14 0F"});
  expectRows<S>(kVarnoPixelyuvs, 4, std::vector<std::vector<U3>>{{px.begin(), px.end() - 1}},
                {"10 0D 11 AF 12 2D 13 38"});
  // Width 1 into 'v210': one pair of the pixel twice, in two words.
  using V = PixelPairs<StoreFor<kVarnoPixelv210, Kind::RGB10bf>>;
  expectRows<V>(kVarnoPixelv210, 1, std::vector<std::vector<U3>>{{{0x100, 0x200, 0x300}}},
                {"00 02 04 30 00 01 00 00"});
}

// The pixels that make pair k of a row of `width`: the filter's left
// neighbour, the even and the odd pixel (luma and chroma alike). A probe
// filter records its arguments, pixel i carrying i in every slot, into
// 'v216' words of 16 significant bits.
constexpr uint32_t recordPixels(uint32_t prev, uint32_t even, uint32_t odd) { return prev << 8 | even << 4 | odd; }

TEST(Stores, PixelPairsTakeTheirEdgesFromTheRow) {
  struct Case {
    int k, width;
    uint32_t prev, even, odd;
  };
  const Case cases[] = {
      {0, 1, 0, 0, 0},  // width 1: the pixel's own chroma, Y'1 = Y'0
      {0, 2, 0, 0, 1},  // width 2: (3 C0 + C1 + 2) >> 2
      {1, 3, 1, 2, 2},  // width 3: (C1 + 3 C2 + 2) >> 2, Y'1 repeats pixel 2
      {1, 4, 1, 2, 3},
      {3, 7, 5, 6, 6},
      {3, 8, 5, 6, 7},
  };
  using S = PixelPairs<Store<kVarnoPixelv216, Prec{16, 16, 16, 16}>, recordPixels>;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pair " << c.k << " of width " << c.width);
    std::vector<uint8_t> row(stored(kVarnoPixelv216, c.width) + 2, 0xEE);
    S s(row.data());
    for (uint32_t i = 0; i < uint32_t(c.width); ++i) s.put(i, i, i);
    s.finish();
    auto word = [&](int i) { return uint32_t(row[size_t(8 * c.k + 2 * i)] | row[size_t(8 * c.k + 2 * i + 1)] << 8); };
    EXPECT_EQ(word(0), recordPixels(c.prev, c.even, c.odd));  // Cb
    EXPECT_EQ(word(1), c.even);                                // Y'0
    EXPECT_EQ(word(2), recordPixels(c.prev, c.even, c.odd));  // Cr
    EXPECT_EQ(word(3), c.odd);                                 // Y'1
    EXPECT_EQ(row[row.size() - 2], 0xEE);                      // whole pairs, nothing more
  }
}

}  // namespace
}  // namespace varno
