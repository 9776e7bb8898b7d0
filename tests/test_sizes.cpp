// Each family's read bounds, line-buffer sizes and the read bounds' second
// entry points, at the values the families document, wraps included.
#include <gtest/gtest.h>

#include <cstdint>

#include "decode/sizes.h"

using namespace varno;

namespace {
using Bound = uint32_t (*)(uint32_t, uint32_t);
using Line = uint32_t (*)(uint32_t);
}  // namespace

// Each case calls one family's frame read bound with a width and a height and expects the exact
// byte count, so wrapped results are pinned as well; in every row shown, a zero width or zero
// height gives 0.
TEST(FamilySizes, ReadBounds) {
  struct Case {
    // Identifies the kind in failure messages only; the bound itself is reached through fn.
    const char* name;
    Bound fn;
    // w and h are passed in that order, and bytes is the exact expected return value, with no
    // tolerance.
    uint32_t w, h, bytes;
  };
  // Most rows come in alpha and plain pairs at one size, e.g. 8-bit 4:4:4 at 10 x 9 gives 446 with
  // alpha and 336 without; at 16384 x 16384 the RGB 10-bit alpha bound is the smaller one, which
  // is the wrap named below.
  const Case cases[] = {
      // RGB 10-bit; 16384 x 16384 wraps the sum before the shift.
      {"RGBA10bf", RGBA10bfMaxFrameBytes, 1, 1, 18},
      {"RGB10bf", RGB10bfMaxFrameBytes, 1, 1, 14},
      {"RGBA10bf", RGBA10bfMaxFrameBytes, 16384, 16384, 268568580},
      {"RGB10bf", RGB10bfMaxFrameBytes, 16384, 16384, 469862404},
      {"RGBA10bf", RGBA10bfMaxFrameBytes, 0, 7, 0},
      {"RGB10bf", RGB10bfMaxFrameBytes, 7, 0, 0},
      // 8-bit 4:4:4: the row-flag bytes step from 1 to 2 between 8 and 9 rows.
      {"YCbCrA8bv4444", YCbCrA8bv4444MaxFrameBytes, 1, 1, 17},
      {"YCbCr8bv444", YCbCr8bv444MaxFrameBytes, 1, 1, 14},
      {"YCbCrA8bu4444", YCbCrA8bu4444MaxFrameBytes, 10, 8, 405},
      {"YCbCr8bu444", YCbCr8bu444MaxFrameBytes, 10, 8, 305},
      {"YCbCrA8bv4444", YCbCrA8bv4444MaxFrameBytes, 10, 9, 446},
      {"YCbCr8bv444", YCbCr8bv444MaxFrameBytes, 10, 9, 336},
      {"YCbCrA8bu4444", YCbCrA8bu4444MaxFrameBytes, 0, 9, 0},
      // 10-bit 4:4:4; 65536 x 65536 drops the product term.
      {"YCbCrA10bv4444", YCbCrA10bv4444MaxFrameBytes, 2, 1, 31},
      {"YCbCrA10bv4444", YCbCrA10bv4444MaxFrameBytes, 3, 2, 59},
      {"YCbCrA10bv4444", YCbCrA10bv4444MaxFrameBytes, 8, 8, 389},
      {"YCbCr10bv444", YCbCr10bv444MaxFrameBytes, 2, 1, 24},
      {"YCbCr10bv444", YCbCr10bv444MaxFrameBytes, 3, 2, 45},
      {"YCbCr10bv444", YCbCr10bv444MaxFrameBytes, 8, 8, 293},
      {"YCbCr10bv444", YCbCr10bv444MaxFrameBytes, 65536, 65536, ((48 * 65536 + 65536 + 7) >> 3) + 4},
      {"YCbCr10bv444", YCbCr10bv444MaxFrameBytes, 5, 0, 0},
      // 8-bit 4:2:2 v kinds and w: an odd width codes a whole last pair.
      {"YCbCr8bv422", YCbCr8bv422MaxFrameBytes, 2, 1, 17},
      {"YCbCr8bv422", YCbCr8bv422MaxFrameBytes, 3, 2, 37},
      {"YCbCr8bv422", YCbCr8bv422MaxFrameBytes, 16, 4, 197},
      {"YCbCrA8bv4224", YCbCrA8bv4224MaxFrameBytes, 2, 1, 23},
      {"YCbCrA8bv4224", YCbCrA8bv4224MaxFrameBytes, 3, 2, 53},
      {"YCbCrA8bv4224", YCbCrA8bv4224MaxFrameBytes, 16, 4, 293},
      {"YCbCrA8bv4224", YCbCrA8bv4224MaxFrameBytes, 5, 0, 0},
      {"YCbCr8bw422", YCbCr8bw422MaxFrameBytes, 16, 4, 197},
      // 10-bit 4:2:2.
      {"YCbCr10bv422", YCbCr10bv422MaxFrameBytes, 2, 1, 18},
      {"YCbCrA10bv4224", YCbCrA10bv4224MaxFrameBytes, 1, 1, 24},
      {"YCbCr10bv422", YCbCr10bv422MaxFrameBytes, 3, 1, 31},
      {"YCbCrA10bv4224", YCbCrA10bv4224MaxFrameBytes, 3, 1, 44},
      {"YCbCr10bv422", YCbCr10bv422MaxFrameBytes, 5, 2, 59},
      {"YCbCrA10bv4224", YCbCrA10bv4224MaxFrameBytes, 5, 2, 86},
      {"YCbCr10bv422", YCbCr10bv422MaxFrameBytes, 3, 4, 61},
      {"YCbCr10bv422", YCbCr10bv422MaxFrameBytes, 4, 4, 61},
      {"YCbCrA10bv4224", YCbCrA10bv4224MaxFrameBytes, 3, 4, 89},
      {"YCbCrA10bv4224", YCbCrA10bv4224MaxFrameBytes, 4, 4, 89},
      {"YCbCrA10bv4224", YCbCrA10bv4224MaxFrameBytes, 0, 4, 0},
  };
  // A failure message names the kind and the size, since several rows share one kind.
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.w, c.h), c.bytes) << c.name << " " << c.w << " x " << c.h;

  // The second entry points return what their functions return; the kind-u
  // one without alpha forwards to the kind-v bound.
  struct Forward {
    // forwarder is the second entry point, and fn is the bound it must agree with.
    Bound forwarder, fn;
  };
  const Forward forwards[] = {
      {RGB10bfVectorMaxFrameBytes, RGB10bfMaxFrameBytes},
      {RGBA10bfVectorMaxFrameBytes, RGBA10bfMaxFrameBytes},
      {YCbCr8bv444VectorMaxFrameBytes, YCbCr8bv444MaxFrameBytes},
      {YCbCrA8bv4444VectorMaxFrameBytes, YCbCrA8bv4444MaxFrameBytes},
      {YCbCr8bu444VectorMaxFrameBytes, YCbCr8bv444MaxFrameBytes},
      {YCbCrA8bu4444VectorMaxFrameBytes, YCbCrA8bu4444MaxFrameBytes},
      {YCbCr10bv444MaxFrameBytesForwarder, YCbCr10bv444MaxFrameBytes},
      {YCbCrA10bv4444MaxFrameBytesForwarder, YCbCrA10bv4444MaxFrameBytes},
      {YCbCr8bv422MaxFrameBytesForwarder, YCbCr8bv422MaxFrameBytes},
      {YCbCrA8bv4224MaxFrameBytesForwarder, YCbCrA8bv4224MaxFrameBytes},
      {YCbCr10bv422MaxFrameBytesForwarder, YCbCr10bv422MaxFrameBytes},
      {YCbCrA10bv4224MaxFrameBytesForwarder, YCbCrA10bv4224MaxFrameBytes},
  };
  // Six widths by five heights, including zero and the largest 32-bit width, so each forwarder
  // must match its bound on zero and extreme inputs as well as ordinary ones.
  for (const Forward& f : forwards)
    for (uint32_t w : {0u, 1u, 7u, 1920u, 65536u, 0xFFFFFFFFu})
      for (uint32_t h : {0u, 1u, 9u, 1080u, 65536u}) EXPECT_EQ(f.forwarder(w, h), f.fn(w, h)) << w << " x " << h;
}

// Each case calls a line-buffer size function with a width only and expects the exact byte count;
// a width of 0 still gives a nonzero size (24, 12 and 36 in the rows shown).
TEST(FamilySizes, LineBuffers) {
  struct Case {
    const char* name;
    // Line takes the width alone, unlike the read bounds.
    Line fn;
    uint32_t w, bytes;
  };
  const Case cases[] = {
      {"RGBA10bf", RGBA10bfLineBufferBytes, 0, 24},
      {"RGB10bf", RGB10bfLineBufferBytes, 100, 824},
      {"YCbCrA8bu4444", YCbCrA8bu4444LineBufferBytes, 0, 12},
      {"YCbCr8bu444", YCbCr8bu444LineBufferBytes, 1, 16},
      {"YCbCrA8bv4444", YCbCrA8bv4444LineBufferBytes, 100, 412},
      {"YCbCrA10bv4444", YCbCrA10bv4444LineBufferBytes, 1, 32},
      {"YCbCr10bv444", YCbCr10bv444LineBufferBytes, 1u << 29, 24},  // wraps
      // 8-bit 4:2:2 v kinds count whole pairs; kind w counts the pairs a row codes.
      {"YCbCr8bv422", YCbCr8bv422LineBufferBytes, 1, 12},
      {"YCbCr8bv422", YCbCr8bv422LineBufferBytes, 3, 16},
      {"YCbCr8bv422", YCbCr8bv422LineBufferBytes, 4, 20},
      {"YCbCr8bv422", YCbCr8bv422LineBufferBytes, 720, 1452},
      {"YCbCr8bv422", YCbCr8bv422LineBufferBytes, 0xFFFFFFFF, 8},
      {"YCbCrA8bv4224", YCbCrA8bv4224LineBufferBytes, 1, 18},
      {"YCbCrA8bv4224", YCbCrA8bv4224LineBufferBytes, 3, 24},
      {"YCbCrA8bv4224", YCbCrA8bv4224LineBufferBytes, 4, 30},
      {"YCbCrA8bv4224", YCbCrA8bv4224LineBufferBytes, 720, 2178},
      {"YCbCrA8bv4224", YCbCrA8bv4224LineBufferBytes, 0xFFFFFFFF, 12},
      {"YCbCr8bw422", YCbCr8bw422LineBufferBytes, 3, 20},
      // 10-bit 4:2:2: the larger of the samples and a 'v210' row in 128-byte steps.
      {"YCbCrA10bv4224", YCbCrA10bv4224LineBufferBytes, 0, 36},
      {"YCbCr10bv422", YCbCr10bv422LineBufferBytes, 1, 24},
      {"YCbCrA10bv4224", YCbCrA10bv4224LineBufferBytes, 16, 132},
      {"YCbCr10bv422", YCbCr10bv422LineBufferBytes, 28, 136},
      {"YCbCr10bv422", YCbCr10bv422LineBufferBytes, 49, 216},
      {"YCbCr10bv422", YCbCr10bv422LineBufferBytes, 60, 264},
      {"YCbCr10bv422", YCbCr10bv422LineBufferBytes, 99, 416},
      {"YCbCrA10bv4224", YCbCrA10bv4224LineBufferBytes, 99, 624},
      {"YCbCr10bv422", YCbCr10bv422LineBufferBytes, 101, 424},
      {"YCbCrA10bv4224", YCbCrA10bv4224LineBufferBytes, 101, 636},
  };
  // Exact comparison, so the results for 1u << 29 and 0xFFFFFFFF, marked as wrapping, must match
  // too.
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.w), c.bytes) << c.name << " " << c.w;

  // Where the 'v210' row decides the 10-bit 4:2:2 sizes.
  for (uint32_t w = 2; w <= 59; ++w) {
    // Expected alpha size: 128 through width 15, then 12 * (w >> 1) + 36; at width 16 that is 12 *
    // 8 + 36 = 132, matching the table row.
    const uint32_t alpha = w <= 15 ? 128 : 12 * (w >> 1) + 36;
    // Expected plain size: 128 through width 27 (where 8 * 13 + 24 is also 128), the linear term
    // through 49 (8 * 24 + 24 = 216), then 256 through the loop's end at 59, since width 60 gives
    // 8 * 30 + 24 = 264 as in the table.
    const uint32_t plain = w <= 27 ? 128 : w < 50 ? 8 * (w >> 1) + 24 : 256;
    EXPECT_EQ(YCbCrA10bv4224LineBufferBytes(w), alpha) << w;
    EXPECT_EQ(YCbCr10bv422LineBufferBytes(w), plain) << w;
  }
  // Well past both steps the linear terms decide: 8 * 960 + 24 = 7704 and 12 * 960 + 36 = 11556.
  EXPECT_EQ(YCbCr10bv422LineBufferBytes(1920), 7704u);
  EXPECT_EQ(YCbCrA10bv4224LineBufferBytes(1920), 11556u);
}
