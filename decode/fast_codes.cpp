// Builds the wide and pair tables of the residual codes from their
// code-length lists, as constants of the compiled library.
#include "decode/fast_codes.h"

#include <array>
#include <cstdint>
#include <utility>

namespace varno {
namespace {

// Wide entries of one code: every index that begins with a codeword of at
// most kWideBits bits holds it; the others stay 0. Codewords begin on
// boundaries of their own length, so each such codeword covers whole entries.
constexpr std::array<uint16_t, kWideEntries> wideEntries(CodeSetId set, bool primary) {
  const CodeLengths lens = codeLengths(set, primary);
  std::array<uint16_t, kWideEntries> out{};
  uint32_t start = 0;  // 16-bit start of the codeword of symbol s
  for (int s = 0; s < lens.count; ++s) {
    const uint32_t len = lens.length[s], step = 1u << (16 - len);
    if (len <= kWideBits)
      for (uint32_t i = start >> (16 - kWideBits); i < (start + step) >> (16 - kWideBits); ++i)
        out[i] = uint16_t(len | uint32_t(s) << 6);
    start += step;
  }
  if (start != 65536) throw "code is not complete";
  return out;
}

// Pair entries: the first codeword from the index, the second from the bits
// after it, both within the index bits.
constexpr std::array<uint32_t, kPairEntries> pairEntries(const CodePair& p) {
  static_assert(kPairBits <= kWideBits);
  if (codeSetSpec(p.set).bits != 8) throw "pair symbols are 8 bits";
  const auto first = wideEntries(p.set, p.firstPrimary);
  const auto second = wideEntries(p.set, p.secondPrimary);
  constexpr uint32_t kMask = kPairEntries - 1;
  std::array<uint32_t, kPairEntries> out{};
  for (uint32_t i = 0; i < kPairEntries; ++i) {
    const uint32_t e1 = first[i << (kWideBits - kPairBits)];
    const uint32_t l1 = e1 & 63;
    if (!e1 || l1 >= kPairBits) continue;
    const uint32_t e2 = second[((i << l1) & kMask) << (kWideBits - kPairBits)];
    const uint32_t l2 = e2 & 63;
    if (!e2 || l1 + l2 > kPairBits) continue;
    out[i] = (l1 + l2) | (e1 >> 6) << 8 | (e2 >> 6) << 16;
  }
  return out;
}

template <int I>
constexpr void packWide(std::array<uint16_t, kWideTableCount * kWideEntries>& all) {
  constexpr CodeSetId set = CodeSetId(I / 2);
  constexpr bool primary = I % 2 == 0;
  if constexpr (!pairedSet(set)) {
    constexpr int at = wideTableIndex(set, primary);
    constexpr auto e = wideEntries(set, primary);
    for (uint32_t k = 0; k < kWideEntries; ++k) all[at * kWideEntries + k] = e[k];
  }
}

template <int I>
constexpr void packPair(std::array<uint32_t, kPairTableCount * kPairEntries>& all) {
  constexpr auto e = pairEntries(kCodePairs[I]);
  for (uint32_t k = 0; k < kPairEntries; ++k) all[I * kPairEntries + k] = e[k];
}

}  // namespace

// Declared extern in the header, so the constants keep external linkage.
alignas(64) constexpr std::array<uint16_t, kWideTableCount * kWideEntries> kWideTables =
    []<size_t... I>(std::index_sequence<I...>) {
      std::array<uint16_t, kWideTableCount * kWideEntries> all{};
      (packWide<int(I)>(all), ...);
      return all;
    }(std::make_index_sequence<2 * kCodeSetCount>{});

alignas(64) constexpr std::array<uint32_t, kPairTableCount * kPairEntries> kPairTables =
    []<size_t... I>(std::index_sequence<I...>) {
      std::array<uint32_t, kPairTableCount * kPairEntries> all{};
      (packPair<int(I)>(all), ...);
      return all;
    }(std::make_index_sequence<kPairTableCount>{});

}  // namespace varno
