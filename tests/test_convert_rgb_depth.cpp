// RGB streams into RGB destinations: depth and range of every slot class.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "colour/convert_rgb.h"

namespace varno {
namespace {

// A slot class as the tests see it: its converter, working precision and
// slot width, and the real-valued range it maps full scale onto.
struct SlotCase {
  const char* name;
  uint32_t (*convert)(uint32_t);
  int precision;
  int slotBits;
  double black, white;  // ideal value of 0 and of full scale at the working precision
};

template <Kind K, uint32_t Dest, RgbChannel C>
SlotCase Slot(const char* name, int slotBits, double black = 0, double white = -1) {
  constexpr int P = kRgbSamplePrecision<K, Dest, C>;
  return {name, &convertRgbSample<K, Dest, C>, P, slotBits, black, white < 0 ? double((1 << P) - 1) : white};
}

template <Kind K>
std::vector<SlotCase> allSlots() {
  return {
      Slot<K, kVarnoPixel16, RgbChannel::Red>("16 R", 5),
      Slot<K, kVarnoPixelL555, RgbChannel::Blue>("L555 B", 5),
      Slot<K, kVarnoPixelL565, RgbChannel::Red>("L565 R", 5),
      Slot<K, kVarnoPixelL565, RgbChannel::Green>("L565 G", 6),
      Slot<K, kVarnoPixel24, RgbChannel::Green>("24 G", 8),
      Slot<K, kVarnoPixelBGRA, RgbChannel::Blue>("BGRA B", 8),
      Slot<K, kVarnoPixelVRGB, RgbChannel::Red>("VRGB R", 8, 16, 235),
      Slot<K, kVarnoPixelVRGB, RgbChannel::Alpha>("VRGB A", 8),
      Slot<K, kVarnoPixelb48r, RgbChannel::Red>("b48r R", 16),
      Slot<K, kVarnoPixelA46L, RgbChannel::Alpha>("A46L A", 16),
      Slot<K, kVarnoPixelF10k, RgbChannel::Green>("F10k G", 10),
      Slot<K, kVarnoPixelF210, RgbChannel::Blue>("F210 B", 10),
      Slot<K, kVarnoPixelS10k, RgbChannel::Red>("S10k R", 10, 64, 940),
      Slot<K, kVarnoPixelS210, RgbChannel::Green>("S210 G", 10, 64, 940),
  };
}

// Every sample of both depths lands within one code value of its exact
// rescaling onto the slot's range (shifts truncate, range rules round).
TEST(RgbDepth, EverySampleIsWithinOneStepOfItsExactValue) {
  auto sweep = [](const std::vector<SlotCase>& slots, uint32_t max) {
    for (const SlotCase& s : slots)
      for (uint32_t x = 0; x <= max; ++x) {
        const double ideal = s.black + (s.white - s.black) * x / max;
        ASSERT_LT(std::fabs(double(s.convert(x)) - ideal), 1.0) << s.name << " from " << max << " x " << x;
      }
  };
  sweep(allSlots<Kind::RGBA8bf>(), 255);
  sweep(allSlots<Kind::RGBA10bf>(), 1023);
}

TEST(RgbDepth, WorkedValues) {
  struct Case {
    SlotCase slot;
    uint32_t x;
    uint32_t stored;  // the slot's content, left-aligned at its width
  };
  const auto s8 = allSlots<Kind::RGBA8bf>();
  const auto s10 = allSlots<Kind::RGBA10bf>();
  auto at = [](const std::vector<SlotCase>& v, const char* name) {
    for (const SlotCase& s : v)
      if (std::string(s.name) == name) return s;
    ADD_FAILURE() << name;
    return v[0];
  };
  const Case cases[] = {
      {at(s8, "16 R"), 7, 0}, {at(s8, "16 R"), 8, 1}, {at(s10, "L555 B"), 31, 0}, {at(s10, "L555 B"), 32, 1},
      {at(s10, "L565 G"), 15, 0}, {at(s10, "L565 G"), 16, 1}, {at(s8, "L565 G"), 3, 0}, {at(s8, "L565 G"), 4, 1},
      {at(s10, "24 G"), 1020, 255}, {at(s10, "24 G"), 1023, 255}, {at(s10, "24 G"), 3, 0}, {at(s10, "24 G"), 4, 1},
      // 16-bit slots: no bit replication, so white is 0xFF00 or 0xFFC0.
      {at(s8, "b48r R"), 255, 0xFF00}, {at(s8, "A46L A"), 255, 0xFF00}, {at(s10, "b48r R"), 1023, 0xFFC0},
      {at(s10, "A46L A"), 1023, 0xFFC0}, {at(s8, "F10k G"), 255, 1020}, {at(s10, "F210 B"), 1023, 1023},
      // Video range from 8 bits.
      {at(s8, "VRGB R"), 0, 16}, {at(s8, "VRGB R"), 1, 17}, {at(s8, "VRGB R"), 127, 125}, {at(s8, "VRGB R"), 128, 126},
      {at(s8, "VRGB R"), 254, 234}, {at(s8, "VRGB R"), 255, 235},
      {at(s8, "S10k R"), 0, 64}, {at(s8, "S10k R"), 1, 67}, {at(s8, "S10k R"), 127, 500}, {at(s8, "S10k R"), 128, 504},
      {at(s8, "S10k R"), 254, 937}, {at(s8, "S210 G"), 255, 940},
      // From 10 bits the fixed-point rule counts, off the rounded quotient at 675 and 1016.
      {at(s10, "VRGB R"), 0, 16}, {at(s10, "VRGB R"), 3, 17}, {at(s10, "VRGB R"), 511, 125},
      {at(s10, "VRGB R"), 512, 126}, {at(s10, "VRGB R"), 675, 160}, {at(s10, "VRGB R"), 1016, 233},
      {at(s10, "VRGB R"), 1022, 235}, {at(s10, "VRGB R"), 1023, 235},
      {at(s10, "S10k R"), 0, 64}, {at(s10, "S10k R"), 3, 67}, {at(s10, "S10k R"), 511, 502},
      {at(s10, "S10k R"), 512, 502}, {at(s10, "S10k R"), 675, 642}, {at(s10, "S10k R"), 1016, 934},
      {at(s10, "S210 G"), 1023, 940},
      // The alpha of 'VRGB' stays full range.
      {at(s10, "VRGB A"), 1023, 255}, {at(s10, "VRGB A"), 512, 128}, {at(s8, "VRGB A"), 7, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.slot.convert(c.x) << (c.slot.slotBits - c.slot.precision), c.stored) << c.slot.name << " x " << c.x;
}

TEST(RgbDepth, RangeRulesFrom10BitsAreTheRoundedQuotient) {
  // The fixed-point studio rule equals (876x + 511) div 1023 + 64 everywhere;
  // the video rule (219x + 511) div 1023 + 16 everywhere but at 675 and 1016.
  for (uint32_t x = 0; x <= 1023; ++x) {
    ASSERT_EQ((convertRgbSample<Kind::RGB10bf, kVarnoPixelS210, RgbChannel::Blue>(x)), (876 * x + 511) / 1023 + 64)
        << x;
    const uint32_t quotient = (219 * x + 511) / 1023 + 16;
    ASSERT_EQ((convertRgbSample<Kind::RGB10bf, kVarnoPixelVRGB, RgbChannel::Green>(x)),
              x == 675 || x == 1016 ? quotient - 1 : quotient)
        << x;
  }
}

TEST(RgbDepth, PixelConvertsEachChannelByItself) {
  const RgbTriple p = convertRgbPixel<Kind::RGB8bf, kVarnoPixelL565>(0x81, 0x42, 0x24);
  EXPECT_EQ(p.r, 0x10u);
  EXPECT_EQ(p.g, 0x10u);
  EXPECT_EQ(p.b, 0x04u);
  const RgbTriple v = convertRgbPixel<Kind::RGB10bf, kVarnoPixelVRGB>(0, 675, 1023);
  EXPECT_EQ(v.r, 16u);
  EXPECT_EQ(v.g, 160u);
  EXPECT_EQ(v.b, 235u);
}

}  // namespace
}  // namespace varno
