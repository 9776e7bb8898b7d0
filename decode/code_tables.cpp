// Builds the lookup tables of the fourteen code sets from their code-length
// lists, as constants of the compiled library.
#include "decode/code_tables.h"

#include <array>
#include <cstdint>
#include <utility>

namespace varno {
namespace {

constexpr int kMaxSubTables = 32;

struct BuiltSet {
  std::array<uint16_t, 1024> first{};
  std::array<uint16_t, kMaxSubTables * 256> sub{};
  int subCount = 0;
};

// One set: first-level entries of both halves and the shared sub-tables.
constexpr BuiltSet buildSet(const CodeSetSpec& set) {
  BuiltSet out;
  const int symbols = 1 << set.bits;
  std::array<uint16_t, 256> pattern{};
  for (int half = 0; half < 2; ++half) {
    const bool primary = half == set.primaryHalf;
    const CodeLengths lens = parseCodeLengths(primary ? set.primary : set.secondary);
    if (lens.count != symbols) throw "code-length list of the wrong size";
    // start[s]: the 16-bit start of symbol s's codeword; start[symbols] = 2^16.
    std::array<uint32_t, 1025> start{};
    for (int s = 0; s < symbols; ++s) {
      const uint32_t step = 1u << (16 - lens.length[s]);
      if (start[s] % step) throw "codeword off its own boundary";
      start[s + 1] = start[s] + step;
    }
    if (start[symbols] != 65536) throw "code is not complete";

    int s = 0;  // symbol whose codeword begins the current pattern
    for (int i = 0; i < 256; ++i) {
      const uint32_t p = uint32_t(i) << 8;
      while (start[s + 1] <= p) ++s;
      uint16_t length = lens.length[s];
      if (length > 8) {
        int t = s;
        for (int b = 0; b < 256; ++b) {
          while (start[t + 1] <= p + b) ++t;
          pattern[b] = uint16_t(256 * lens.length[t] + (t - s));
        }
        int found = -1;
        for (int k = 0; k < out.subCount && found < 0; ++k) {
          bool same = true;
          for (int b = 0; b < 256 && same; ++b) same = out.sub[256 * k + b] == pattern[b];
          if (same) found = k;
        }
        if (found < 0) {
          if (out.subCount == kMaxSubTables) throw "too many sub-tables";
          found = out.subCount++;
          for (int b = 0; b < 256; ++b) out.sub[256 * found + b] = pattern[b];
        }
        length = uint16_t(9 + found);
      }
      out.first[4 * i + 2 * half] = length;
      out.first[4 * i + 2 * half + 1] = uint16_t(s);
    }
  }
  return out;
}

template <int I>
constexpr void packSet(std::array<uint16_t, kCodeTableWords>& all) {
  constexpr BuiltSet set = buildSet(kCodeSets[I]);
  static_assert(set.subCount == kCodeSets[I].subTables, "sub-table count differs from the set table");
  uint32_t o = kCodeSetOffset[I];
  for (uint16_t w : set.first) all[o++] = w;
  for (int k = 0; k < 256 * set.subCount; ++k) all[o++] = set.sub[k];
}

template <size_t... I>
constexpr std::array<uint16_t, kCodeTableWords> packAll(std::index_sequence<I...>) {
  std::array<uint16_t, kCodeTableWords> all{};
  (packSet<int(I)>(all), ...);
  return all;
}

}  // namespace

// Declared extern in the header, so the constant keeps external linkage.
alignas(64) constexpr std::array<uint16_t, kCodeTableWords> kCodeTables =
    packAll(std::make_index_sequence<kCodeSetCount>{});

}  // namespace varno
