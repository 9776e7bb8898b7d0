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

// Every code's wide entries (length | symbol << 6), each built once; the
// pair entries and the two wide arrays below are read from them.
template <int I>
constexpr void packWide(std::array<uint16_t, kWideTableCount * kWideEntries>& all) {
  constexpr CodeSetId set = CodeSetId(I / 2);
  constexpr bool primary = I % 2 == 0;
  constexpr int at = wideTableIndex(set, primary);
  constexpr auto e = wideEntries(set, primary);
  for (uint32_t k = 0; k < kWideEntries; ++k) all[at * kWideEntries + k] = e[k];
}

constexpr std::array<uint16_t, kWideTableCount * kWideEntries> kWideEntriesAll =
    []<size_t... I>(std::index_sequence<I...>) {
      std::array<uint16_t, kWideTableCount * kWideEntries> all{};
      (packWide<int(I)>(all), ...);
      return all;
    }(std::make_index_sequence<2 * kCodeSetCount>{});

constexpr uint32_t wideEntry(CodeSetId set, bool primary, uint32_t i) {
  return kWideEntriesAll[size_t(wideTableIndex(set, primary)) * kWideEntries + i];
}

// Pair entries (total length | first symbol << 8 | second symbol << 16):
// the first codeword from the index, the second from the bits after it,
// both within the index bits.
constexpr std::array<uint32_t, kPairTableCount * kPairEntries> kPairEntriesAll = [] {
  static_assert(kPairBits <= kWideBits);
  constexpr uint32_t kMask = kPairEntries - 1;
  std::array<uint32_t, kPairTableCount * kPairEntries> out{};
  for (int t = 0; t < kPairTableCount; ++t) {
    const CodePair& p = kCodePairs[t];
    if (codeSetSpec(p.set).bits != 8) throw "pair symbols are 8 bits";
    for (uint32_t i = 0; i < kPairEntries; ++i) {
      const uint32_t e1 = wideEntry(p.set, p.firstPrimary, i << (kWideBits - kPairBits));
      const uint32_t l1 = e1 & 63;
      if (!e1 || l1 >= kPairBits) continue;
      const uint32_t e2 = wideEntry(p.set, p.secondPrimary, ((i << l1) & kMask) << (kWideBits - kPairBits));
      const uint32_t l2 = e2 & 63;
      if (!e2 || l1 + l2 > kPairBits) continue;
      out[size_t(t) * kPairEntries + i] = (l1 + l2) | (e1 >> 6) << 8 | (e2 >> 6) << 16;
    }
  }
  return out;
}();

// One field of every entry, as an array of its own.
template <class T, size_t N, class Entry, class Field>
constexpr std::array<T, N> fieldOf(const std::array<Entry, N>& entries, Field field) {
  std::array<T, N> out{};
  for (size_t k = 0; k < N; ++k) out[k] = T(field(entries[k]));
  return out;
}

}  // namespace

// Declared extern in the header, so the constants keep external linkage.
alignas(64) constexpr std::array<uint8_t, kWideTableCount * kWideEntries> kWideLengths =
    fieldOf<uint8_t>(kWideEntriesAll, [](uint32_t e) { return e & 63; });

alignas(64) constexpr std::array<uint16_t, kWideTableCount * kWideEntries> kWideSymbols =
    fieldOf<uint16_t>(kWideEntriesAll, [](uint32_t e) { return e >> 6; });

// Per table its lengths, then its symbols (kPairTableBytes).
alignas(64) constexpr std::array<uint8_t, kPairTableCount * kPairTableBytes> kPairTables = [] {
  std::array<uint8_t, kPairTableCount * kPairTableBytes> all{};
  for (size_t t = 0; t < size_t(kPairTableCount); ++t)
    for (size_t i = 0; i < kPairEntries; ++i) {
      const uint32_t e = kPairEntriesAll[t * kPairEntries + i];
      uint8_t* table = all.data() + t * kPairTableBytes;
      table[i] = uint8_t(e & 63);
      table[kPairEntries + 2 * i] = uint8_t(e >> 8);
      table[kPairEntries + 2 * i + 1] = uint8_t(e >> 16);
    }
  return all;
}();

}  // namespace varno
