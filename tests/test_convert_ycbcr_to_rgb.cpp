// Y'CbCr streams into RGB destinations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "colour/convert_rgb.h"
#include "support/colour_reference.h"

namespace varno {
namespace {

// Carries the three channels together with the precision they were computed at. Stored later
// shifts by that precision, so the expected values in the tables are slot values, not working
// values.
struct Converted {
  RgbTriple v;  // at the working precision
  int precision;
};

// Converts one sample for a compile-time source kind and destination. The luma weights are chosen
// from the video standard first and then passed to the conversion.
template <Kind K, uint32_t Dest>
Converted Convert(uint32_t y, uint32_t cb, uint32_t cr, uint32_t videoStandard) {
  // The weights depend only on the standard. EveryStandardOutside1And2IsBT601 relies on every
  // standard other than 1 and 2 picking the same weights as 0.
  const LumaWeights w = selectLumaWeights<K, Dest>(videoStandard);
  return {convertYCbCrToRgb<K, Dest>(y, cb, cr, w), kYCbCrToRgbPrecision<K, Dest>};
}

template <Kind K>
Converted convertTo(uint32_t dest, uint32_t y, uint32_t cb, uint32_t cr, uint32_t videoStandard) {
  // Maps a runtime destination code onto the template instantiation that handles it. The tables
  // can therefore hold plain destination codes.
  switch (dest) {
    case kVarnoPixel24: return Convert<K, kVarnoPixel24>(y, cb, cr, videoStandard);
    case kVarnoPixelRGBA: return Convert<K, kVarnoPixelRGBA>(y, cb, cr, videoStandard);
    case kVarnoPixelVRGB: return Convert<K, kVarnoPixelVRGB>(y, cb, cr, videoStandard);
    case kVarnoPixelF10k: return Convert<K, kVarnoPixelF10k>(y, cb, cr, videoStandard);
    case kVarnoPixelF210: return Convert<K, kVarnoPixelF210>(y, cb, cr, videoStandard);
    case kVarnoPixelS10k: return Convert<K, kVarnoPixelS10k>(y, cb, cr, videoStandard);
    case kVarnoPixelS210: return Convert<K, kVarnoPixelS210>(y, cb, cr, videoStandard);
    case kVarnoPixelb64a: return Convert<K, kVarnoPixelb64a>(y, cb, cr, videoStandard);
    case kVarnoPixelA46L: return Convert<K, kVarnoPixelA46L>(y, cb, cr, videoStandard);
  }
  // The failure is non-fatal: the case still runs against a value-initialised Converted, with zero
  // channels and precision 0, so it fails on its expectations as well.
  ADD_FAILURE() << "no such destination " << dest;
  return {};
}

// The three source kinds under test: 8-bit kind v, 8-bit kind u, and 10-bit kind v.
enum class Source { V8, U8, V10 };

// A second switch that turns the runtime Source into the Kind template argument, so that one table
// can mix all three sources.
Converted convertTo(Source s, uint32_t dest, uint32_t y, uint32_t cb, uint32_t cr, uint32_t videoStandard) {
  switch (s) {
    case Source::V8: return convertTo<Kind::YCbCr8bv444>(dest, y, cb, cr, videoStandard);
    case Source::U8: return convertTo<Kind::YCbCr8bu444>(dest, y, cb, cr, videoStandard);
    case Source::V10: return convertTo<Kind::YCbCr10bv444>(dest, y, cb, cr, videoStandard);
  }
  // Only reached for a value outside the three enumerators. It returns the same zeroed Converted
  // as an unknown destination.
  return {};
}

// A value as its slot holds it: left-aligned in 10- and 16-bit slots.
uint32_t Stored(uint32_t dest, uint32_t v, int precision) {
  // Shifts left by the slot width minus the working precision. For example, 511 computed at
  // precision 9 in a 16-bit slot is stored as 511 << 7 = 0xFF80. 8-bit classes take the value
  // unshifted.
  switch (conversionClassOf(dest)) {
    case ConversionClass::FullRgb10:
    case ConversionClass::StudioRgb10: return v << (10 - precision);
    case ConversionClass::Rgb16: return v << (16 - precision);
    default: return v;
  }
}

// Each case names a source, destination, standard and Y'CbCr sample, and gives the expected stored
// R, G and B. As the table shows, 'VRGB' keeps the 16..235 video range, S10k keeps 64..940, and
// 24, F10k and b64a expand to full range.
TEST(YCbCrToRgb, WorkedValues) {
  struct Case {
    Source source;
    uint32_t dest, videoStandard, y, cb, cr;
    uint32_t r, g, b;  // as stored
  };
  // Short aliases so that each case fits on one line.
  constexpr uint32_t k24 = kVarnoPixel24, kV = kVarnoPixelVRGB, kF = kVarnoPixelF10k, kS = kVarnoPixelS10k,
                     k16 = kVarnoPixelb64a;
  const Case cases[] = {
      // Black and white of kind v into every class.
      {Source::V8, k24, 0, 16, 128, 128, 0, 0, 0},
      {Source::V8, kV, 0, 16, 128, 128, 16, 16, 16},
      {Source::V8, kS, 0, 16, 128, 128, 64, 64, 64},
      {Source::V8, kF, 0, 16, 128, 128, 0, 0, 0},
      {Source::V8, k16, 0, 16, 128, 128, 0, 0, 0},
      {Source::V8, kVarnoPixelRGBA, 0, 235, 128, 128, 255, 255, 255},
      {Source::V8, kV, 0, 235, 128, 128, 235, 235, 235},
      {Source::V8, kVarnoPixelS210, 0, 235, 128, 128, 940, 940, 940},
      {Source::V8, kVarnoPixelF210, 0, 235, 128, 128, 1022, 1022, 1022},
      {Source::V8, kVarnoPixelA46L, 0, 235, 128, 128, 0xFF80, 0xFF80, 0xFF80},
      // A neutral grey whose green is one above red and blue, under every standard.
      {Source::V8, k24, 0, 128, 128, 128, 130, 131, 130},
      {Source::V8, k24, 1, 128, 128, 128, 130, 131, 130},
      {Source::V8, k24, 2, 128, 128, 128, 130, 131, 130},
      {Source::V8, kV, 0, 128, 128, 128, 128, 128, 128},
      {Source::V8, kS, 0, 128, 128, 128, 512, 512, 512},
      {Source::V8, kF, 0, 128, 128, 128, 522, 524, 522},
      {Source::V8, kF, 1, 128, 128, 128, 522, 522, 522},
      {Source::V8, kF, 2, 128, 128, 128, 522, 522, 522},
      {Source::V8, k16, 0, 128, 128, 128, 0x8280, 0x8300, 0x8280},
      {Source::V8, k16, 1, 128, 128, 128, 0x8280, 0x8280, 0x8280},
      {Source::V8, k16, 2, 128, 128, 128, 0x8280, 0x8280, 0x8280},
      // Luma beyond the video range: clamps, with 'VRGB' at 1 and 254.
      {Source::V8, k24, 0, 0, 128, 128, 0, 0, 0},
      {Source::V8, kV, 0, 0, 128, 128, 1, 1, 1},
      {Source::V8, kS, 0, 0, 128, 128, 4, 4, 4},
      {Source::V8, k24, 0, 255, 128, 128, 255, 255, 255},
      {Source::V8, kV, 0, 255, 128, 128, 254, 254, 254},
      {Source::V8, kS, 0, 255, 128, 128, 1019, 1019, 1019},
      // Green from the unclamped red and blue (R* = -178, B* = -226; B* = 256).
      {Source::V8, k24, 0, 16, 16, 16, 0, 131, 0},
      {Source::V8, kV, 0, 16, 16, 16, 1, 129, 1},
      {Source::V8, k24, 0, 41, 240, 110, 0, 2, 255},
      // Red under each standard.
      {Source::V8, k24, 0, 81, 90, 240, 255, 0, 0},
      {Source::V8, k24, 1, 81, 90, 240, 255, 25, 0},
      {Source::V8, k24, 2, 81, 90, 240, 255, 25, 0},
      {Source::V8, kV, 0, 81, 90, 240, 235, 16, 15},
      {Source::V8, kS, 0, 81, 90, 240, 940, 65, 60},
      // Kind u stores luma without the black offset.
      {Source::U8, k24, 0, 0, 128, 128, 0, 0, 0},
      {Source::U8, k24, 0, 219, 128, 128, 255, 255, 255},
      {Source::U8, k24, 0, 112, 128, 128, 130, 131, 130},
      // 10-bit sources.
      {Source::V10, k24, 0, 64, 512, 512, 0, 0, 0},
      {Source::V10, kV, 0, 64, 512, 512, 16, 16, 16},
      {Source::V10, kS, 0, 64, 512, 512, 64, 64, 64},
      {Source::V10, kF, 0, 64, 512, 512, 0, 0, 0},
      {Source::V10, k16, 0, 64, 512, 512, 0, 0, 0},
      {Source::V10, k24, 0, 940, 512, 512, 255, 255, 255},
      {Source::V10, kF, 0, 940, 512, 512, 1023, 1023, 1023},
      {Source::V10, k16, 0, 940, 512, 512, 0xFFF0, 0xFFF0, 0xFFF0},
      {Source::V10, kV, 0, 940, 512, 512, 235, 235, 235},
      {Source::V10, kS, 0, 940, 512, 512, 940, 940, 940},
      {Source::V10, k24, 0, 512, 512, 512, 130, 131, 130},
      {Source::V10, kF, 0, 512, 512, 512, 523, 523, 523},
      {Source::V10, k16, 0, 512, 512, 512, 0x82E0, 0x82E0, 0x82E0},
      {Source::V10, kV, 0, 0, 512, 512, 1, 1, 1},
      {Source::V10, kS, 0, 0, 512, 512, 4, 4, 4},
      {Source::V10, kV, 0, 1023, 512, 512, 254, 254, 254},
      {Source::V10, kS, 0, 1023, 512, 512, 1019, 1019, 1019},
      {Source::V10, k24, 0, 324, 360, 960, 255, 0, 0},
      {Source::V10, kF, 0, 324, 360, 960, 1022, 0, 0},
      {Source::V10, kF, 1, 324, 360, 960, 1023, 97, 0},
      // Green's rounding constant is floor(Kg / 2) also for an odd Kg (615).
      {Source::V10, kF, 2, 75, 501, 512, 13, 15, 0},
      {Source::V10, kF, 2, 88, 498, 512, 28, 31, 0},
  };
  // SCOPED_TRACE attaches the source, sample, destination (in hex) and standard to every failure
  // inside the loop, because the cases themselves carry no names.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << int(c.source) << " (" << c.y << ", " << c.cb << ", " << c.cr
                                    << ") dest 0x" << std::hex << c.dest << " standard " << c.videoStandard);
    // The routed conversion returns working-precision channels. The three checks that follow lift
    // them into their slots before comparing.
    const Converted got = convertTo(c.source, c.dest, c.y, c.cb, c.cr, c.videoStandard);
    EXPECT_EQ(Stored(c.dest, got.v.r, got.precision), c.r);
    EXPECT_EQ(Stored(c.dest, got.v.g, got.precision), c.g);
    EXPECT_EQ(Stored(c.dest, got.v.b, got.precision), c.b);
  }
}

// Every case is checked at the 8-bit video-range and 10-bit slots, with red, grey and a low-chroma
// sample.
TEST(YCbCrToRgb, EveryStandardOutside1And2IsBT601) {
  for (uint32_t dest : {kVarnoPixel24, kVarnoPixelVRGB, kVarnoPixelS10k})
    for (auto [y, cb, cr] : {std::array<uint32_t, 3>{81, 90, 240}, {128, 128, 128}, {16, 16, 16}}) {
      // Standard 0 is the reference that every other standard value must reproduce exactly.
      const Converted bt601 = convertTo(Source::V8, dest, y, cb, cr, 0);
      // The values include low-byte and low-word aliases of 1 and 2 (0x101, 0x102, 0x10001) and
      // values with the top bit set. A selector that looked at only part of the word would
      // therefore pick a non-BT.601 weighting here and fail.
      for (uint32_t vs : {3u, 4u, 7u, 0x101u, 0x102u, 0x10001u, 0x80000000u, 0xFFFFFFFFu}) {
        const Converted got = convertTo(Source::V8, dest, y, cb, cr, vs);
        EXPECT_EQ(got.v.r, bt601.v.r) << vs;
        EXPECT_EQ(got.v.g, bt601.v.g) << vs;
        EXPECT_EQ(got.v.b, bt601.v.b) << vs;
      }
    }
}

// Against the real-valued conversion with the standard's floored weights,
// clamped like the slot. Red and blue are rounded quotients: within half a
// step, but BiasedTruncation adds its half whatever the sign, so a negative
// quotient may be off by up to 1.5. Green is rounded the same way from the
// rounded red and blue, which add their errors times Kr/Kg and Kb/Kg. In
// gamut that stays below one step everywhere.
TEST(YCbCrToRgb, SweepStaysWithinRoundingOfTheExactConversion) {
  const uint32_t dests[] = {kVarnoPixel24, kVarnoPixelVRGB, kVarnoPixelF10k, kVarnoPixelS10k, kVarnoPixelb64a};
  for (Source source : {Source::V8, Source::U8, Source::V10}) {
    // The range constants: 10-bit sources have black 64 and centre 512. Kind u has black 0 and
    // kind v has black 16, both with centre 128.
    const bool ten = source == Source::V10;
    const uint32_t max = ten ? 1023 : 255;
    const double black = ten ? 64 : source == Source::U8 ? 0 : 16, centre = ten ? 512 : 128;
    // S is the luma span from black to white: 235 - 16 = 219 for 8 bits and 940 - 64 = 876 for 10
    // bits. It scales both the ideal conversion and the floored weights.
    const int S = ten ? 876 : 219;
    const auto ys = test::sweepValues(max, ten ? 5 : 1);
    const auto cbs = test::sweepValues(max, ten ? 37 : 9, 4);
    const auto crs = test::sweepValues(max, ten ? 41 : 11, 2);
    for (uint32_t dest : dests)
      for (uint32_t vs : {0u, 1u, 2u}) {
        SCOPED_TRACE(testing::Message() << "source " << int(source) << " dest 0x" << std::hex << dest << " standard "
                                        << vs);
        // The target supplies the scale M, the offset O, the clamp bounds lo..hi and the rounding
        // rule. It is looked up from the v kind of the source's depth, also for kind u.
        const RgbTarget t = selectRgbTarget(ten ? Kind::YCbCr10bv444 : Kind::YCbCr8bv444, dest);
        const bool biased = t.rule == Rounding::BiasedTruncation;
        const test::StandardWeights w = test::flooredWeights(vs, S);
        double worstInGamut = 0;
        for (uint32_t y : ys)
          for (uint32_t cb : cbs)
            for (uint32_t cr : crs) {
              const Converted got = convertTo(source, dest, y, cb, cr, vs);
              // Black and centre are removed before the real-valued conversion. A sample is in
              // gamut when all three results lie in 0..1.
              const test::RealRgb x = test::idealYCbCrToRgb(y - black, cb - centre, cr - centre, S, w);
              const double r = t.M * x.r, g = t.M * x.g, b = t.M * x.b;
              // The tolerance for one channel: half a step, or 1.5 steps when biased truncation
              // meets a negative quotient.
              auto own = [&](double q) { return biased && q < 0 ? 1.5 : 0.5; };
              // Green's bound adds the errors of red and blue weighted by kr/kg and kb/kg. With tr
              // = tb = 0.5, this gives tg = 0.5 + 0.5 * (kr + kb) / kg.
              const double tr = own(r), tb = own(b), tg = own(g) + (w.kr * tr + w.kb * tb) / w.kg;
              // The ideal value is offset and clamped to the slot's range before comparison. An
              // output clamped at lo or hi therefore counts as exact when the ideal lies beyond
              // that bound.
              auto err = [&](uint32_t v, double q) { return std::fabs(v - std::clamp(t.O + q, double(t.lo), double(t.hi))); };
              // ASSERT stops the sweep at the first sample outside its bound, so one fault does
              // not flood the log. The 1e-9 absorbs floating-point noise at the exact boundary.
              ASSERT_LE(err(got.v.r, r), tr + 1e-9) << y << " " << cb << " " << cr;
              ASSERT_LE(err(got.v.g, g), tg + 1e-9) << y << " " << cb << " " << cr;
              ASSERT_LE(err(got.v.b, b), tb + 1e-9) << y << " " << cb << " " << cr;
              // Only in-gamut samples feed the worst-error figure. Out-of-gamut ones may reach the
              // looser bounds above.
              if (x.r >= 0 && x.r <= 1 && x.g >= 0 && x.g <= 1 && x.b >= 0 && x.b <= 1)
                worstInGamut = std::max({worstInGamut, err(got.v.r, r), err(got.v.g, g), err(got.v.b, b)});
            }
        // The bound is strict: an in-gamut error of exactly one step fails.
        EXPECT_LT(worstInGamut, 1.0);
      }
  }
}

// The 'wide' flag selects b64a, a 16-bit slot; otherwise the slot is 8-bit VRGB. As the cases
// show, kind v alpha at or below black stores 0 and alpha at or above white stores the maximum.
TEST(YCbCrToRgb, StreamAlpha) {
  struct Case {
    Source source;
    bool wide;  // 16-bit slot
    uint32_t a, stored;
  };
  const Case cases[] = {
      {Source::V8, false, 0, 0},        {Source::V8, false, 16, 0},        {Source::V8, false, 17, 1},
      {Source::V8, false, 128, 130},    {Source::V8, false, 235, 255},     {Source::V8, false, 255, 255},
      {Source::V8, true, 16, 0},        {Source::V8, true, 17, 0x0100},    {Source::V8, true, 128, 0x8280},
      {Source::V8, true, 235, 0xFF80},  {Source::V8, true, 255, 0xFF80},   {Source::U8, false, 128, 128},
      {Source::U8, true, 255, 0xFF80},  {Source::U8, true, 1, 0x0100},     {Source::U8, true, 128, 0x8080},
      {Source::V10, false, 0, 0},       {Source::V10, false, 64, 0},       {Source::V10, false, 65, 0},
      {Source::V10, false, 940, 255},   {Source::V10, false, 1023, 255},   {Source::V10, true, 64, 0},
      {Source::V10, true, 65, 0x0050},  {Source::V10, true, 940, 0xFFF0},  {Source::V10, true, 1023, 0xFFF0},
  };
  for (const Case& c : cases) {
    uint32_t v = 0;
    int precision = 0;
    // A C++20 templated lambda, so that a Kind chosen at run time can still reach the compile-time
    // conversion and precision.
    auto run = [&]<Kind K>() {
      if (c.wide) {
        v = convertStreamAlpha<K, kVarnoPixelb64a>(c.a);
        precision = kStreamAlphaPrecision<K, kVarnoPixelb64a>;
      } else {
        v = convertStreamAlpha<K, kVarnoPixelVRGB>(c.a);
        precision = kStreamAlphaPrecision<K, kVarnoPixelVRGB>;
      }
    };
    // Each source uses its own alpha kind: 4:2:2:4 for V8, 4:4:4:4 for U8 and V10.
    switch (c.source) {
      case Source::V8: run.template operator()<Kind::YCbCrA8bv4224>(); break;
      case Source::U8: run.template operator()<Kind::YCbCrA8bu4444>(); break;
      case Source::V10: run.template operator()<Kind::YCbCrA10bv4444>(); break;
    }
    // Left-aligns the value in its 8- or 16-bit slot, just as Stored does for colour. For example,
    // V8 alpha 17 stores 1 in 8 bits, the first step above black.
    EXPECT_EQ(v << ((c.wide ? 16 : 8) - precision), c.stored)
        << "source " << int(c.source) << (c.wide ? " 16-bit" : " 8-bit") << " alpha " << c.a;
  }
}

// Video-range alpha expanded to full range, within half a step of exact.
TEST(YCbCrToRgb, StreamAlphaSweep) {
  // The exact expansion is max * (a - black) / scale, clamped to 0..max. For a = 128, black 16,
  // scale 219 and max 255, it gives 130.41, so only 130 passes the half-step bound.
  auto expanded = [](double a, double black, double scale, double max) {
    return std::clamp(max * (a - black) / scale, 0.0, max);
  };
  for (uint32_t a = 0; a <= 255; ++a) {
    EXPECT_LE(std::fabs((convertStreamAlpha<Kind::YCbCrA8bv4444, kVarnoPixel32>(a)) - expanded(a, 16, 219, 255)), 0.5);
    EXPECT_LE(std::fabs((convertStreamAlpha<Kind::YCbCrA8bv4444, kVarnoPixelL64A>(a)) - expanded(a, 16, 219, 511)), 0.5);
    // Kind u alpha into an 8-bit slot must pass through unchanged.
    EXPECT_EQ((convertStreamAlpha<Kind::YCbCrA8bu4444, kVarnoPixelABGR>(a)), a);
    // Full-range 8-bit alpha is rescaled to 0..511.
    EXPECT_LE(std::fabs((convertStreamAlpha<Kind::YCbCrA8bu4444, kVarnoPixelA46L>(a)) - 511.0 * a / 255), 0.5);
  }
  for (uint32_t a = 0; a <= 1023; ++a) {
    // 10-bit video-range alpha is expanded to 8 bits for BGRA and to 0..4095 for b64a.
    EXPECT_LE(std::fabs((convertStreamAlpha<Kind::YCbCrA10bv4224, kVarnoPixelBGRA>(a)) - expanded(a, 64, 876, 255)),
              0.5);
    EXPECT_LE(std::fabs((convertStreamAlpha<Kind::YCbCrA10bv4224, kVarnoPixelb64a>(a)) - expanded(a, 64, 876, 4095)),
              0.5);
  }
}

}  // namespace
}  // namespace varno
