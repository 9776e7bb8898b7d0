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

// Field 0 (the length) or 1 (the symbol) of every wide entry.
template <int I, int Field, class T>
constexpr void packWide(std::array<T, kWideTableCount * kWideEntries>& all) {
  constexpr CodeSetId set = CodeSetId(I / 2);
  constexpr bool primary = I % 2 == 0;
  constexpr int at = wideTableIndex(set, primary);
  constexpr auto e = wideEntries(set, primary);
  for (uint32_t k = 0; k < kWideEntries; ++k) all[at * kWideEntries + k] = T(Field ? e[k] >> 6 : e[k] & 63);
}

template <int I>
constexpr void packPair(std::array<uint32_t, kPairTableCount * kPairEntries>& all) {
  constexpr auto e = pairEntries(kCodePairs[I]);
  for (uint32_t k = 0; k < kPairEntries; ++k) all[I * kPairEntries + k] = e[k];
}

// Every pair entry, as one value (length | first symbol << 8 | second
// symbol << 16), split into the two arrays below.
constexpr std::array<uint32_t, kPairTableCount * kPairEntries> kPairEntriesAll =
    []<size_t... I>(std::index_sequence<I...>) {
      std::array<uint32_t, kPairTableCount * kPairEntries> all{};
      (packPair<int(I)>(all), ...);
      return all;
    }(std::make_index_sequence<kPairTableCount>{});

}  // namespace

// Declared extern in the header, so the constants keep external linkage.
alignas(64) constexpr std::array<uint8_t, kWideTableCount * kWideEntries> kWideLengths =
    []<size_t... I>(std::index_sequence<I...>) {
      std::array<uint8_t, kWideTableCount * kWideEntries> all{};
      (packWide<int(I), 0>(all), ...);
      return all;
    }(std::make_index_sequence<2 * kCodeSetCount>{});

alignas(64) constexpr std::array<uint16_t, kWideTableCount * kWideEntries> kWideSymbols =
    []<size_t... I>(std::index_sequence<I...>) {
      std::array<uint16_t, kWideTableCount * kWideEntries> all{};
      (packWide<int(I), 1>(all), ...);
      return all;
    }(std::make_index_sequence<2 * kCodeSetCount>{});

alignas(64) constexpr std::array<uint8_t, kPairTableCount * kPairEntries> kPairLengths = [] {
  std::array<uint8_t, kPairTableCount * kPairEntries> all{};
  for (size_t k = 0; k < all.size(); ++k) all[k] = uint8_t(kPairEntriesAll[k] & 63);
  return all;
}();

alignas(64) constexpr std::array<uint16_t, 2 * kPairTableCount * kPairEntries> kPairSymbols = [] {
  std::array<uint16_t, 2 * kPairTableCount * kPairEntries> all{};
  for (size_t k = 0; k < kPairEntriesAll.size(); ++k) {
    all[2 * k] = uint16_t((kPairEntriesAll[k] >> 8) & 255);
    all[2 * k + 1] = uint16_t(kPairEntriesAll[k] >> 16);
  }
  return all;
}();

}  // namespace varno
