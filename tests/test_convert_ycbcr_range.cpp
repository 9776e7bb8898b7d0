// Y'CbCr streams into Y'CbCr destinations: kind, depth, alpha range and
// chroma sampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "colour/convert_ycbcr.h"
#include "colour/stores.h"

namespace varno {
namespace {

// A value as its slot holds it: left-aligned at 10 bits in 'v210' and
// 'v410', at 16 bits in 'v216' and 'V416', at 14 bits in 'Y216'.
uint32_t Stored(uint32_t dest, uint32_t v, int precision) {
  // 'v210' and 'v410' values are also shifted up to 10 bits, because 8-bit chroma lands in them at
  // precision 8. For example, 90 into 'v410' is stored as 360.
  switch (dest) {
    case kVarnoPixelv210:
    case kVarnoPixelv410: return v << (10 - precision);
    case kVarnoPixelv216:
    case kVarnoPixelV416: return v << (16 - precision);
    case kVarnoPixelY216: return v << (14 - precision);
    default: return v;
  }
}

enum class Slot { Luma, Chroma, Alpha };

// One slot conversion for a runtime (kind, destination), as stored.
template <Kind K, uint32_t Dest>
uint32_t storedSlot(Slot slot, uint32_t x) {
  // Each slot uses its own converter and its own precision constant for the kind and destination.
  switch (slot) {
    case Slot::Luma: return Stored(Dest, convertYCbCrLuma<K, Dest>(x), kYCbCrLumaPrecision<K, Dest>);
    case Slot::Chroma: return Stored(Dest, convertYCbCrChroma<K, Dest>(x), kYCbCrChromaPrecision<K, Dest>);
    case Slot::Alpha:
      // Alpha is instantiated only for an alpha kind going into one of the four destinations
      // listed. Any other pairing breaks out to the failure below and yields 0.
      if constexpr (kindInfo(K).alpha && (Dest == kVarnoPixelv408 || Dest == kVarnoPixelVUYA ||
                                          Dest == kVarnoPixelr408 || Dest == kVarnoPixelV416))
        return Stored(Dest, convertYCbCrAlpha<K, Dest>(x), kYCbCrAlphaPrecision<K, Dest>);
      break;
  }
  ADD_FAILURE() << "no such slot";
  return 0;
}

// Maps a run-time destination to the template. An unlisted destination records a failure and
// yields 0.
template <Kind K>
uint32_t storedSlot(uint32_t dest, Slot slot, uint32_t x) {
  switch (dest) {
    case kVarnoPixel2vuy: return storedSlot<K, kVarnoPixel2vuy>(slot, x);
    case kVarnoPixelyuvs: return storedSlot<K, kVarnoPixelyuvs>(slot, x);
    case kVarnoPixelUYVY: return storedSlot<K, kVarnoPixelUYVY>(slot, x);
    case kVarnoPixelv408: return storedSlot<K, kVarnoPixelv408>(slot, x);
    case kVarnoPixelVUYA: return storedSlot<K, kVarnoPixelVUYA>(slot, x);
    case kVarnoPixelr408: return storedSlot<K, kVarnoPixelr408>(slot, x);
    case kVarnoPixelv210: return storedSlot<K, kVarnoPixelv210>(slot, x);
    case kVarnoPixelv410: return storedSlot<K, kVarnoPixelv410>(slot, x);
    case kVarnoPixelv216: return storedSlot<K, kVarnoPixelv216>(slot, x);
    case kVarnoPixelY216: return storedSlot<K, kVarnoPixelY216>(slot, x);
    case kVarnoPixelV416: return storedSlot<K, kVarnoPixelV416>(slot, x);
  }
  ADD_FAILURE() << "no such destination " << dest;
  return 0;
}

// Each source is a 4:4:4 kind with alpha, so every slot, alpha included, can be reached from it.
enum class Source { V8, U8, V10 };

uint32_t storedSlot(Source s, uint32_t dest, Slot slot, uint32_t x) {
  switch (s) {
    case Source::V8: return storedSlot<Kind::YCbCrA8bv4444>(dest, slot, x);
    case Source::U8: return storedSlot<Kind::YCbCrA8bu4444>(dest, slot, x);
    case Source::V10: return storedSlot<Kind::YCbCrA10bv4444>(dest, slot, x);
  }
  // Reached only for a Source value outside the enum.
  return 0;
}

// Lists every destination a Y'CbCr stream is tested into here. The eight-bit list leaves out
// 'r408', which the sweep adds to the 8-bit slots separately.
const uint32_t kAllDests[] = {kVarnoPixel2vuy, kVarnoPixelyuvs, kVarnoPixelUYVY, kVarnoPixelv408,
                              kVarnoPixelVUYA, kVarnoPixelr408, kVarnoPixelv210, kVarnoPixelv410,
                              kVarnoPixelv216, kVarnoPixelY216, kVarnoPixelV416};
const uint32_t kEightBitDests[] = {kVarnoPixel2vuy, kVarnoPixelyuvs, kVarnoPixelUYVY, kVarnoPixelv408,
                                   kVarnoPixelVUYA};

// Kind u luma is x + 16 capped at 254, so 238 and 239 both give 254. That value is stored as 1016
// at 10 bits, 0xFE00 at 16 bits and 0x3F80 in 'Y216'. 10-bit kind v luma into 'r408' gives 0 for
// 67, 1 for 68, 219 for 940 and 239 for 1023.
TEST(YCbCrRange, WorkedSlotValues) {
  struct Case {
    Source source;
    Slot slot;
    uint32_t dest, x, stored;
  };
  // Kind v alpha into 'r408' expands 16..235 onto 0..255 (128 gives 130), and 10-bit 64..940
  // likewise (512 gives 130, 939 already 255). Kind u alpha into 'V416' is stored at 10 bits
  // left-aligned, so 1 gives 67 << 6 = 0x10C0.
  const Case cases[] = {
      // Kind v luma passes unchanged, and in 'r408' loses its offset floored at 0.
      {Source::V8, Slot::Luma, kVarnoPixel2vuy, 0, 0},
      {Source::V8, Slot::Luma, kVarnoPixel2vuy, 255, 255},
      {Source::V8, Slot::Luma, kVarnoPixelr408, 16, 0},
      {Source::V8, Slot::Luma, kVarnoPixelr408, 17, 1},
      {Source::V8, Slot::Luma, kVarnoPixelr408, 235, 219},
      {Source::V8, Slot::Luma, kVarnoPixelr408, 255, 239},
      {Source::V8, Slot::Luma, kVarnoPixelr408, 3, 0},
      // Kind u luma gains the offset and saturates at 254.
      {Source::U8, Slot::Luma, kVarnoPixel2vuy, 0, 16},
      {Source::U8, Slot::Luma, kVarnoPixelv408, 219, 235},
      {Source::U8, Slot::Luma, kVarnoPixelVUYA, 238, 254},
      {Source::U8, Slot::Luma, kVarnoPixelyuvs, 239, 254},
      {Source::U8, Slot::Luma, kVarnoPixelUYVY, 255, 254},
      {Source::U8, Slot::Luma, kVarnoPixelv210, 239, 1016},
      {Source::U8, Slot::Luma, kVarnoPixelv410, 239, 1016},
      {Source::U8, Slot::Luma, kVarnoPixelv216, 239, 0xFE00},
      {Source::U8, Slot::Luma, kVarnoPixelV416, 239, 0xFE00},
      {Source::U8, Slot::Luma, kVarnoPixelY216, 239, 0x3F80},
      {Source::U8, Slot::Luma, kVarnoPixelr408, 255, 255},
      {Source::U8, Slot::Luma, kVarnoPixelr408, 240, 240},
      // 10-bit luma truncates into 8 bits and keeps its bits elsewhere.
      {Source::V10, Slot::Luma, kVarnoPixel2vuy, 3, 0},
      {Source::V10, Slot::Luma, kVarnoPixel2vuy, 1023, 255},
      {Source::V10, Slot::Luma, kVarnoPixelv216, 1023, 0xFFC0},
      {Source::V10, Slot::Luma, kVarnoPixelY216, 1023, 0x3FF0},
      {Source::V10, Slot::Luma, kVarnoPixelv410, 1021, 1021},
      {Source::V10, Slot::Luma, kVarnoPixelr408, 67, 0},
      {Source::V10, Slot::Luma, kVarnoPixelr408, 68, 1},
      {Source::V10, Slot::Luma, kVarnoPixelr408, 940, 219},
      {Source::V10, Slot::Luma, kVarnoPixelr408, 1023, 239},
      // Chroma: copied from 8 bits, shifted from 10 into 8.
      {Source::V8, Slot::Chroma, kVarnoPixelv410, 90, 360},
      {Source::U8, Slot::Chroma, kVarnoPixelV416, 200, 0xC800},
      {Source::V10, Slot::Chroma, kVarnoPixel2vuy, 1023, 255},
      {Source::V10, Slot::Chroma, kVarnoPixel2vuy, 3, 0},
      {Source::V10, Slot::Chroma, kVarnoPixel2vuy, 4, 1},
      {Source::V10, Slot::Chroma, kVarnoPixelr408, 512, 128},
      {Source::V10, Slot::Chroma, kVarnoPixelv210, 513, 513},
      // Kind v alpha into 'r408' expands to full range; video slots copy it.
      {Source::V8, Slot::Alpha, kVarnoPixelr408, 0, 0},
      {Source::V8, Slot::Alpha, kVarnoPixelr408, 16, 0},
      {Source::V8, Slot::Alpha, kVarnoPixelr408, 17, 1},
      {Source::V8, Slot::Alpha, kVarnoPixelr408, 128, 130},
      {Source::V8, Slot::Alpha, kVarnoPixelr408, 234, 254},
      {Source::V8, Slot::Alpha, kVarnoPixelr408, 235, 255},
      {Source::V8, Slot::Alpha, kVarnoPixelr408, 255, 255},
      {Source::V8, Slot::Alpha, kVarnoPixelv408, 250, 250},
      {Source::V8, Slot::Alpha, kVarnoPixelV416, 235, 0xEB00},
      {Source::V8, Slot::Alpha, kVarnoPixelV416, 255, 0xFF00},
      {Source::V10, Slot::Alpha, kVarnoPixelr408, 65, 0},
      {Source::V10, Slot::Alpha, kVarnoPixelr408, 66, 1},
      {Source::V10, Slot::Alpha, kVarnoPixelr408, 512, 130},
      {Source::V10, Slot::Alpha, kVarnoPixelr408, 939, 255},
      {Source::V10, Slot::Alpha, kVarnoPixelv408, 1023, 255},
      {Source::V10, Slot::Alpha, kVarnoPixelV416, 940, 0xEB00},
      // Kind u alpha into the video-range slots; copied into 'r408'.
      {Source::U8, Slot::Alpha, kVarnoPixelv408, 0, 16},
      {Source::U8, Slot::Alpha, kVarnoPixelv408, 1, 17},
      {Source::U8, Slot::Alpha, kVarnoPixelVUYA, 128, 126},
      {Source::U8, Slot::Alpha, kVarnoPixelv408, 254, 234},
      {Source::U8, Slot::Alpha, kVarnoPixelv408, 255, 235},
      {Source::U8, Slot::Alpha, kVarnoPixelV416, 0, 0x1000},
      {Source::U8, Slot::Alpha, kVarnoPixelV416, 1, 0x10C0},
      {Source::U8, Slot::Alpha, kVarnoPixelV416, 128, 0x7E00},
      {Source::U8, Slot::Alpha, kVarnoPixelV416, 254, 0xEA40},
      {Source::U8, Slot::Alpha, kVarnoPixelV416, 255, 0xEB00},
      {Source::U8, Slot::Alpha, kVarnoPixelr408, 3, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(storedSlot(c.source, c.dest, c.slot, c.x), c.stored)
        << "source " << int(c.source) << " slot " << int(c.slot) << " dest 0x" << std::hex << c.dest << std::dec
        << " x " << c.x;
}

// Every sample of every source into every destination, against the exact
// depth change onto the slot, with the clamps of the formats.
TEST(YCbCrRange, SweepOfEverySingleChannelRule) {
  // For each source, destination and value, luma and chroma read back at the stream's scale must
  // lie within one step of the model. The one-step margin allows the truncating reductions.
  for (Source source : {Source::V8, Source::U8, Source::V10}) {
    const uint32_t max = source == Source::V10 ? 1023 : 255;
    for (uint32_t dest : kAllDests) {
      // 'r408' counts with the eight-bit destinations because its slots hold 8-bit values
      // unshifted.
      const bool eightBitSlots = dest == kVarnoPixelr408 || std::find(std::begin(kEightBitDests),
                                                                      std::end(kEightBitDests), dest) != std::end(kEightBitDests);
      // The stored value read back at the stream's scale (8 bits in 8-bit slots).
      const double slotFullScale = dest == kVarnoPixelY216                                  ? 16384.0
                                   : dest == kVarnoPixelv210 || dest == kVarnoPixelv410 ? 1024.0
                                                                                          : 65536.0;
      // Wide slots are scaled back to the stream's range. Example: 10-bit 1023 stored at 16 bits
      // as 0xFFC0 reads 65472 · 1024 / 65536 = 1023.
      auto readBack = [&](uint32_t stored) { return eightBitSlots ? stored : stored * (max + 1) / slotFullScale; };
      // A 10-bit stream into an 8-bit slot expects a quarter of x; every other pairing keeps x.
      const double depth = eightBitSlots ? 256.0 / (max + 1) : 1.0;
      for (uint32_t x = 0; x <= max; ++x) {
        SCOPED_TRACE(testing::Message() << "source " << int(source) << " dest 0x" << std::hex << dest << std::dec
                                        << " x " << x);
        // Luma model: kind u gains 16 capped at 254, except in 'r408', where it is copied. Kind v
        // loses 16 in 'r408', floored at 0.
        double luma = x * depth;
        if (source == Source::U8) luma = dest == kVarnoPixelr408 ? x : std::min(x + 16.0, 254.0);
        else if (dest == kVarnoPixelr408) luma = std::max(luma - 16, 0.0);
        ASSERT_LT(std::fabs(readBack(storedSlot(source, dest, Slot::Luma, x)) - luma), 1.0);
        ASSERT_LT(std::fabs(readBack(storedSlot(source, dest, Slot::Chroma, x)) - x * depth), 1.0);
      }
    }
  }
}

// Kind v alpha is expanded into 'r408' and copied into 'VUYA'. Kind u alpha is compressed onto
// 16..235, or 64..940 for 'V416', and copied into 'r408'.
TEST(YCbCrRange, AlphaSweep) {
  for (uint32_t a = 0; a <= 255; ++a) {
    // Kind v alpha into 'r408': the video range expanded to full.
    const double expanded = std::clamp(255.0 * (a - 16.0) / 219.0, 0.0, 255.0);
    EXPECT_LE(std::fabs(storedSlot(Source::V8, kVarnoPixelr408, Slot::Alpha, a) - expanded), 0.5) << a;
    // Kind u alpha into the video-range slots: full range onto 16..235.
    EXPECT_LE(std::fabs(storedSlot(Source::U8, kVarnoPixelv408, Slot::Alpha, a) - (16 + 219.0 * a / 255)), 0.5) << a;
    // Dividing by 64 undoes the left alignment of the 10-bit value in the 16-bit word.
    EXPECT_LE(std::fabs(storedSlot(Source::U8, kVarnoPixelV416, Slot::Alpha, a) / 64.0 - (64 + 876.0 * a / 255)), 0.5)
        << a;
    EXPECT_EQ(storedSlot(Source::U8, kVarnoPixelr408, Slot::Alpha, a), a);
    EXPECT_EQ(storedSlot(Source::V8, kVarnoPixelVUYA, Slot::Alpha, a), a);
  }
  for (uint32_t a = 0; a <= 1023; ++a) {
    const double expanded = std::clamp(255.0 * (a - 64.0) / 876.0, 0.0, 255.0);
    EXPECT_LE(std::fabs(storedSlot(Source::V10, kVarnoPixelr408, Slot::Alpha, a) - expanded), 0.5) << a;
    // A 10-bit alpha into 'v408' only has to be within one step of a / 4.
    EXPECT_LT(std::fabs(storedSlot(Source::V10, kVarnoPixelv408, Slot::Alpha, a) - a / 4.0), 1.0) << a;
    // 'V416' keeps all ten bits, so the stored word is the value shifted left by six.
    EXPECT_EQ(storedSlot(Source::V10, kVarnoPixelV416, Slot::Alpha, a), a << 6) << a;
  }
}

// A 4:4:4 row into a 4:2:2 layout composed as a routine does it: luma
// converted per pixel, chroma filtered on the samples, then converted.
template <Kind K, uint32_t Dest>
std::vector<uint8_t> rowAsPairs(const std::vector<std::array<uint32_t, 3>>& pixels) {
  // The buffer is exactly the stored size of the row, so the returned bytes are the whole row.
  std::vector<uint8_t> row(size_t(storedRowBytes(destOf(Dest), int64_t(pixels.size()))));
  // Luma is converted before put, while chroma is passed at the stream's precision and left to
  // convertPairChroma inside the store.
  PixelPairs<StoreFor<Dest, K>, convertPairChroma<K, Dest>> pairs(row.data());
  for (const auto& p : pixels) pairs.put(convertYCbCrLuma<K, Dest>(p[0]), p[1], p[2]);
  // finish completes the row before it is returned.
  pairs.finish();
  return row;
}

// Cb 1000 takes itself as left neighbour and 1003 as right: (1000 + 2·1000 + 1003 + 2) >> 2 =
// 1001, which reduces to 250 at 8 bits. Luma 64 and 940 become 16 and 235, and Cr 512 becomes 128.
TEST(YCbCrRange, FilterRunsAtStreamPrecisionBeforeTheDepthChange) {
  // 10-bit 4:4:4 into '2vuy', width 2, Cb 1000 then 1003: Cb 250.
  const std::vector<uint8_t> row = rowAsPairs<Kind::YCbCr10bv444, kVarnoPixel2vuy>({{64, 1000, 512}, {940, 1003, 512}});
  EXPECT_EQ(row, (std::vector<uint8_t>{250, 16, 128, 235}));
  // Equal to (C0 + 2 C1 + C2 + 2) >> 4, not + 8: (1 + 2 + 1 + 2) >> 4 = 0.
  EXPECT_EQ((convertYCbCrChroma<Kind::YCbCr10bv444, kVarnoPixelUYVY>(filterPairChroma(1, 1, 1))), 0u);
  // Mid-range 512 filters to itself and reduces to 128.
  EXPECT_EQ((convertYCbCrChroma<Kind::YCbCr10bv444, kVarnoPixelUYVY>(filterPairChroma(512, 512, 512))), 128u);
  // From 8-bit streams the filtered value is placed in the wide slot.
  EXPECT_EQ((convertYCbCrChroma<Kind::YCbCr8bv444, kVarnoPixelv216>(filterPairChroma(100, 100, 103))), 101u);
  EXPECT_EQ((kYCbCrChromaPrecision<Kind::YCbCr8bv444, kVarnoPixelv216>), 8);
}

// 240 + 16 saturates at 254 in 'v408'. Chroma and the 'r408' luma pass through unchanged.
TEST(YCbCrRange, KindUPixelIntoV408AndR408) {
  // (Y', Cb, Cr) = (240, 90, 200).
  EXPECT_EQ((convertYCbCrLuma<Kind::YCbCr8bu444, kVarnoPixelv408>(240)), 254u);
  EXPECT_EQ((convertYCbCrChroma<Kind::YCbCr8bu444, kVarnoPixelv408>(90)), 90u);
  EXPECT_EQ((convertYCbCrChroma<Kind::YCbCr8bu444, kVarnoPixelv408>(200)), 200u);
  EXPECT_EQ((convertYCbCrLuma<Kind::YCbCr8bu444, kVarnoPixelr408>(240)), 240u);
}

// 8-bit means keep the half step when the slot is wider: 100 and 101 give 402 in 'v410' and 0x6480
// (100.5 · 256) in 'V416', but 101 in the 8-bit slots. 10-bit means round first: 400 and 401 give
// 401, stored as 100 in 'v408' and as 401 << 6 = 0x6440 in 'V416'.
TEST(YCbCrRange, OddPixelChromaOf422StreamsIn444Formats) {
  struct Case {
    bool ten;
    uint32_t dest, cThis, cNext, stored;
  };
  const Case cases[] = {
      // 8 bits: the exact mean at the slot's width, a half step kept.
      {false, kVarnoPixelv408, 100, 101, 101},
      {false, kVarnoPixelr408, 100, 101, 101},
      {false, kVarnoPixelv410, 100, 101, 402},
      {false, kVarnoPixelV416, 100, 101, 0x6480},
      // The last pair pairs with itself.
      {false, kVarnoPixelv408, 101, 101, 101},
      {false, kVarnoPixelv410, 101, 101, 404},
      {false, kVarnoPixelV416, 101, 101, 0x6500},
      // 10 bits: the rounded mean at 10 bits, reduced or placed after.
      {true, kVarnoPixelv408, 400, 401, 100},
      {true, kVarnoPixelVUYA, 1023, 1022, 255},
      {true, kVarnoPixelv410, 400, 401, 401},
      {true, kVarnoPixelV416, 400, 401, 0x6440},
  };
  for (const Case& c : cases) {
    uint32_t v = 0;
    int precision = 0;
    // A generic lambda with template parameters only, called through .template operator() because
    // K and Dest cannot be deduced.
    auto run = [&]<Kind K, uint32_t Dest>() {
      v = convertOddChroma<K, Dest>(c.cThis, c.cNext);
      precision = kOddChromaPrecision<K, Dest>;
    };
    auto pick = [&]<Kind K>() {
      switch (c.dest) {
        case kVarnoPixelv408: run.template operator()<K, kVarnoPixelv408>(); break;
        case kVarnoPixelVUYA: run.template operator()<K, kVarnoPixelVUYA>(); break;
        case kVarnoPixelr408: run.template operator()<K, kVarnoPixelr408>(); break;
        case kVarnoPixelv410: run.template operator()<K, kVarnoPixelv410>(); break;
        case kVarnoPixelV416: run.template operator()<K, kVarnoPixelV416>(); break;
      }
    };
    // The 10-bit source is a 4:2:2 kind with alpha; the 8-bit source is a 4:2:2 kind without.
    if (c.ten) pick.template operator()<Kind::YCbCrA10bv4224>();
    else pick.template operator()<Kind::YCbCr8bv422>();
    EXPECT_EQ(Stored(c.dest, v, precision), c.stored) << c.cThis << "+" << c.cNext << " dest 0x" << std::hex << c.dest;
  }
}

// Kind w into 'yuvu' copies luma and chroma bit for bit at both ends of the range and on either
// side of 0x80.
TEST(YCbCrRange, KindWIntoYuvuIsCopied) {
  for (uint32_t x : {0u, 0x7Fu, 0x80u, 255u}) {
    EXPECT_EQ((convertYCbCrLuma<Kind::YCbCr8bw422, kVarnoPixelyuvu>(x)), x);
    EXPECT_EQ((convertYCbCrChroma<Kind::YCbCr8bw422, kVarnoPixelyuvu>(x)), x);
  }
}

}  // namespace
}  // namespace varno
