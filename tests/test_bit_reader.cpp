// The bit reader: start position, window, crossing words, hand-back, and the
// read bound at the end of the frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "decode/bit_reader.h"

namespace varno {
namespace {

std::vector<uint8_t> counting(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(0x11 * (i + 1));
  return v;
}

uint32_t wordAt(const std::vector<uint8_t>& v, size_t k) {
  return uint32_t(v[4 * k]) << 24 | uint32_t(v[4 * k + 1]) << 16 | uint32_t(v[4 * k + 2]) << 8 | v[4 * k + 3];
}

TEST(BitReader, BitOffsetBeyondAWordCountsAsWords) {
  const std::vector<uint8_t> f = counting(32);
  BitReader br;
  // W = 3, B = 37: bit 5 of word 4.
  br.begin(f.data(), 3 + (37 >> 5), 37 & 31, f.data() + f.size());
  EXPECT_EQ(br.window(), wordAt(f, 4) << 5 | wordAt(f, 5) >> 27);
  EXPECT_EQ(br.bitIndex(), 4 * 32 + 5);
  br.consume(27);  // to the word boundary
  EXPECT_EQ(br.wordIndex(), 5);
  EXPECT_EQ(br.bitPos(), 0u);
  EXPECT_EQ(br.window(), wordAt(f, 5));
}

TEST(BitReader, ConsumingThirtyTwoBitsAdvancesOneWordAndKeepsTheBitIndex) {
  const std::vector<uint8_t> f = counting(24);
  BitReader br;
  br.begin(f.data(), 0, 7, f.data() + f.size());
  br.consume(32);
  EXPECT_EQ(br.wordIndex(), 1);
  EXPECT_EQ(br.bitIndex(), 32 + 7);
  EXPECT_EQ(br.window(), wordAt(f, 1) << 7 | wordAt(f, 2) >> 25);
  EXPECT_EQ(br.peek(1), wordAt(f, 1) >> 30 & 1);
}

TEST(BitReader, EndOfCurrentWordNamesTheWordOfTheNextBit) {
  const std::vector<uint8_t> f = counting(24);
  BitReader br;
  br.begin(f.data(), 1, 0, f.data() + f.size());
  EXPECT_EQ(br.endOfCurrentWord(), 8);
  br.consume(31);
  EXPECT_EQ(br.endOfCurrentWord(), 8);
  br.consume(1);
  EXPECT_EQ(br.endOfCurrentWord(), 12);
}

// Bytes at and past the end are never loaded (a heap buffer of exactly ten
// bytes shows any such load under AddressSanitizer) and read as zero.
TEST(BitReader, BytesPastTheEndReadAsZeroAndAreNeverLoaded) {
  const std::vector<uint8_t> src = counting(10);
  auto buf = std::make_unique<uint8_t[]>(10);
  std::copy(src.begin(), src.end(), buf.get());
  BitReader br;
  br.begin(buf.get(), 1, 0, buf.get() + 10);
  EXPECT_EQ(br.window(), wordAt(src, 1));
  br.consume(16);
  EXPECT_EQ(br.window(), (wordAt(src, 1) << 16) | 0x99AA);
  br.consume(16);
  EXPECT_EQ(br.window(), 0x99AA0000u);
  br.consume(32);
  br.consume(32);
  EXPECT_EQ(br.window(), 0u);
  EXPECT_EQ(br.bitIndex(), 32 + 16 + 16 + 64);
}

// The register is refilled 8 bytes at a time from wherever the read position
// stands: for every frame size near the load width, every start bit and
// steps of every size, the window is the stream (zero past the end) and the
// held bits never run short; a heap buffer of exactly the frame size shows
// any load past its end under AddressSanitizer.
TEST(BitReader, WindowFollowsTheStreamAcrossRefillsUpToTheEnd) {
  auto reference = [](const std::vector<uint8_t>& v, int64_t bit) {
    uint64_t w = 0;
    for (int i = 0; i < 64; ++i) {
      const int64_t b = bit + i, byte = b >> 3;
      const uint64_t one = byte < int64_t(v.size()) ? (v[size_t(byte)] >> (7 - (b & 7))) & 1 : 0;
      w |= one << (63 - i);
    }
    return w;
  };
  for (size_t size = 1; size <= 24; ++size) {
    const std::vector<uint8_t> src = counting(size);
    auto buf = std::make_unique<uint8_t[]>(size);
    std::copy(src.begin(), src.end(), buf.get());
    for (uint32_t start = 0; start < 32; ++start)
      for (uint32_t step = 1; step <= 32; step += 3) {
        BitReader br;
        br.begin(buf.get(), 0, start, buf.get() + size);
        for (int64_t bit = start; bit < 8 * int64_t(size) + 64; bit += step) {
          ASSERT_EQ(br.bitIndex(), bit);
          ASSERT_GE(br.held(), 56u);
          ASSERT_EQ(br.window64() >> 8, reference(src, bit) >> 8) << size << " " << start << " " << bit;
          br.consume(step);
        }
      }
  }
}

}  // namespace
}  // namespace varno
