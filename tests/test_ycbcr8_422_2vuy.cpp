// The first routines end to end: YCbCr8bv422, progressive and interlaced,
// into '2vuy', through the exported entries and the length-taking entry.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <random>

#include "decode/dispatch.h"
#include "decode/sizes.h"
#include "support/frame_encoder.h"
#include "varno/varno.h"

namespace varno {
namespace {

using test::EncodedFrame;
using test::encodeRows;
using test::FrameSamples;
using test::RowCoding;
using test::RowValues;

constexpr Kind kKind = Kind::YCbCr8bv422;
constexpr uint8_t kUntouched = 0xEE;

struct Call {
  Scan scan = Scan::Progressive;
  int width = 2, height = 1;
  int32_t rowBytes = 0;       // 0: the stored row size
  size_t baseMisalign = 0;
  bool familyEntry = false;   // VarnoYCbCrA8bv4224Decode instead of VarnoAnyDecode
  bool nullLineBuffer = false;
  uint32_t flags = 0;
  uint32_t dest = kVarnoPixel2vuy;
};

struct Result {
  int32_t result;
  int32_t wordOffset;
  uint32_t bitOffset;
  std::vector<uint8_t> rows;  // each destination row's stored bytes, in picture order
  bool paddingUntouched = true;
};

int32_t storedRow(int width) { return 4 * ((width + 1) / 2); }

// Decodes through an exported entry; the frame is given the readable span
// those entries rely on.
Result decode(const EncodedFrame& f, const Call& c) {
  const int32_t row = storedRow(c.width);
  const int32_t step = c.rowBytes ? std::abs(c.rowBytes) : row;
  const int32_t rowBytes = c.rowBytes < 0 ? -step : step;
  std::vector<uint8_t> frame = f.bytes;
  frame.resize(std::max<size_t>(frame.size(), 20 + readableSpanBytes(kKind, c.width, c.height)), 0);
  std::vector<uint8_t> dest(size_t(step) * c.height + 16, kUntouched);
  std::vector<uint8_t> line(lineBufferBytes(kKind, c.width));
  uint8_t* base = dest.data() + c.baseMisalign;
  int32_t word = 0;
  uint32_t bit = 0;
  auto entry = c.familyEntry ? VarnoYCbCrA8bv4224Decode : VarnoAnyDecode;
  Result r;
  r.result = entry(c.dest, c.width, c.height, rowBytes, base, 0, &word, &bit, frame.data(), c.flags,
                   c.nullLineBuffer ? nullptr : line.data());
  r.wordOffset = word;
  r.bitOffset = bit;
  for (int y = 0; y < c.height; ++y) {
    const uint8_t* p = base + size_t(rowBytes < 0 ? c.height - 1 - y : y) * step;
    r.rows.insert(r.rows.end(), p, p + row);
    for (int i = row; i < step; ++i) r.paddingUntouched &= p[i] == kUntouched;
  }
  return r;
}

std::vector<uint8_t> as2vuy(const FrameSamples& s) {
  std::vector<uint8_t> out;
  for (int y = 0; y < s.height; ++y)
    for (int u = 0; u < s.units(); ++u)
      for (int i : {1, 0, 3, 2}) out.push_back(uint8_t(s.at(y, u, i)));  // Cb Y0 Cr Y1
  return out;
}

EncodedFrame codedRow(Scan scan, std::vector<uint16_t> residuals) {
  return encodeRows(kKind, scan, {RowValues{RowCoding::Coded, std::move(residuals)}});
}

TEST(YCbCr8bv422To2vuy, WorkedPairAndItsReadPosition) {
  // Residuals 1, 0, 255, 1: codewords 001, 0, 111, 10 in progressive coding.
  const Result p = decode(codedRow(Scan::Progressive, {1, 0, 255, 1}), {});
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.rows, (std::vector<uint8_t>{128, 126, 129, 125}));
  EXPECT_EQ(p.wordOffset, 5);
  EXPECT_EQ(p.bitOffset, 10u);
  // Interlaced: the secondary codeword of 1 is 100, one bit longer.
  const Result i = decode(codedRow(Scan::Interlaced, {1, 0, 255, 1}), {Scan::Interlaced});
  EXPECT_EQ(i.result, 0);
  EXPECT_EQ(i.rows, p.rows);
  EXPECT_EQ(i.bitOffset, 11u);
}

TEST(YCbCr8bv422To2vuy, OddWidthStoresTheWholeLastPair) {
  const Result one = decode(codedRow(Scan::Progressive, {0, 0, 0, 0}), {Scan::Progressive, 1, 1});
  EXPECT_EQ(one.result, 0);
  EXPECT_EQ(one.rows, (std::vector<uint8_t>{128, 125, 128, 125}));
  EXPECT_EQ(one.bitOffset, 9u);

  const EncodedFrame rawPair = encodeRows(kKind, Scan::Interlaced, {RowValues{RowCoding::Raw, {16, 100, 235, 200}}});
  EXPECT_EQ(decode(rawPair, {Scan::Interlaced, 1, 1}).rows, (std::vector<uint8_t>{100, 16, 200, 235}));
}

// Random pictures, both scans, raw and coded rows, top-down and bottom-up,
// row padding left alone, through both entries and every header form.
TEST(YCbCr8bv422To2vuy, RoundTrips) {
  std::mt19937 rng(5);
  const uint32_t altCodes[2][2] = {{0x42595259, 0x52594259}, {0x42595279, 0x52794259}};
  for (Scan scan : {Scan::Progressive, Scan::Interlaced})
    for (int trial = 0; trial < 40; ++trial) {
      const int width = 1 + int(rng() % 90), height = 1 + int(rng() % 40);
      const FrameSamples pic = trial % 2 ? test::naturalSamples(kKind, width, height, rng())
                                         : test::randomSamples(kKind, width, height, rng);
      test::FrameLayout layout;
      layout.scan = scan;
      for (int y = 0; y < height; ++y) layout.rows.push_back(rng() % 4 ? RowCoding::Coded : RowCoding::Raw);
      layout.header.zaviWord = trial % 3 == 1;
      layout.header.byte8AD = trial % 5 == 2;
      if (trial % 4 == 3) layout.header.storedCode = altCodes[int(scan)][trial % 8 == 3];
      const EncodedFrame f = test::encodeFrame(pic, layout);
      Call c{scan, width, height};
      c.rowBytes = (trial % 3 ? 1 : -1) * (storedRow(width) + 4 * int(rng() % 3));
      c.familyEntry = trial % 2;
      // The vector twin wherever the vector rule makes it due.
      if (trial % 3 == 0) {
        c.flags = DecodeFlagVector | DecodeFlagSSE;
        c.rowBytes = (c.rowBytes < 0 ? -1 : 1) * ((std::abs(c.rowBytes) + 15) & ~15);
      }
      const Result r = decode(f, c);
      ASSERT_EQ(r.result, 0) << width << "x" << height;
      EXPECT_EQ(r.rows, as2vuy(pic)) << width << "x" << height;
      EXPECT_TRUE(r.paddingUntouched);
      EXPECT_EQ(uint64_t(r.wordOffset) * 32 + r.bitOffset, f.bitsEnd);
    }
}

TEST(YCbCr8bv422To2vuy, WarningsComeAfterACompleteDecode) {
  std::mt19937 rng(3);
  const FrameSamples pic = test::randomSamples(kKind, 9, 4, rng);
  const EncodedFrame f = test::encodeFrame(pic, {});
  Call c{Scan::Progressive, 9, 4};
  c.baseMisalign = 2;
  const Result r = decode(f, c);
  EXPECT_EQ(r.result, DecodeErrBaseAddrAlign);
  EXPECT_EQ(r.rows, as2vuy(pic));

  // A misaligned bitOffset cell: the entries hand it on, the check warns.
  std::vector<uint8_t> frame = f.bytes;
  frame.resize(20 + readableSpanBytes(kKind, 9, 4), 0);
  std::vector<uint8_t> dest(storedRow(9) * 4), line(lineBufferBytes(kKind, 9));
  alignas(4) uint8_t cells[12] = {};
  auto* word = reinterpret_cast<int32_t*>(cells);
  uint32_t* bit = reinterpret_cast<uint32_t*>(cells + 5);
  std::memset(cells, 0, sizeof cells);
  EXPECT_EQ(VarnoAnyDecode(kVarnoPixel2vuy, 9, 4, storedRow(9), dest.data(), 0, word, bit, frame.data(), 0,
                           line.data()),
            DecodeErrBitOffsetAlign);
  EXPECT_EQ(dest, as2vuy(pic));
}

TEST(YCbCr8bv422To2vuy, FailedArgumentChecksTouchNothing) {
  const EncodedFrame f = codedRow(Scan::Progressive, {0, 0, 0, 0});
  Call c;
  c.nullLineBuffer = true;
  const Result r = decode(f, c);
  EXPECT_EQ(r.result, DecodeErrNullLineBuffer);
  EXPECT_EQ(r.wordOffset, 5);  // as the entry handed it on
  EXPECT_EQ(r.rows, std::vector<uint8_t>(4, kUntouched));
  c.rowBytes = 2;
  c.nullLineBuffer = false;
  EXPECT_EQ(decode(f, c).result, DecodeErrRowBytesTooSmall);
}

// Rows of 16-bit codewords run past the read bound: the decode stops after
// the row that passed it, and the rows below keep their contents.
TEST(YCbCr8bv422To2vuy, DamagedFrameStopsAfterTheRowPastTheBound) {
  const int width = 2, height = 12;
  const RowValues longest{RowCoding::Coded, {128, 128, 128, 128}};  // 16 bits each
  const EncodedFrame f = encodeRows(kKind, Scan::Progressive, std::vector<RowValues>(height, longest));
  const Result r = decode(f, {Scan::Progressive, width, height});
  EXPECT_EQ(r.result, DecodeErrInputOverrun);
  // MaxFrameBytes(2, 12) = 4 * 12 + 8 + 2 + 4 = 62; rows take 65 bits each.
  int failing = 0;
  for (int y = 1; y <= height && !failing; ++y)
    if ((160 + 65 * y) / 32 * 4 + 4 - 20 > 62) failing = y;
  ASSERT_GT(failing, 0);
  EXPECT_EQ(uint64_t(r.wordOffset) * 32 + r.bitOffset, 160u + 65 * failing);
  for (int y = failing; y < height; ++y)
    EXPECT_EQ(std::vector<uint8_t>(r.rows.begin() + 4 * y, r.rows.begin() + 4 * y + 4),
              std::vector<uint8_t>(4, kUntouched))
        << y;
}

// Through the length-taking entry: a frame cut at every byte, at the very
// end of an exactly sized heap buffer, is never read past and never decodes
// as complete when rows are missing.
TEST(YCbCr8bv422To2vuy, TruncatedFramesThroughTheLengthTakingEntry) {
  std::mt19937 rng(11);
  for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
    const int width = 7, height = 5;
    test::FrameLayout layout;
    layout.scan = scan;
    layout.rows = {RowCoding::Coded, RowCoding::Raw, RowCoding::Coded, RowCoding::Coded, RowCoding::Raw};
    const EncodedFrame f = test::encodeFrame(test::randomSamples(kKind, width, height, rng), layout);
    std::vector<uint8_t> dest(storedRow(width) * height), line(lineBufferBytes(kKind, width));
    for (size_t n = 0; n <= f.bytes.size(); ++n) {
      std::unique_ptr<uint8_t[]> cut(new uint8_t[n]);
      std::memcpy(cut.get(), f.bytes.data(), n);
      int32_t word = 0;
      uint32_t bit = 0;
      const int32_t r = runEntry(Entry::Any, EntryCall{kVarnoPixel2vuy, width, height, storedRow(width),
                                                       dest.data(), 0, &word, &bit, cut.get(), n, 0,
                                                       line.data()});
      if (n < 20) EXPECT_EQ(r, DecodeErrUnsupported) << n;
      else if (8 * n < f.bitsEnd) EXPECT_EQ(r, DecodeErrInputOverrun) << n;
      else EXPECT_EQ(r, 0) << n;
    }
  }
}

// Result 2 needs a destination span that wraps the address space: bottom-up
// rows 1 GiB apart below a base of 1 MiB. Only the first row is written.
TEST(YCbCr8bv422To2vuy, DestinationSpanThatWrapsGivesOutputRange) {
  const uintptr_t base = 0x100000, step = 0x40000000;
  const size_t page = 4096;
  void* m = mmap(reinterpret_cast<void*>(base + step), page, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (m == MAP_FAILED || m != reinterpret_cast<void*>(base + step)) {
    if (m != MAP_FAILED) munmap(m, page);
    GTEST_SKIP() << "the low address range is not available";
  }
  const EncodedFrame f = codedRow(Scan::Progressive, {0, 0, 0, 0});
  std::vector<uint8_t> frame = f.bytes;
  frame.resize(20 + readableSpanBytes(kKind, 2, 2), 0);
  std::vector<uint8_t> line(lineBufferBytes(kKind, 2));
  int32_t word = 0;
  uint32_t bit = 0;
  const int32_t r = VarnoAnyDecode(kVarnoPixel2vuy, 2, 2, -int32_t(step), reinterpret_cast<void*>(base), 0,
                                   &word, &bit, frame.data(), 0, line.data());
  EXPECT_EQ(r, DecodeErrOutputRange);
  EXPECT_EQ(std::memcmp(m, "\x80\x7d\x80\x7d", 4), 0);
  EXPECT_EQ(uint64_t(word) * 32 + bit, 160u + 9);
  munmap(m, page);
}

}  // namespace
}  // namespace varno
