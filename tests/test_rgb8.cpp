// The RGB 8-bit family: worked pixels, the family entry, its results and its
// sizes. What every routine owes its destination (samples, stray writes, read
// position, the read bound, warnings) is the conformance suite's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "decode/dispatch.h"
#include "decode/sizes.h"
#include "support/byte_rows.h"
#include "support/expected_rows.h"
#include "support/frame_encoder.h"
#include "support/routine_run.h"
#include "varno/varno.h"

namespace varno {
namespace {

using test::EncodedFrame;
using test::floats;
using test::le16;
using test::encodeRows;
using test::FrameLayout;
using test::FrameSamples;
using test::RowCoding;
using test::RowValues;

// The bytes the routine of route `pair` stores for the picture.
std::vector<uint8_t> expectedFrame(int pair, const FrameSamples& pic, uint32_t vs, uint32_t opaque) {
  return test::expectedRows(pic, kRoutes[pair].d().code, vs, opaque);
}

using test::RunOptions;
using test::RunResult;
using test::runRoute;

int pairOf(Kind k, Scan s, uint32_t dest) { return test::routeOf(k, s, dest); }

// Single pixels and rows worked out by hand: the reconstruction, the colour
// difference chain and the composition of conversion and layout.
TEST(RGB8Routines, WorkedPixels) {
  using test::coded;
  using test::raw;
  struct Case {
    const char* routine;
    int width;
    std::vector<RowValues> rows;
    uint32_t videoStandard;
    std::vector<uint8_t> lastRow;  // the stored bytes of the last row
  };
  const Case cases[] = {
      // Coded first pixels: the start value 128 and the colour-difference chain.
      {"VarnoRGB8bfpTo_RGBDecode", 1, {coded({1, 0, 0})}, 0, {0xFF, 129, 129, 129}},
      {"VarnoRGB8bfiTo_RGBDecode", 1, {coded({0, 1, 0})}, 0, {0xFF, 128, 129, 129}},
      {"VarnoRGBA8bfpToARGBDecode", 1, {coded({255, 0, 0, 1})}, 0, {127, 128, 128, 129}},
      // Gradient: above (255, 255, 255), (0, 0, 0); pixel 1 predicts -128.
      {"VarnoRGB8bfpToRGBDecode", 2, {raw({255, 255, 255, 0, 0, 0}), coded({1, 0, 0, 0, 0, 0})}, 0,
       {0, 0, 0, 128, 128, 128}},
      // Interlaced: a coded row starts from the row before's first pixel, raw or not.
      {"VarnoRGB8bfiToBGRDecode", 2, {raw({10, 20, 30, 0, 0, 0}), coded({0, 0, 0, 1, 0, 0})}, 0,
       {30, 20, 10, 31, 21, 11}},
      {"VarnoRGBA8bfiToRGBADecode", 1, {raw({40, 10, 20, 30}), coded({1, 2, 0, 0})}, 0, {12, 22, 32, 41}},
      // The packed and 16-bit layouts of one pixel (0x81, 0x42, 0x24).
      {"VarnoRGB8bfpToB555Decode", 1, {raw({0x81, 0x42, 0x24})}, 0, {0x41, 0x04}},
      {"VarnoRGB8bfpToL555Decode", 1, {raw({0x81, 0x42, 0x24})}, 0, {0x04, 0x41}},
      {"VarnoRGB8bfiToL565Decode", 1, {raw({0x81, 0x42, 0x24})}, 0, {0x04, 0x82}},
      {"VarnoRGBA8bfpToF10kDecode", 1, {raw({7, 0x81, 0x42, 0x24})}, 0, {0x81, 0x10, 0x82, 0x40}},
      {"VarnoRGB8bfiToF210Decode", 1, {raw({0x81, 0x42, 0x24})}, 0, {0x20, 0x44, 0x20, 0x90}},
      {"VarnoRGB8bfpTob64_Decode", 1, {raw({255, 255, 255})}, 0, {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}},
      {"VarnoRGBA8bfiToA46LDecode", 1, {raw({0x12, 1, 2, 3})}, 0, {0, 3, 0, 2, 0, 1, 0, 0x12}},
      {"VarnoRGB8bfpToS210Decode", 1, {raw({0, 1, 255})}, 0, {0x04, 0x01, 0x0F, 0xAC}},
      {"VarnoRGBA8bfpToAVRGBDecode", 1, {raw({0, 0, 128, 255})}, 0, {0, 16, 126, 235}},
      // Red under BT.601, BT.709 and SMPTE 240M: Cb, Y', Cr, alpha.
      {"VarnoRGB8bfpTo_v408Decode", 1, {raw({255, 0, 0})}, 0, {91, 81, 240, 235}},
      {"VarnoRGB8bfiTo_v408Decode", 1, {raw({255, 0, 0})}, 1, {103, 62, 240, 235}},
      {"VarnoRGBA8bfpToAv408Decode", 1, {raw({1, 255, 0, 0})}, 2, {102, 62, 240, 17}},
      {"VarnoRGB8bfiToVUY_Decode", 1, {raw({0, 0, 255})}, 7, {111, 240, 40, 235}},
      {"VarnoRGBA8bfpToAr408Decode", 1, {raw({200, 255, 255, 255})}, 0, {200, 219, 128, 128}},
      // Red then green into 4:2:2: the 1-2-1 filter with the first pixel as its own left.
      {"VarnoRGB8bfpTo2vuyDecode", 2, {raw({255, 0, 0, 0, 255, 0})}, 0, {82, 81, 188, 146}},
      {"VarnoRGBA8bfiToyuvsDecode", 2, {raw({9, 255, 0, 0, 9, 0, 255, 0})}, 0, {81, 82, 146, 188}},
      {"VarnoRGB8bfiToUYVYDecode", 2, {raw({255, 0, 0, 0, 255, 0})}, 0, {81, 188, 146, 82}},
      // Black into the 16-bit and 10-bit Y'CbCr layouts.
      {"VarnoRGB8bfpTov216Decode", 1, {raw({0, 0, 0})}, 0, le16({0x8000, 0x1000, 0x8000, 0x1000})},
      {"VarnoRGB8bfiToY216Decode", 1, {raw({255, 255, 255})}, 0, le16({0x2000, 0x3AC0, 0x2000, 0x3AC0})},
      {"VarnoRGBA8bfpToAV416Decode", 1, {raw({1, 0, 0, 0})}, 0, le16({0x8000, 0x8000, 0x1000, 0x10C0})},
      {"VarnoRGB8bfpTov410Decode", 1, {raw({0, 0, 0})}, 0, {0x00, 0x08, 0x04, 0x80}},
      {"VarnoRGB8bfiTov210Decode", 1, {raw({0, 0, 0})}, 0, {0x00, 0x02, 0x01, 0x20, 0x40, 0, 0, 0}},
      // 'r4fl': A, Y', Cb, Cr of red; Y'CbCr over 1023, alpha over 255.
      {"VarnoRGB8bfpTo_r4flDecode", 1, {raw({255, 0, 0})}, 0,
       floats({1.0f, 261.0f / 1023.0f, 362.0f / 1023.0f, 960.0f / 1023.0f})},
      {"VarnoRGBA8bfiToAr4flDecode", 1, {raw({1, 255, 0, 0})}, 1,
       floats({1.0f / 255.0f, 186.0f / 1023.0f, 410.0f / 1023.0f, 960.0f / 1023.0f})},
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.videoStandard = c.videoStandard;
    const RunResult r = test::runNamed(c.routine, c.width, c.rows, o);
    EXPECT_EQ(r.result, 0) << c.routine;
    EXPECT_EQ(r.lastRow(), c.lastRow) << c.routine;
  }
}

// A bitstream of zero bits is a run of coded rows of residual 0: 128 in every
// channel, 1 + 5 bits per RGB pixel (1 + 6 with alpha) in interlaced coding,
// 1 + 7 (1 + 9) in progressive coding.
TEST(RGB8Routines, ZeroBitsDecodeToMidGrey) {
  const int w = 3, h = 2;
  const EncodedFrame zeros = encodeRows(Kind::RGB8bf, Scan::Progressive, {});
  struct Case {
    Kind kind;
    Scan scan;
    uint32_t bitsPerPixel;
  };
  for (const Case& c : {Case{Kind::RGB8bf, Scan::Interlaced, 5}, Case{Kind::RGBA8bf, Scan::Interlaced, 6},
                        Case{Kind::RGB8bf, Scan::Progressive, 7}, Case{Kind::RGBA8bf, Scan::Progressive, 9}}) {
    EncodedFrame f = zeros;
    f.bitsStart = 160;
    const RunResult r = runRoute(pairOf(c.kind, c.scan, 32), w, h, f, {false});
    EXPECT_EQ(r.result, 0);
    const uint8_t a = kindInfo(c.kind).alpha ? 128 : 255;
    std::vector<uint8_t> want;
    for (int i = 0; i < w * h; ++i) want.insert(want.end(), {a, 128, 128, 128});
    EXPECT_EQ(r.rows, want);
    EXPECT_EQ(r.position(), 160 + uint64_t(h) * (1 + c.bitsPerPixel * w));
  }
}

// The read position: entry values 5 and 0, one raw row of two pixels (49
// bits) ends at word 6, bit 17; a bit offset of 33 starts one word on.
TEST(RGB8Routines, ReadPositionInAndOut) {
  const int pair = pairOf(Kind::RGB8bf, Scan::Progressive, 24);
  const EncodedFrame f = encodeRows(Kind::RGB8bf, Scan::Progressive, {{RowCoding::Raw, {1, 2, 3, 4, 5, 6}}});
  RunResult r = runRoute(pair, 2, 1, f, {false});
  EXPECT_EQ(r.word, 6);
  EXPECT_EQ(r.bit, 17u);
  EXPECT_EQ(r.rows, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  const EncodedFrame shifted = encodeRows(Kind::RGB8bf, Scan::Progressive, {{RowCoding::Raw, {1, 2, 3, 4, 5, 6}}},
                                          {}, 0, 33);
  RunOptions o{false};
  o.startWord = 5;
  o.startBit = 33;
  r = runRoute(pair, 2, 1, shifted, o);
  EXPECT_EQ(r.position(), shifted.bitsEnd);
  EXPECT_LT(r.bit, 32u);
  EXPECT_EQ(r.rows, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

// The stored code as its little-endian value.
uint32_t storedCode(const char (&b)[5]) {
  return uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
         uint32_t(uint8_t(b[3])) << 24;
}

// The family entry: header forms, alternative stored codes, the word offset
// of the header, frame alignment, the vector rule and the arguments handed on.
TEST(RGB8Entry, RecognisesItsFramesAndHandsOn) {
  std::mt19937 rng(4);
  const int w = 6, h = 3;
  struct Form {
    Kind kind;
    Scan scan;
    test::HeaderForm header;
    uint32_t leadingWords;
  };
  const Form forms[] = {
      {Kind::RGB8bf, Scan::Progressive, {}, 3},
      {Kind::RGB8bf, Scan::Progressive, {true, true, 0}, 0},
      {Kind::RGB8bf, Scan::Progressive, {false, false, storedCode(" BGR")}, 0},
      {Kind::RGB8bf, Scan::Interlaced, {true, false, storedCode("BGr3")}, 1},
      {Kind::RGBA8bf, Scan::Interlaced, {false, true, storedCode("BGrA")}, 0},
      {Kind::RGBA8bf, Scan::Progressive, {false, false, storedCode("RGBA")}, 2},
  };
  for (const Form& form : forms)
    for (size_t misalign : {0, 1, 3}) {
      const FrameSamples pic = test::randomSamples(form.kind, w, h, rng);
      FrameLayout l;
      l.scan = form.scan;
      l.header = form.header;
      l.leadingWords = form.leadingWords;
      l.gapBits = uint32_t(misalign * 10);  // the caller's bit offset
      const EncodedFrame f = test::encodeFrame(pic, l);
      const int pair = pairOf(form.kind, form.scan, kVarnoPixelRGBA);
      std::vector<uint8_t> buf(misalign + f.bytes.size() + readableSpanBytes(form.kind, w, h) + 20);
      std::memcpy(buf.data() + misalign, f.bytes.data(), f.bytes.size());
      std::vector<uint8_t> dest(size_t(4 * w * h)), line(VarnoRGBA8bfImageBufferSize(1, w));
      int32_t word = int32_t(form.leadingWords);
      uint32_t bit = l.gapBits;
      EXPECT_EQ(VarnoRGBA8bfDecode(kVarnoPixelRGBA, w, h, 4 * w, dest.data(), 0, &word, &bit,
                                   buf.data() + misalign, 0, line.data()),
                0);
      EXPECT_EQ(dest, expectedFrame(pair, pic, 0, 1)) << misalign;  // RGB8bf: opaque fill
      // The position is counted from the aligned frame: misalign bytes
      // lower, or a word above that when the bit offset passed 32.
      const ptrdiff_t shift = misalign ? ptrdiff_t(l.gapBits + 8 * misalign > 32 ? 4 : 0) - ptrdiff_t(misalign) : 0;
      EXPECT_EQ(int64_t(word) * 32 + bit, int64_t(f.bitsEnd) - 8 * shift) << misalign;
    }

  // Alignment: 4k + 3 with bit 0 gives the frame 4k and bit 24; 4k + 1 with
  // bit 31 gives 39, folded to 7 with the frame 4k + 4; 4k + 1 with bit 24
  // gives 32, left as it is.
  struct Align {
    size_t misalign;
    uint32_t bitIn;
    ptrdiff_t shift;
    uint32_t bitOut;
  };
  for (const Align& a : {Align{3, 0, -3, 24}, Align{1, 31, 3, 7}, Align{1, 24, -1, 32}}) {
    alignas(4) uint8_t buf[64] = {};
    const std::vector<uint8_t> hdr = test::frameHeader(Kind::RGB8bf, Scan::Progressive);
    std::memcpy(buf + 8 + a.misalign, hdr.data(), hdr.size());
    int32_t word = 0;
    uint32_t bit = a.bitIn;
    uint8_t dst[16], line[64];
    const EntryPlan plan = planEntry(Entry::RGB8, EntryCall{24, 1, 1, 3, dst, 0, &word, &bit, buf + 8 + a.misalign,
                                                            kUnknownFrameBytes, 0, line});
    EXPECT_EQ(plan.args.frame, buf + 8 + a.misalign + a.shift);
    EXPECT_EQ(bit, a.bitOut);
    EXPECT_EQ(word, 5);
  }

  // Destination 32: the vector rule; 'RGBA' from RGB8bf gets opaqueAlpha 1.
  struct Route {
    Kind kind;
    Scan scan;
    uint32_t dest;
    int32_t rowBytes;
    uint32_t flags;
    int expect;  // 0 scalar, 1 twin, 7 refused
  };
  const Route routes[] = {
      {Kind::RGBA8bf, Scan::Progressive, 32, -64, 3, 1}, {Kind::RGBA8bf, Scan::Progressive, 32, 72, 3, 0},
      {Kind::RGB8bf, Scan::Interlaced, 32, 72, 1, 7},    {Kind::RGB8bf, Scan::Interlaced, 32, 64, 1, 7},
      {Kind::RGB8bf, Scan::Interlaced, 32, 64, 2, 0},    {Kind::RGB8bf, Scan::Interlaced, 32, 64, 0, 0},
      {Kind::RGB8bf, Scan::Progressive, 32, 64, 5, 7},   {Kind::RGB8bf, Scan::Progressive, kVarnoPixelv216, 64, 3, 0},
  };
  for (const Route& r : routes) {
    const std::vector<uint8_t> hdr = test::frameHeader(r.kind, r.scan);
    int32_t word = 0;
    uint32_t bit = 0;
    uint8_t dst[16], line[64];
    const EntryPlan plan = planEntry(Entry::RGB8, EntryCall{r.dest, 16, 1, r.rowBytes, dst, 0, &word, &bit,
                                                            hdr.data(), kUnknownFrameBytes, r.flags, line});
    EXPECT_EQ(word, 5);
    // A build without twins never finds one due: the scalar routine runs.
    const int expect = kVectorTwinsBuilt ? r.expect : 0;
    if (expect == 7) {
      EXPECT_EQ(plan.result, DecodeErrUnsupported);
      continue;
    }
    ASSERT_EQ(plan.route, pairOf(r.kind, r.scan, r.dest));
    EXPECT_EQ(plan.twin, expect == 1);
    EXPECT_EQ(plan.args.opaqueAlpha, 1u);
  }
}

// The results of the family through its entry.
TEST(RGB8Entry, ResultCodes) {
  const int w = 4, h = 2;
  const FrameSamples pic = [] {
    std::mt19937 rng(9);
    return test::randomSamples(Kind::RGB8bf, w, h, rng);
  }();
  FrameLayout l;
  const EncodedFrame good = test::encodeFrame(pic, l);
  const std::vector<uint8_t> want = expectedFrame(pairOf(Kind::RGB8bf, Scan::Progressive, 32), pic, 0, 1);

  enum Change { None, Width, Height, RowBytes, NullBase, NullWord, NullBit, NullFrame, NullLine, BaseOff, RowOff,
                WordCellOff, BitCellOff, BadSignature, TenBitCode, Yuvu, TwinWithoutSSE };
  struct Case {
    Change change;
    int32_t result;
    int wordAdvance;  // of *wordOffset when nothing was decoded
  };
  const Case cases[] = {
      {None, 0, 0},           {Width, 8, 5},         {Height, 9, 5},          {RowBytes, 10, 5},
      {NullBase, 11, 5},      {NullWord, 12, 0},     {NullBit, 13, 0},        {NullFrame, 14, 0},
      {NullLine, 15, 5},      {BaseOff, 16, 0},      {RowOff, 17, 0},         {WordCellOff, 18, 0},
      {BitCellOff, 19, 0},    {BadSignature, 7, 5},  {TenBitCode, 7, 0},      {Yuvu, 7, 5},
      {TwinWithoutSSE, 7, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.change));
    std::vector<uint8_t> frame = good.bytes;
    frame.resize(20 + readableSpanBytes(Kind::RGB8bf, w, h));
    if (c.change == BadSignature) frame[12] ^= 1;
    if (c.change == TenBitCode) std::memcpy(frame.data() + 16, "RGBX", 4);
    std::vector<uint8_t> dest(size_t(4 * w + 8) * h + 8, 0xEE), line(VarnoRGBA8bfImageBufferSize(0, w));
    alignas(4) uint8_t cells[16] = {};
    auto* word = reinterpret_cast<int32_t*>(cells + (c.change == WordCellOff ? 1 : 0));
    auto* bit = reinterpret_cast<uint32_t*>(cells + (c.change == BitCellOff ? 10 : 8));
    const int32_t rowBytes = c.change == RowBytes ? 4 * w - 1 : c.change == RowOff ? 4 * w + 2 : 4 * w;
    uint8_t* base = dest.data() + (c.change == BaseOff ? 1 : 0);
    const int32_t r = VarnoRGBA8bfDecode(
        c.change == Yuvu ? kVarnoPixelyuvu : 32, c.change == Width ? 0 : w, c.change == Height ? 0 : h,
        rowBytes, c.change == NullBase ? nullptr : base, 0, c.change == NullWord ? nullptr : word,
        c.change == NullBit ? nullptr : bit, c.change == NullFrame ? nullptr : frame.data(),
        c.change == TwinWithoutSSE ? 1 : 0, c.change == NullLine ? nullptr : line.data());
    if (c.change == TwinWithoutSSE && !kVectorTwinsBuilt) continue;
    EXPECT_EQ(r, c.result);
    int32_t wordAfter;
    uint32_t bitAfter;
    std::memcpy(&wordAfter, word, 4);
    std::memcpy(&bitAfter, bit, 4);
    if (c.result == 0 || c.result >= 16) {
      // Warnings come after a complete decode.
      std::vector<uint8_t> rows(size_t(4 * w * h));
      for (int y = 0; y < h; ++y) std::memcpy(rows.data() + 4 * w * y, base + y * rowBytes, size_t(4 * w));
      EXPECT_EQ(rows, want);
      EXPECT_EQ(uint64_t(wordAfter) * 32 + bitAfter, good.bitsEnd);
    } else {
      EXPECT_EQ(std::count(dest.begin(), dest.end(), 0xEE), ptrdiff_t(dest.size())) << "nothing written";
      EXPECT_EQ(wordAfter, c.wordAdvance);
    }
  }
}

TEST(RGB8Sizes, LineBufferAndReadBound) {
  EXPECT_EQ(VarnoRGBA8bfImageBufferSize(0, 100), 412u);
  EXPECT_EQ(VarnoRGBA8bfImageBufferSize(1, 100), 412u);
  EXPECT_EQ(VarnoRGBA8bfImageBufferSize(2, 100), 412u);
  EXPECT_EQ(VarnoRGBA8bfImageBufferSize(0, 1920), 7692u);
  EXPECT_EQ(VarnoRGBA8bfImageBufferSize(1, 1), 16u);
  EXPECT_EQ(VarnoRGBA8bfImageBufferSize(0, 0), 12u);
  EXPECT_EQ(VarnoRGBA8bfImageBufferSize(1, -3), 0u);  // 4 x width + 12 modulo 2^32
  EXPECT_EQ(VarnoRGBA8bfImageBufferSize(0, (1 << 30) - 2), 4u);
  EXPECT_EQ(RGB8bfMaxFrameBytes(1, 1), 14u);
  EXPECT_EQ(RGBA8bfMaxFrameBytes(1, 1), 17u);
  EXPECT_EQ(RGB8bfMaxFrameBytes(1920, 1080), 6232459u);
  EXPECT_EQ(RGBA8bfMaxFrameBytes(1920, 1080), 8309899u);
  EXPECT_EQ(RGB8bfMaxFrameBytes(65536, 65536), 401412u);
  EXPECT_EQ(RGBA8bfMaxFrameBytes(65536, 65536), 532484u);
  EXPECT_EQ(RGB8bfMaxFrameBytes(0, 9), 0u);
  EXPECT_EQ(RGBA8bfMaxFrameBytes(9, 0), 0u);
  EXPECT_EQ(RGB8bfMaxFrameBytes(1, 0xFFFFFFF9u), 3u * 0xFFFFFFF9u + 6 + 0 + 4);  // h + 7 wraps to 0
}

}  // namespace
}  // namespace varno
