// Look-ups that decode the residual codes with fewer dependent table reads
// than the two-level tables of decode/code_tables.h, built from the same
// length lists when the library is compiled. They resolve the codewords
// real pictures are made of; a rarer, longer codeword goes to the two-level
// step, so every 16-bit window decodes exactly as it does there.
//
// Wide tables, one per code: indexed by the next kWideBits stream bits, in
// two arrays;
//   length = the codeword's length when it has at most kWideBits bits, 0
//   for a longer one; symbols = its symbol.
// Pair tables, one per (code set, first code, second code) that some kind's
// units take in a row, for the 8-bit sets: indexed by the next kPairBits
// bits, in two arrays, one after the other;
//   length = the two codewords' total length when both lie within those
//   bits, 0 otherwise; symbols = first symbol, second symbol (0 where the
//   length is 0).
// The lengths are bytes of their own: the serial look-up chain waits on that
// read only, and a byte read at [base + index] with the base in a register
// is the quickest dependent load (a scaled index, or a table offset folded
// into the displacement, adds a cycle); the symbols are read beside it.
#pragma once

#include <array>
#include <cstdint>

#include "decode/code_tables.h"
#include "decode/formats.h"
#include "decode/stream_rules.h"

namespace varno {

inline constexpr int kWideBits = 12;
inline constexpr int kPairBits = 12;
inline constexpr uint32_t kWideEntries = 1u << kWideBits;
inline constexpr uint32_t kPairEntries = 1u << kPairBits;

// Two 10-bit codewords rarely fit the pair index together, so the 10-bit
// sets decode one codeword per look-up, from the wide table. The 8-bit sets
// decode two per look-up, and a pair that does not fit (common in noisy
// pictures) and a unit's odd last sample one codeword per wide look-up.
constexpr bool pairedSet(CodeSetId set) { return codeSetSpec(set).bits == 8; }

struct CodePair {
  CodeSetId set;
  bool firstPrimary;
  bool secondPrimary;
  constexpr bool operator==(const CodePair&) const = default;
};

namespace fast_detail {

// The code pairs the units of every kind and scan take: samples 0 and 1,
// 2 and 3, 4 and 5, as the row decoder pairs them.
template <class F>
constexpr void forEachUnitPair(F&& f) {
  for (int k = 0; k < kKindCount; ++k)
    for (Scan scan : {Scan::Progressive, Scan::Interlaced}) {
      const CodeSetId set = codeSetOf(Kind(k), scan);
      if (!pairedSet(set)) continue;
      const StreamRules r = streamRules(Kind(k));
      for (int s = 0; s + 1 < r.samples; s += 2) f(CodePair{set, r.s[s].primary, r.s[s + 1].primary});
    }
}

constexpr int pairCount() {
  std::array<CodePair, 64> seen{};
  int n = 0;
  forEachUnitPair([&](const CodePair& p) {
    for (int i = 0; i < n; ++i)
      if (seen[i] == p) return;
    seen[n++] = p;
  });
  return n;
}

}  // namespace fast_detail

inline constexpr int kPairTableCount = fast_detail::pairCount();

inline constexpr std::array<CodePair, kPairTableCount> kCodePairs = [] {
  std::array<CodePair, kPairTableCount> out{};
  int n = 0;
  fast_detail::forEachUnitPair([&](const CodePair& p) {
    for (int i = 0; i < n; ++i)
      if (out[i] == p) return;
    out[n++] = p;
  });
  return out;
}();

constexpr int pairTableIndex(const CodePair& p) {
  for (int i = 0; i < kPairTableCount; ++i)
    if (kCodePairs[i] == p) return i;
  return -1;
}

// Wide tables in set order, the primary code first.
constexpr int wideTableIndex(CodeSetId set, bool primary) { return 2 * int(set) + (primary ? 0 : 1); }
inline constexpr int kWideTableCount = 2 * kCodeSetCount;

[[gnu::visibility("hidden")]] extern const std::array<uint8_t, kWideTableCount * kWideEntries> kWideLengths;
[[gnu::visibility("hidden")]] extern const std::array<uint16_t, kWideTableCount * kWideEntries> kWideSymbols;
// A pair table's bytes: its lengths, then its symbols, so that one base
// register reaches both.
inline constexpr size_t kPairTableBytes = 3 * kPairEntries;
[[gnu::visibility("hidden")]] extern const std::array<uint8_t, kPairTableCount * kPairTableBytes> kPairTables;

struct WideTable {
  const uint8_t* lengths;
  const uint16_t* symbols;
};
inline WideTable wideTable(CodeSetId set, bool primary) {
  const size_t at = size_t(wideTableIndex(set, primary)) * kWideEntries;
  return {kWideLengths.data() + at, kWideSymbols.data() + at};
}

// A table's base pointer kept in a register of its own at the read, so the
// compiler does not fold the table's offset into the load's displacement.
// Here: formed where it is read rather than hoisted out of the loop and
// spilled, where a lea is cheaper than a reload and the register is wanted
// in between (the scalar unit loop: 4% fewer instructions; in a twin's
// group loop the compiler reloads it instead, which is slower).
template <bool Here = false, class T>
[[gnu::always_inline]] inline const T* inRegister(const T* p) {
  if constexpr (Here) asm volatile("" : "+r"(p));
  else asm("" : "+r"(p));
  return p;
}
inline const uint8_t* pairLengths(int index) { return kPairTables.data() + size_t(index) * kPairTableBytes; }
// The symbols of pair entry i at [2i] and [2i + 1]: pairLengths(index) + kPairEntries.
inline const uint8_t* pairSymbols(int index) { return pairLengths(index) + kPairEntries; }

// One codeword from the top of a window whose top 16 bits are stream bits:
// one read of the wide table, or the two-level step of half `Half` of the
// set's table t for a codeword longer than kWideBits.
template <int Half>
[[gnu::always_inline]] inline Residual decodeWide(const WideTable& wide, const uint16_t* t, uint64_t window) {
  const size_t i = size_t(window >> (64 - kWideBits));
  const uint32_t length = inRegister(wide.lengths)[i];
  if (length == 0) [[unlikely]] return decodeResidual<Half>(t, window);
  return {wide.symbols[i], length};
}

}  // namespace varno
