// Look-ups that decode the residual codes with fewer dependent table reads
// than the two-level tables of decode/code_tables.h, built from the same
// length lists when the library is compiled. They resolve the codewords
// real pictures are made of; a rarer, longer codeword goes to the two-level
// step, so every 16-bit window decodes exactly as it does there.
//
// Wide table, one per code of the sets that are not paired: indexed by the
// next kWideBits stream bits;
//   entry = length | symbol << 6 for a codeword of at most kWideBits bits,
//   0 for a longer one.
// Pair table, one per (code set, first code, second code) that some kind's
// units take in a row, for the 8-bit sets: indexed by the next kPairBits
// bits;
//   entry = total length | first symbol << 8 | second symbol << 16 when both
//   codewords lie within those bits, 0 otherwise.
// The length sits in the low six bits of both, so an entry can shift the
// bit register as it stands.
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
// decode the rare pair that does not fit, and a unit's odd last sample, with
// the two-level step, whose first level holds most 8-bit codewords.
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

// Wide tables of the sets that are not paired, in set order, the primary
// code first; -1 for a paired set.
constexpr int wideTableIndex(CodeSetId set, bool primary) {
  int n = 0;
  for (int i = 0; i < int(set); ++i) n += !pairedSet(CodeSetId(i));
  return pairedSet(set) ? -1 : 2 * n + (primary ? 0 : 1);
}
inline constexpr int kWideTableCount = [] {
  int n = 0;
  for (int i = 0; i < kCodeSetCount; ++i) n += 2 * !pairedSet(CodeSetId(i));
  return n;
}();

[[gnu::visibility("hidden")]] extern const std::array<uint16_t, kWideTableCount * kWideEntries> kWideTables;
[[gnu::visibility("hidden")]] extern const std::array<uint32_t, kPairTableCount * kPairEntries> kPairTables;

inline const uint16_t* wideTable(CodeSetId set, bool primary) {
  return kWideTables.data() + size_t(wideTableIndex(set, primary)) * kWideEntries;
}
inline const uint32_t* pairTable(int index) { return kPairTables.data() + size_t(index) * kPairEntries; }

// One codeword from the top of a window whose top 16 bits are stream bits:
// one read of the wide table, or the two-level step of half `Half` of the
// set's table t for a codeword longer than kWideBits.
template <int Half>
[[gnu::always_inline]] inline Residual decodeWide(const uint16_t* wide, const uint16_t* t, uint64_t window) {
  const uint32_t e = wide[size_t(window >> (64 - kWideBits))];
  if (e == 0) [[unlikely]] return decodeResidual<Half>(t, window);
  return {e >> 6, e & 63};
}

}  // namespace varno
