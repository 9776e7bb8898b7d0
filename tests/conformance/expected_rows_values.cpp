// The expectation itself on worked values, so that it holds for the
// families that have not landed yet as it does for those that have.
#include <gtest/gtest.h>

#include "support/byte_rows.h"
#include "support/expected_rows.h"
#include "varno/varno.h"

namespace varno::test {
namespace {

// A 'v410' pixel from its 10-bit fields.
uint32_t v410(uint32_t y, uint32_t cb, uint32_t cr) { return cr << 22 | y << 12 | cb << 2; }

// One worked value: a one-row picture of the given kind and width, its samples listed in stream
// order, and the exact bytes expectedRows must store for it into the destination code `dest`.
struct Case {
  const char* what;
  Kind kind;
  uint32_t dest;
  int width;
  std::vector<uint16_t> samples;  // one row, in stream order
  uint32_t videoStandard;
  std::vector<uint8_t> row;
};

TEST(ExpectedRows, WorkedValues) {
  // A float divisor, so the 'r4fl' entries can be written as fractions of 255 in float division;
  // 100 / f255 gives about 0.392, where integer 100 / 255 would give 0.
  const float f255 = 255.0f;
  // The packed rows are built with helpers rather than typed as bytes; for example, v410(64, 400,
  // 512) is 512 << 22 | 64 << 12 | 400 << 2, and le32, le16 and floats turn such values into the
  // row's bytes.
  const Case cases[] = {
      {"4:2:2 into 'r4fl': odd pixels average with the next pair, the last pair's with its own",
       Kind::YCbCr8bv422, kVarnoPixelr4fl, 4, {16, 100, 235, 200, 50, 30, 60, 101}, 0,
       floats({1.0f, 0.0f, 100 / f255, 200 / f255, 1.0f, 219 / f255, 65 / f255, 151 / f255,  //
               1.0f, 34 / f255, 30 / f255, 101 / f255, 1.0f, 44 / f255, 30 / f255, 101 / f255})},
      {"8-bit 4:2:2 into 'v408': the rounded mean", Kind::YCbCr8bv422, kVarnoPixelv408, 3,
       {1, 2, 3, 4, 5, 6, 7, 8}, 0, {2, 1, 4, 235, 4, 3, 6, 235, 6, 5, 8, 235}},
      {"8-bit 4:2:2 into 'v410': the exact sum", Kind::YCbCr8bv422, kVarnoPixelv410, 4,
       {16, 100, 16, 128, 16, 101, 16, 128}, 0,
       le32({v410(64, 400, 512), v410(64, 402, 512), v410(64, 404, 512), v410(64, 404, 512)})},
      {"8-bit 4:2:2 into 'V416': the exact sum", Kind::YCbCr8bv422, kVarnoPixelV416, 4,
       {16, 100, 16, 128, 16, 101, 16, 128}, 0,
       le16({0x8000, 0x6400, 0x1000, 0xEB00, 0x8000, 0x6480, 0x1000, 0xEB00,  //
             0x8000, 0x6500, 0x1000, 0xEB00, 0x8000, 0x6500, 0x1000, 0xEB00})},
      {"10-bit 4:2:2 into 'V416': the mean at 10 bits", Kind::YCbCr10bv422, kVarnoPixelV416, 4,
       {64, 400, 64, 512, 64, 401, 64, 512}, 0,
       le16({0x8000, 0x6400, 0x1000, 0xEB00, 0x8000, 0x6440, 0x1000, 0xEB00,  //
             0x8000, 0x6440, 0x1000, 0xEB00, 0x8000, 0x6440, 0x1000, 0xEB00})},
      {"4:2:2 of odd width into 'yuvs': its own pad luma", Kind::YCbCr8bv422, kVarnoPixelyuvs, 3,
       {1, 2, 3, 4, 5, 6, 7, 8}, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"4:4:4 of odd width into '2vuy': filtered chroma, the last pixel twice", Kind::YCbCr8bv444,
       kVarnoPixel2vuy, 3, {50, 10, 128, 60, 20, 128, 70, 100, 128}, 0, {13, 50, 128, 60, 80, 70, 128, 70}},
      {"10-bit 4:4:4 into '2vuy': filtered, then shifted", Kind::YCbCr10bv444, kVarnoPixel2vuy, 2,
       {64, 1000, 512, 64, 1003, 512}, 0, {250, 16, 128, 16}},
      {"kind u into 'v408': luma saturates at 254", Kind::YCbCr8bu444, kVarnoPixelv408, 1, {240, 90, 200}, 0,
       {90, 254, 200, 235}},
      {"kind u into 'r408'", Kind::YCbCr8bu444, kVarnoPixelr408, 1, {240, 90, 200}, 0, {255, 240, 90, 200}},
      {"kind u alpha into 'V416'", Kind::YCbCrA8bu4444, kVarnoPixelV416, 1, {128, 0, 128, 128}, 0,
       le16({0x8000, 0x8000, 0x1000, 0x7E00})},
      {"kind v grey into 24", Kind::YCbCr8bv444, kVarnoPixel24, 1, {128, 128, 128}, 0, {130, 131, 130}},
      {"kind v into 'VRGB'", Kind::YCbCr8bv444, kVarnoPixelVRGB, 1, {16, 16, 16}, 0, {255, 1, 129, 1}},
      {"'w' into 'yuvu': as decoded", Kind::YCbCr8bw422, kVarnoPixelyuvu, 2, {0, 0x80, 255, 0x7F}, 0,
       {0, 0x80, 255, 0x7F}},
  };
  // Each case builds its own one-row picture, so a failure names just that case through its `what`
  // string.
  for (const Case& c : cases) {
    FrameSamples pic(c.kind, c.width, 1);
    // The picture's sample count for this kind and width must equal the listed count; ASSERT ends
    // the test here, so a mistyped case is never compared against a picture of the wrong size.
    ASSERT_EQ(pic.v.size(), c.samples.size()) << c.what;
    pic.v = c.samples;
    // Every case passes opaqueAlpha 1 and takes its video standard from the case; all the cases
    // listed use standard 0.
    EXPECT_EQ(expectedRows(pic, c.dest, c.videoStandard, 1), c.row) << c.what;
  }
}

}  // namespace
}  // namespace varno::test
