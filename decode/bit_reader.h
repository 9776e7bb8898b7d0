// The frame bitstream reader: 32-bit big-endian words, most significant bit
// first, so the stream is one big-endian bit sequence from the frame start.
#pragma once

#include <cstdint>
#include <cstring>

namespace varno {

// Reads the bytes [p, p + 8) as a big-endian value, taking bytes at or past
// `end` as zero and never loading them.
[[gnu::noinline, gnu::cold]] inline uint64_t loadBitsNearEnd(const uint8_t* p, const uint8_t* end) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t(p + i < end ? p[i] : 0) << (56 - 8 * i);
  return v;
}


// State: a 64-bit register whose top `count` bits are the next unread stream
// bits, and the next frame byte not yet taken into it. Refilling ORs the 8
// bytes from there in below the bits held, with no branch on the data: the
// stream bits it adds are the ones already held or the next ones, so the
// register always holds the true stream bits from the read position on.
//
// A look-up may index by the register as it was before a refill: the refill
// only changes bits below the `count` held, so decoders index by the old
// value and let the refill run beside the table load.
// The per-bit operations are forced inline: a translation unit that
// instantiates many routines otherwise exhausts the compiler's inlining
// budget and leaves them as calls in the inner loops.
class BitReader {
 public:
  // frame: the 4-aligned frame; startWord = wordOffset + floor(bitOffset / 32).
  // end: no byte at or past it is ever loaded; bits beyond read as zero.
  void begin(const uint8_t* frame, int64_t startWord, uint32_t bitPos, const uint8_t* end) {
    frame_ = frame;
    end_ = end;
    // The last address an 8-byte load may start at (none below 8).
    lastLoad_ = uintptr_t(end) >= 8 ? uintptr_t(end) - 8 : 0;
    next_ = frame + 4 * startWord;
    bits_ = 0;
    count_ = 0;
    settle();
    consume(bitPos & 31);
  }

  [[gnu::always_inline]] uint32_t window() const { return uint32_t(bits_ >> 32); }
  // The window with the bits behind it: after settle(), the top 56 bits are
  // stream bits; each skip(k) takes k of them.
  [[gnu::always_inline]] uint64_t window64() const { return bits_; }
  // The top k bits of the window, 1 <= k <= 32.
  [[gnu::always_inline]] uint32_t peek(uint32_t k) const { return uint32_t(bits_ >> (64 - k)); }

  // Consumes k bits, 0 <= k <= 32.
  [[gnu::always_inline]] void consume(uint32_t k) {
    skip(k);
    settle();
  }

  // skip + settle split consume: after settle() at least 56 bits are held,
  // and skip() calls may take them without a refill in between.
  [[gnu::always_inline]] void skip(uint32_t k) {
    bits_ <<= k;
    count_ -= k;
  }
  // A look-up chain's skip (decode/symbol_stream.h): takes e & 63 bits and
  // piles e's top bits up in the count above its low six, which untag()
  // clears, one instruction fewer a look-up. Until untag(), only skip(),
  // skipTagged() and window64() may be used.
  [[gnu::always_inline]] void skipTagged(uint32_t e) {
    bits_ <<= (e & 63);
    count_ -= e;
  }
  [[gnu::always_inline]] void untag() { count_ &= 63; }
  // Refills to 56..63 bits held; loads are bounded by `end`, not by the data.
  // Unchecked: the caller has made sure (loadsWithin) that this load starts
  // at or before the last one allowed.
  template <bool Unchecked = false>
  [[gnu::always_inline]] void settle() {
    uint64_t v;
    if (Unchecked || uintptr_t(next_) <= lastLoad_) [[likely]] {
      // The compiler cannot follow this bound (an address compare is one
      // instruction less than a length); the empty asm hides which object
      // the load reads, so no bounds warning is raised for small buffers.
      const uint8_t* p = next_;
      asm("" : "+r"(p));
      std::memcpy(&v, p, 8);
      v = __builtin_bswap64(v);
    } else {
      v = loadBitsNearEnd(next_, end_);
    }
    bits_ |= v >> count_;
    next_ += (63 - count_) >> 3;
    count_ |= 56;
  }
  // Whether every refill before `bytes` more are taken loads within the
  // frame's bound (so they need not be checked one by one).
  [[gnu::always_inline]] bool loadsWithin(uint64_t bytes) const {
    return uintptr_t(next_) <= lastLoad_ && lastLoad_ - uintptr_t(next_) >= bytes;
  }
  // Bits held beyond the read position (after settle(): 56 or more).
  [[gnu::always_inline]] uint32_t held() const { return count_; }

  // The position handed back: the word that holds the next unread bit and the
  // bits of it already consumed.
  int64_t wordIndex() const { return bitIndex() >> 5; }
  uint32_t bitPos() const { return uint32_t(bitIndex() & 31); }
  // Byte offset, from the frame, just past the word that holds the next unread bit.
  int64_t endOfCurrentWord() const { return 4 * wordIndex() + 4; }
  // Bit number of the next unread bit, counted from the frame.
  int64_t bitIndex() const { return 8 * (next_ - frame_) - count_; }
  const uint8_t* frame() const { return frame_; }
  const uint8_t* end() const { return end_; }

 private:
  uint64_t bits_ = 0;
  uint32_t count_ = 0;
  const uint8_t* next_ = nullptr;
  const uint8_t* frame_ = nullptr;
  const uint8_t* end_ = nullptr;
  uintptr_t lastLoad_ = 0;
};

}  // namespace varno
