// The entropy stage of coded rows: the codeword symbols of whole units, read
// from the bitstream into a small buffer ahead of the reconstruction that
// turns them into samples.
//
// Several codewords per look-up. For each code set and unit pattern (which
// code each sample of a unit takes) a table per class of position in the
// pattern, indexed by the next kMultiBits stream bits, holds as many whole
// codewords as fit in those bits, at most three, taking the codes in the
// pattern's order:
//   length byte  = their total length | the class of the position after
//                  them << 6; 0 where the first codeword is longer than
//                  kMultiBits (it takes the two-level step alone);
//   symbol word  = s1 | s2 << 8 | s3 << 16 | count << 24 (8-bit sets;
//                  10-bit sets one codeword per entry: s1 | 1 << 24).
// The look-ups form a serial chain (each waits for the length before it), so
// the length is a byte read at [base + index], the quickest dependent load;
// the symbols are read beside it and stored as one word, the buffer pointer
// stepping by the count. The tables are built from the same code lists as
// decode/fast_codes.h and decode every window exactly as they do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "decode/bit_reader.h"
#include "decode/code_tables.h"
#include "decode/formats.h"
#include "decode/stream_rules.h"

namespace varno {

inline constexpr int kMultiBits = 12;
inline constexpr uint32_t kMultiEntries = 1u << kMultiBits;
// Classes of position of a unit pattern: the distinct rotations of its codes
// (at most four for every kind, so the class fits the length byte's top bits).
inline constexpr int kMaxClasses = 4;

// The classes of position of kind k's pattern.
constexpr int patternClasses(Kind k) {
  const StreamRules r = streamRules(k);
  const int n = r.samples;
  uint32_t seen[6] = {};
  int classes = 0;
  for (int s = 0; s < n; ++s) {
    uint32_t rot = 0;
    for (int j = 0; j < n; ++j) rot |= uint32_t(r.s[(s + j) % n].primary) << j;
    int c = 0;
    while (c < classes && seen[c] != rot) ++c;
    if (c == classes) seen[classes++] = rot;
  }
  return classes;
}

// Class c's length bytes lie at lengths + c * kMultiClassBytes, and the
// symbol word of index i kMultiSymbolsAt + 4 * i bytes from its class's
// base: a look-up finds both from the class base alone, with no base of the
// symbol words kept in a register.
// The classes lie 20 KB apart, not a power of two: at 32 KB each class would
// fall on the same sets of a 32 KB level-1 cache as the others.
inline constexpr size_t kMultiSymbolsAt = kMultiEntries;
inline constexpr size_t kMultiClassBytes = 5 * kMultiEntries;
static_assert(kMultiSymbolsAt + 4 * kMultiEntries <= kMultiClassBytes);
// Class c's table from the first one's base; the symbol word of index i of
// the class table at lb.
template <class B>
constexpr B* multiClass(B* first, uint32_t c) {
  return first + size_t(c) * kMultiClassBytes;
}
template <class B>
constexpr B* multiSymbols(B* lb, size_t i) {
  return lb + kMultiSymbolsAt + 4 * i;
}

struct MultiTable {
  const uint8_t* lengths;   // class c's length bytes at [c * kMultiClassBytes], its symbol words after them
  const uint16_t* table;    // the set's two-level table
  CodeSetId set;
  uint8_t samples;          // per unit
  uint8_t classOf[6];       // class of the position of sample s
  uint8_t sampleOf[kMaxClasses];  // a sample whose position has class c
  // Per class c, for a first codeword longer than kMultiBits: the table half
  // of its code, and the class of the position after it.
  uint8_t halfOf[kMaxClasses];
  uint8_t nextOf[kMaxClasses];
  uint32_t primary;         // bit s: sample s takes the primary code
};

// The table of (kind, scan), built on first use (thread-safe).
const MultiTable& multiTable(Kind k, Scan s);

// The look-up chain of one table: blocks of a refill and three look-ups, on
// a reader and the caller's table of the next class and buffer position.
// Unchecked: the caller has made sure no refill needs to test the reader's
// bound (BitReader::loadsWithin(runReadBytes(...))); otherwise each does.
template <class T, int Classes>
struct LookUpChain {
  const MultiTable& t;
  // Class 1's table (class 0's lies a fixed distance before it): the one
  // base the look-ups keep.
  const uint8_t* second;

  explicit LookUpChain(const MultiTable& table) : t(table), second(multiClass(table.lengths, 1)) {}

  const uint8_t* first() const { return second - kMultiClassBytes; }
  const uint8_t* classTable(uint32_t c) const { return multiClass(first(), c); }
  uint32_t classOf(const uint8_t* lb) const { return uint32_t(size_t(lb - first()) / kMultiClassBytes); }

  // The look-ups skip tagged (BitReader::skipTagged): a block leaves the
  // reader so, the next block's refill clears it, and whoever takes the
  // reader after the chain calls untag().
  // OneBase (two classes): class 0's table is formed from class 1's at each
  // look-up, an instruction more, so that a loop short of registers keeps
  // one base, not two.
  template <bool Unchecked, bool OneBase = false>
  [[gnu::always_inline]] void block(BitReader& r, const uint8_t*& lb, T*& out) const {
    // The first look-up indexes the register as it was before the refill,
    // which holds at least 20 bits (each look-up takes at most kMultiBits
    // of the 56 or more a refill leaves; a long codeword leaves the
    // register refilled).
    const uint64_t w0 = r.window64();
    refill<Unchecked>(r);
    look<Unchecked, OneBase>(r, lb, out, w0);
    look<Unchecked, OneBase>(r, lb, out, r.window64());
    look<Unchecked, OneBase>(r, lb, out, r.window64());
  }

 private:
  template <bool Unchecked>
  [[gnu::always_inline]] static void refill(BitReader& r) {
    r.untag();
    r.template settle<Unchecked>();
  }

  // One look-up; w's top 16 bits are stream bits.
  template <bool Unchecked, bool OneBase>
  [[gnu::always_inline]] void look(BitReader& r, const uint8_t*& lb, T*& out, uint64_t w) const {
    const size_t i = size_t(w >> (64 - kMultiBits));
    const uint8_t* l = lb;
    uint32_t e;
#if defined(__x86_64__)
    // The length by [base + index], the quickest dependent load (the
    // compiler would add the two first, to share the sum with the symbol
    // word's address, a cycle more on the chain). A base in rbp or r13 is
    // encoded with a displacement of 0, which costs the load a cycle too:
    // such a register goes in as the index.
    asm(".ifc %[l],%%rbp\n\tmovzbl (%[i], %[l]), %[e]\n"
        ".else\n.ifc %[l],%%r13\n\tmovzbl (%[i], %[l]), %[e]\n"
        ".else\n\tmovzbl (%[l], %[i]), %[e]\n.endif\n.endif"
        : [e] "=r"(e)
        : [l] "r"(l), [i] "r"(i));
#else
    e = l[i];
#endif
    if (__builtin_expect(e == 0, 0)) {
      // A first codeword longer than the index: alone, by the set's
      // two-level table (its first level only names the sub-table), then a
      // refill.
      const uint32_t c = Classes == 1 ? 0 : Classes == 2 ? uint32_t(l != first()) : classOf(l);
      const uint16_t* entry = t.table + 4 * size_t(w >> 56) + 2 * size_t(t.halfOf[c]);
      const uint32_t x = t.table[1024 + 256 * (size_t(entry[0]) - 9) + (size_t(w >> 48) & 255)];
      r.skip(x >> 8);
      *out++ = T(entry[1] + (x & 255));
      lb = Classes == 2 ? (t.nextOf[c] ? second : first()) : classTable(t.nextOf[c]);
      refill<Unchecked>(r);
      return;
    }
    uint32_t s;
    std::memcpy(&s, multiSymbols(l, i), 4);
    r.skipTagged(e);
    if constexpr (sizeof(T) == 1) {
      std::memcpy(out, &s, 4);
      out += s >> 24;
    } else {
      *out++ = T(s);
    }
    if constexpr (Classes == 1) {
    } else if constexpr (Classes == 2) {
      // The class by a flag test and a conditional move: a shorter step of
      // the chain than the general form's shift and add.
      const uint8_t* next;
#if defined(__x86_64__)
      if constexpr (OneBase) {
        asm("lea %c[back](%[second]), %[next]\n\ttest $64, %b[e]\n\tcmovnz %[second], %[next]"
            : [next] "=&r"(next)
            : [e] "r"(e), [second] "r"(second), [back] "i"(-ptrdiff_t(kMultiClassBytes))
            : "cc");
      } else {
        next = first();
        asm("test $64, %b[e]\n\tcmovnz %[second], %[next]"
            : [next] "+r"(next)
            : [e] "r"(e), [second] "r"(second)
            : "cc");
      }
#else
      next = e & 64 ? second : first();
#endif
      lb = next;
    } else {
      lb = classTable(e >> 6);
    }
  }
};

// One codeword of the given code from the top of a window whose top 16 bits
// are stream bits, as the two-level table decodes it.
[[gnu::visibility("hidden")]] Residual decodeCodeword(CodeSetId set, bool primary, uint64_t window);

// A run not decoded exactly ends up to kSymbolOvershoot symbols past its
// end; the word the last look-up stores reaches kSymbolSlack past it.
inline constexpr uint32_t kSymbolOvershoot = 8;
inline constexpr uint32_t kSymbolSlack = kSymbolOvershoot + 4;

// The bytes past the read position that reading `symbols` more (and a
// run's overshoot) may load: no codeword is longer than 16 bits, and a
// refill loads 8 bytes. Where BitReader::loadsWithin holds for it, no
// refill of those symbols needs to test the bound.
constexpr uint64_t runReadBytes(uint64_t symbols) { return 2 * (symbols + kSymbolOvershoot) + 8; }

// decodeSymbols into a run's buffer through a copy of the reader (the call
// takes its address), so the caller's own reader never leaves registers.
// Gives how many symbols it read past `end`.
template <int Classes>
[[gnu::always_inline]] inline size_t readRun(BitReader& br, const MultiTable& t, uint8_t* out, uint8_t* end,
                                             bool exact, uint32_t& cls) {
  BitReader r = br;
  uint8_t* const got = decodeSymbols<uint8_t, Classes>(r, t, out, end, exact, cls);
  br = r;
  return size_t(got - end);
}

// Look-ups pumped beside a reconstruction: blocks of them per group of
// kPumpSymbols symbols rebuilt, 2 to kMaxPump, as many as the row before
// needed (the benchmark's natural frame 2, its noisy one 3-4, random samples
// 4 and more). A block reads at most 9 symbols, so 2 always keep up.
inline constexpr int kMaxPump = 4;
inline constexpr uint32_t kPumpSymbols = 16;
inline constexpr uint32_t kPumpSample = 16;  // blocks counted before the pump follows them
struct Pumped {
  uint32_t blocks = 0, symbols = 0;  // the pumped blocks, and the symbols they read
};
// The pump after a row whose pumped blocks were n (unchanged until enough
// blocks were counted).
constexpr int nextPump(int pump, const Pumped& n) {
  if (n.blocks < kPumpSample) return pump;
  const uint64_t need = (2 * uint64_t(kPumpSymbols) * n.blocks + n.symbols) / (2 * uint64_t(n.symbols));
  return int(need < 2 ? 2 : need > kMaxPump ? kMaxPump : need);
}
// run.template operator()<Pump, Unchecked>() for a row that reads `symbols`
// more: with the given pump where its worst case loads within the frame's
// bound (no refill tested), else with the one tested form, kMaxPump (the
// few rows near the bound, for compile time).
template <class Run>
[[gnu::always_inline]] inline auto pumpedRun(const BitReader& br, uint64_t symbols, int pump, Run&& run) {
  static_assert(kMaxPump == 4);
  if (!br.loadsWithin(runReadBytes(symbols))) return run.template operator()<kMaxPump, false>();
  if (pump == 2) return run.template operator()<2, true>();
  if (pump == 3) return run.template operator()<3, true>();
  return run.template operator()<4, true>();
}

// Decodes symbols into the buffer from `out` on, `cls` the class of the
// position of *out (updated). Exact: up to `end`, which lies at a unit's
// start, the last symbols each with its own position's code, so the reader
// stops exactly after the codeword of *(end - 1). Otherwise by whole
// look-ups until `end` is reached: up to kSymbolOvershoot symbols more,
// which the caller keeps for the next run. Gives where the symbols end.
//
// One function per symbol type and class count for every routine: the
// look-up chain keeps its few values in registers of its own, apart from
// the reconstruction's.
template <class T, int Classes>
[[gnu::visibility("hidden")]] T* decodeSymbols(BitReader& br, const MultiTable& t, T* out, T* end, bool exact,
                                              uint32_t& cls);

}  // namespace varno
