// The frame bitstream reader: 32-bit big-endian words, most significant bit
// first, always holding the word after the current one.
#pragma once

#include <cstdint>
#include <cstring>

namespace varno {

// Reads the bytes [p, p + 4) as a big-endian word, taking bytes at or past
// `end` as zero and never loading them.
[[gnu::noinline, gnu::cold]] inline uint32_t loadWordNearEnd(const uint8_t* p, const uint8_t* end) {
  uint32_t w = 0;
  for (int i = 0; i < 4; ++i) w |= uint32_t(p + i < end ? p[i] : 0) << (24 - 8 * i);
  return w;
}

[[gnu::always_inline]] inline uint32_t loadWord(const uint8_t* p, const uint8_t* end) {
  if (end - p >= 4) [[likely]] {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return __builtin_bswap32(w);
  }
  return loadWordNearEnd(p, end);
}

// The per-bit operations are forced inline: a translation unit that
// instantiates many routines otherwise exhausts the compiler's inlining
// budget and leaves them as calls in the inner loops.
//
// State: the word that holds the next unread bit (wordPtr), the bits of it
// already consumed (bitPos, 0..31), and the current word with the look-ahead
// word behind it, shifted left by bitPos, in one 64-bit register. Its top 32
// bits are the window; at least 33 bits of it are stream bits.
class BitReader {
 public:
  // frame: the 4-aligned frame; startWord = wordOffset + floor(bitOffset / 32).
  // end: no byte at or past it is ever loaded; bits beyond read as zero.
  void begin(const uint8_t* frame, int64_t startWord, uint32_t bitPos, const uint8_t* end) {
    frame_ = frame;
    end_ = end;
    wordPtr_ = frame + 4 * startWord;
    bitPos_ = bitPos;
    const uint64_t both = uint64_t(loadWord(wordPtr_, end)) << 32 | loadWord(wordPtr_ + 4, end);
    bits_ = both << bitPos;
  }

  uint32_t window() const { return uint32_t(bits_ >> 32); }
  // The window with the bits behind it; the top 33 bits are always valid.
  [[gnu::always_inline]] uint64_t window64() const { return bits_; }
  // The top k bits of the window, 1 <= k <= 32.
  [[gnu::always_inline]] uint32_t peek(uint32_t k) const { return uint32_t(bits_ >> (64 - k)); }

  // Consumes k bits, 1 <= k <= 32, crossing at most one word.
  [[gnu::always_inline]] void consume(uint32_t k) {
    skip(k);
    settle();
  }

  // skip + settle split consume so that two codewords can be taken from one
  // window: after skip() calls totalling at most 32 bits since the last
  // settle(), the top 16 bits are still stream bits only after the first
  // codeword (at most 16 bits); settle() then crosses at most one word.
  [[gnu::always_inline]] void skip(uint32_t k) {
    bits_ <<= k;
    bitPos_ += k;
  }
  [[gnu::always_inline]] void settle() {
    if (__builtin_expect(bitPos_ >= 32, 0)) {
      bitPos_ -= 32;
      wordPtr_ += 4;
      bits_ |= uint64_t(loadWord(wordPtr_ + 4, end_)) << bitPos_;
    }
  }

  // The position handed back: the word that holds the next unread bit and the
  // bits of it already consumed.
  int64_t wordIndex() const { return (wordPtr_ - frame_) / 4; }
  uint32_t bitPos() const { return bitPos_; }
  // Byte offset, from the frame, just past the word that holds the next unread bit.
  int64_t endOfCurrentWord() const { return (wordPtr_ - frame_) + 4; }
  // Bit number of the next unread bit, counted from the frame.
  int64_t bitIndex() const { return 8 * (wordPtr_ - frame_) + bitPos_; }
  const uint8_t* frame() const { return frame_; }
  const uint8_t* end() const { return end_; }

 private:
  uint64_t bits_ = 0;
  uint32_t bitPos_ = 0;
  const uint8_t* wordPtr_ = nullptr;
  const uint8_t* frame_ = nullptr;
  const uint8_t* end_ = nullptr;
};

}  // namespace varno
