// The exported pixel-format lookups, over every code they know and a few
// they do not.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "varno/varno.h"

namespace {

// 'abcd' as the big-endian reading of the value.
constexpr uint32_t fcc(const char (&s)[5]) {
  // Packs the first character into the top byte, so fcc("abcd") is 0x61626364.
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint8_t(s[3]);
}
// A code known by its bytes in memory: the little-endian reading.
constexpr uint32_t stored(const char (&s)[5]) {
  // Packs the first character into the low byte, so stored("abcd") is 0x64636261. This is the
  // value a code spelled in memory takes when read little-endian.
  return uint32_t(uint8_t(s[3])) << 24 | uint32_t(uint8_t(s[2])) << 16 | uint32_t(uint8_t(s[1])) << 8 |
         uint8_t(s[0]);
}

TEST(PixelCatalogue, CodecTypeOfEveryCanonicalStreamFormat) {
  struct Case {
    uint32_t stream;
    uint32_t codec;
  };
  // Each canonical stream format maps to its codec family. The alternative spellings, zero, a
  // codec code and all-ones map to 0.
  const Case cases[] = {
      {0x42475220, fcc("Vrn1")}, {0x42477220, fcc("Vrn1")}, {0x42475241, fcc("Vrn1")},
      {0x42477241, fcc("Vrn1")}, {0x52425920, fcc("Vrn2")}, {0x52427920, fcc("Vrn2")},
      {0x52425941, fcc("Vrn2")}, {0x52427941, fcc("Vrn2")}, {0x52625920, fcc("Vrn2")},
      {0x52627920, fcc("Vrn2")}, {0x52625941, fcc("Vrn2")}, {0x52627941, fcc("Vrn2")},
      {0x59525942, fcc("Vrn3")}, {0x79525942, fcc("Vrn3")}, {0x70323843, fcc("Vrn3")},
      {0x69323843, fcc("Vrn3")}, {0x72596259, fcc("Vrn4")}, {0x72796259, fcc("Vrn4")},
      {0x0A524259, fcc("Vrn5")}, {0x0A524279, fcc("Vrn5")}, {0x70344143, fcc("Vrn5")},
      {0x69344143, fcc("Vrn5")}, {0x595259A2, fcc("Vrn6")}, {0x795259A2, fcc("Vrn6")},
      {0x70324143, fcc("Vrn6")}, {0x69324143, fcc("Vrn6")}, {0x58424752, fcc("Vrn7")},
      {0x58424772, fcc("Vrn7")}, {0x58475241, fcc("Vrn7")}, {0x58477241, fcc("Vrn7")},
      // Alternatives that Co would canonicalise, and other values.
      {stored("BGR "), 0}, {stored("RGBA"), 0}, {stored("ABGr"), 0}, {0x20475242, 0},
      {0, 0}, {fcc("Vrn1"), 0}, {0xFFFFFFFF, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sfh(c.stream), c.codec) << std::hex << c.stream;
  // Canonicalised first, an alternative finds its family.
  EXPECT_EQ(sfh(Co(stored("BGR "))), fcc("Vrn1"));
}

TEST(PixelCatalogue, CanonicalDestination) {
  // The three colour masks that the bit-field code 3 is matched against. l555Off differs from l555
  // only in its last mask.
  const uint32_t l555[3] = {0x7C00, 0x03E0, 0x001F}, l565[3] = {0xF800, 0x07E0, 0x001F},
                 bgra[3] = {0x00FF0000, 0x0000FF00, 0x000000FF}, rgba[3] = {0x000000FF, 0x0000FF00, 0x00FF0000},
                 abgr[3] = {0xFF000000, 0x00FF0000, 0x0000FF00}, argb[3] = {0x0000FF00, 0x00FF0000, 0xFF000000},
                 l555Off[3] = {0x7C00, 0x03E0, 0x001E};
  struct Case {
    uint32_t depth;
    uint32_t code;
    const uint32_t* masks;
    uint32_t variant;
    uint32_t expected;
  };
  // Columns are depth, code, masks, variant and the expected destination. Aliases ignore depth and
  // variant. r210 gives F210 only for variant 1, R10k gives S10k only for variant 2, and code 32
  // gives VRGB for variant 2.
  const Case cases[] = {
      // Aliases, whatever depth and variant.
      {0, fcc("2vuy"), nullptr, 0, fcc("2vuy")},
      {0, fcc("2Vuy"), nullptr, 0, fcc("2vuy")},
      {0, stored("YUV2"), nullptr, 0, fcc("2vuy")},
      {0, stored("UYVY"), nullptr, 0, fcc("2vuy")},
      {0, stored("UYNV"), nullptr, 0, fcc("2vuy")},
      {0, stored("HDYC"), nullptr, 0, fcc("2vuy")},
      {32, stored("Y422"), nullptr, 2, fcc("2vuy")},
      {0, stored("YUY2"), nullptr, 0, fcc("yuvs")},
      {0, stored("YUYV"), nullptr, 0, fcc("yuvs")},
      {0, stored("VYUY"), nullptr, 0, fcc("yuvs")},
      {16, stored("YUNV"), nullptr, 1, fcc("yuvs")},
      {0, fcc("yuv2"), nullptr, 0, fcc("yuvu")},
      // Variants.
      {0, fcc("r210"), nullptr, 0, fcc("S210")},
      {0, fcc("r210"), nullptr, 1, fcc("F210")},
      {0, fcc("r210"), nullptr, 2, fcc("S210")},
      {0, fcc("R10k"), nullptr, 0, fcc("F10k")},
      {0, fcc("R10k"), nullptr, 1, fcc("F10k")},
      {0, fcc("R10k"), nullptr, 2, fcc("S10k")},
      {0, 32, nullptr, 0, 32},
      {0, 32, nullptr, 2, fcc("VRGB")},
      // Bitmap codes by depth (low 8 bits only).
      {16, 0, nullptr, 0, fcc("L555")},
      {24, stored("DIB "), nullptr, 0, fcc("24BG")},
      {32, stored("BGR "), nullptr, 0, fcc("BGRA")},
      {32, fcc("RGBA"), nullptr, 0, fcc("BGRA")},
      {0, fcc("RGBA"), nullptr, 0, 0},
      {8, 0, nullptr, 0, 0},
      {0x118, 0, nullptr, 0, fcc("24BG")},
      {0x120, stored("DIB "), nullptr, 0, fcc("BGRA")},
      // The bit-field code by depth and masks.
      {16, 3, l555, 0, fcc("L555")},
      {16, 3, l565, 0, fcc("L565")},
      {16, 3, l555Off, 0, 0},
      {16, 3, bgra, 0, 0},
      {32, 3, bgra, 0, fcc("BGRA")},
      {32, 3, rgba, 0, fcc("RGBA")},
      {32, 3, abgr, 0, fcc("ABGR")},
      {32, 3, argb, 0, 32},
      {32, 3, l565, 0, 0},
      {24, 3, bgra, 0, 0},
      {24, 3, nullptr, 0, 0},
      {0, 3, nullptr, 0, 0},
      {0x110, 3, l565, 0, fcc("L565")},
      // A null mask pointer where masks would be read answers 0.
      {16, 3, nullptr, 0, 0},
      {32, 3, nullptr, 0, 0},
      // Everything else unchanged, whatever the other arguments.
      {0, fcc("UYVY"), nullptr, 0, fcc("UYVY")},
      {32, fcc("v210"), bgra, 2, fcc("v210")},
      {0, fcc("BGRA"), nullptr, 0, fcc("BGRA")},
      {16, 16, l555, 1, 16},
      {0, 24, nullptr, 0, 24},
      {0, 0x12345678, nullptr, 0, 0x12345678},
  };
  // Failures print the case in hex, so a code can be traced back to its row.
  for (const Case& c : cases)
    EXPECT_EQ(sf9(c.depth, c.code, c.masks, c.variant), c.expected)
        << std::hex << "code " << c.code << " depth " << c.depth << " variant " << c.variant;
}

TEST(PixelCatalogue, BottomUpBitmaps) {
  // For these codes, sfx depends only on the sign of its second argument: 1 and INT_MAX give 1,
  // while 0, -1 and INT_MIN give 0.
  for (uint32_t code : {0u, 3u, stored("DIB "), stored("BGR "), stored("ABGR")}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(sfx(code, 1), 1u);
    EXPECT_EQ(sfx(code, INT_MAX), 1u);
    EXPECT_EQ(sfx(code, 0), 0u);
    EXPECT_EQ(sfx(code, -1), 0u);
    EXPECT_EQ(sfx(code, INT_MIN), 0u);
  }
  // For any other code, sfx answers 0 even when the second argument is positive.
  for (uint32_t code : {fcc("2vuy"), fcc("BGRA"), 32u, 24u, 1u})
    EXPECT_EQ(sfx(code, 1), 0u) << std::hex << code;
}

TEST(PixelCatalogue, TraitsOfEveryKnownCodeAndTheDefaults) {
  struct Case {
    uint32_t code;
    uint32_t g, A, b, alpha, s, R, size;  // sfg sfA sfb sf6 sfs sfR PixelFormatSize
  };
  // Each row pins all six lookups and PixelFormatSize for one code, for example a size of 2 for
  // 2vuy, 3 for v210 and 8 for b64a. Unknown codes answer 0 everywhere except sfs, which answers
  // 1. S210 and the uyvy and V422 rows keep the defaults in most columns.
  const Case cases[] = {
      {16, 5, 5, 6, 0, 3, 1, 2},
      {fcc("L555"), 5, 5, 6, 0, 3, 1, 2},
      {fcc("L565"), 5, 5, 6, 0, 3, 1, 2},
      {24, 8, 8, 9, 0, 3, 1, 3},
      {fcc("24BG"), 8, 8, 9, 0, 3, 1, 3},
      {32, 8, 8, 9, 1, 4, 1, 4},
      {fcc("BGRA"), 8, 8, 9, 1, 4, 1, 4},  // also the stream format of progressive RGBA8bf
      {fcc("ABGR"), 8, 8, 9, 1, 4, 1, 4},
      {fcc("RGBA"), 8, 8, 9, 1, 4, 1, 4},
      {fcc("VRGB"), 8, 8, 9, 1, 4, 1, 4},
      {fcc("b48r"), 16, 16, 18, 0, 3, 1, 6},
      {fcc("b64a"), 16, 16, 18, 1, 4, 1, 8},
      {fcc("L64A"), 16, 16, 18, 1, 4, 1, 8},
      {fcc("A46L"), 16, 16, 18, 1, 4, 1, 8},
      {fcc("R10k"), 10, 10, 12, 0, 3, 1, 4},
      {fcc("F10k"), 10, 10, 12, 0, 3, 1, 4},
      {fcc("S10k"), 10, 10, 12, 0, 3, 1, 4},
      {fcc("r210"), 10, 10, 12, 0, 3, 1, 4},
      {fcc("F210"), 10, 10, 12, 0, 3, 1, 4},
      {fcc("S210"), 0, 10, 0, 0, 1, 0, 0},
      {fcc("2vuy"), 8, 10, 8, 0, 2, 2, 2},
      {fcc("2Vuy"), 8, 10, 8, 0, 2, 2, 2},
      {fcc("yuvs"), 8, 10, 8, 0, 2, 2, 2},
      {fcc("yuvu"), 8, 10, 8, 0, 2, 2, 2},
      {fcc("yuv2"), 8, 10, 8, 0, 2, 2, 2},
      {fcc("UYVY"), 8, 10, 8, 0, 2, 2, 2},
      {stored("UYVY"), 8, 10, 8, 0, 2, 2, 2},
      {stored("UYNV"), 8, 10, 8, 0, 2, 2, 2},
      {stored("HDYC"), 8, 10, 8, 0, 2, 2, 2},
      {stored("Y422"), 8, 10, 8, 0, 2, 2, 2},
      {stored("YUV2"), 8, 10, 8, 0, 2, 2, 2},
      {stored("YUY2"), 8, 10, 8, 0, 2, 2, 2},
      {stored("YUYV"), 8, 10, 8, 0, 2, 2, 2},
      {stored("VYUY"), 8, 10, 8, 0, 2, 2, 2},
      {stored("YUNV"), 8, 10, 8, 0, 2, 2, 2},
      {fcc("uyvy"), 8, 0, 0, 0, 1, 0, 0},
      {stored("V422"), 8, 0, 0, 0, 1, 0, 0},
      {fcc("v210"), 10, 12, 10, 0, 2, 2, 3},
      {fcc("V210"), 10, 12, 10, 0, 2, 2, 3},
      {fcc("v216"), 16, 19, 16, 0, 2, 2, 4},
      {fcc("Y216"), 16, 19, 16, 0, 2, 2, 4},
      {fcc("v410"), 10, 12, 10, 0, 3, 1, 4},
      {fcc("V416"), 16, 19, 16, 1, 4, 1, 8},
      {fcc("v408"), 8, 10, 8, 1, 4, 1, 4},
      {fcc("r408"), 8, 10, 8, 1, 4, 1, 4},
      {fcc("VUYA"), 8, 10, 8, 1, 4, 1, 4},
      {fcc("r4fl"), 32, 32, 32, 1, 4, 1, 16},
      // Unknown codes: the defaults.
      {0, 0, 0, 0, 0, 1, 0, 0},
      {3, 0, 0, 0, 0, 1, 0, 0},
      {stored("DIB "), 0, 0, 0, 0, 1, 0, 0},
      {fcc("Vrn1"), 0, 0, 0, 0, 1, 0, 0},
      {fcc("v211"), 0, 0, 0, 0, 1, 0, 0},
      {0xFFFFFFFF, 0, 0, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // One trace line per code, and each expectation names its lookup, so a failure shows both the
    // code and the lookup.
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    EXPECT_EQ(sfg(c.code), c.g) << "sfg";
    EXPECT_EQ(sfA(c.code), c.A) << "sfA";
    EXPECT_EQ(sfb(c.code), c.b) << "sfb";
    EXPECT_EQ(sf6(c.code), c.alpha) << "sf6";
    EXPECT_EQ(sfs(c.code), c.s) << "sfs";
    EXPECT_EQ(sfR(c.code), c.R) << "sfR";
    EXPECT_EQ(PixelFormatSize(c.code), c.size) << "PixelFormatSize";
  }
}

}  // namespace
