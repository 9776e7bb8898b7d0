// The built-in residual codes: 28 order-preserving prefix codes, grouped into
// fourteen code sets, each set decoded through one two-level lookup table.
//
// A code is fully given by its code lengths in symbol order; the codeword of
// symbol s is the top length(s) bits of start(s), where start(0) = 0 and
// start(s + 1) = start(s) + 2^(16 - length(s)).
//
// Table layout of one set (all 16-bit words, little-endian as stored):
//   first level, 256 entries of 4 words, indexed by the next 8 stream bits:
//     word 4i + 2h     length of half h: 1..8 the codeword length, 9.. the
//                      number of the sub-table to consult
//     word 4i + 2h + 1 the symbol (length <= 8), or the smallest symbol whose
//                      codeword starts with these 8 bits
//   then the sub-tables, numbered from 9, 256 words each, indexed by the 8
//   bits after the first 8: 256 x full length (9..16) + offset from the
//   first-level symbol. Identical sub-tables are stored once per set and
//   numbered in order of first use, walking half 0 then half 1.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "decode/formats.h"

namespace varno {

enum class CodeSetId : uint8_t {
  RGB10p, RGB10i, RGB8p, RGB8i,
  YCbCr10x444p, YCbCr10x444i, YCbCr8x444p, YCbCr8x444i,
  YCbCr10x422p, YCbCr10x422i, YCbCr8x422p, YCbCr8x422i,
  W422p, W422i,
};
inline constexpr int kCodeSetCount = 14;

struct CodeSetSpec {
  std::string_view name;
  uint8_t bits;          // n: the alphabet is 0 .. 2^n - 1
  uint8_t primaryHalf;   // the table half that serves the primary code
  uint8_t subTables;     // sub-tables the numbering rule yields (checked where the tables are built)
  // Code lengths in symbol order; "NxL" is N symbols of length L, a bare L one symbol.
  std::string_view primary;
  std::string_view secondary;
};

inline constexpr std::array<CodeSetSpec, kCodeSetCount> kCodeSets = {{
    {"RGB 10-bit progressive", 10, 1, 24,
     "4 3x5 9x6 10x7 13x8 19x9 26x10 28x11 35x12 40x13 53x14 77x15 400x16 77x15 50x14 42x13 34x12 "
     "28x11 25x10 19x9 13x8 10x7 8x6 4x5",
     "3 2x4 6x5 4x6 3x7 2x8 3x9 4x10 6x11 8x12 10x13 18x14 39x15 812x16 39x15 18x14 11x13 8x12 "
     "6x11 4x10 4x9 8 3x7 5x6 4x5 3x4"},
    {"RGB 10-bit interlaced", 10, 1, 23,
     "3 3x4 2x5 3x6 4x7 6x8 16x9 23x10 27x11 29x12 24x13 29x14 76x15 540x16 78x15 29x14 21x13 "
     "29x12 27x11 23x10 15x9 7x8 4x7 3x6 2x5 3x4",
     "2 3 2x4 2x6 6x7 4x8 3x9 9x10 7x11 12x12 13x13 16x14 29x15 810x16 32x15 17x14 14x13 12x12 "
     "7x11 8x10 4x9 4x8 6x7 2x6 2x4 3"},
    {"RGB 8-bit progressive", 8, 1, 12,
     "2x3 2x4 3x5 3x6 5x7 5x8 8x9 8x10 10x11 9x12 14x13 15x14 18x15 54x16 17x15 16x14 13x13 10x12 "
     "10x11 8x10 7x9 6x8 5x7 3x6 2x5 3x4",
     "2x2 2x4 6 7 2x9 10 3x11 3x12 4x13 7x14 13x15 180x16 11x15 8x14 4x13 3x12 3x11 10 2x9 8 6 4 "
     "2x3"},
    {"RGB 8-bit interlaced", 8, 1, 14,
     "3 3x4 3x5 3x6 6x7 8x8 8x9 11x10 12x11 15x12 18x13 21x14 38x15 22x14 19x13 15x12 12x11 11x10 "
     "7x9 8x8 6x7 4x6 2x5 3x4",
     "1 3 4 5 6 2x7 8 2x9 4x10 3x11 5x12 5x13 6x14 12x15 164x16 14x15 6x14 6x13 5x12 3x11 3x10 "
     "3x9 2x8 7 6 2x5 3"},
    {"Y'CbCr 10-bit 4:4:4 progressive", 10, 1, 21,
     "4 6x5 6x6 8x7 12x8 18x9 21x10 27x11 29x12 36x13 47x14 71x15 462x16 72x15 46x14 36x13 29x12 "
     "27x11 21x10 17x9 13x8 7x7 7x6 5x5",
     "2 2x3 4 2x5 6 7 8 2x9 3x10 2x11 5x12 6x13 10x14 20x15 912x16 20x15 10x14 6x13 4x12 3x11 "
     "2x10 2x9 2x8 7 6 5 2x4 3"},
    {"Y'CbCr 10-bit 4:4:4 interlaced", 10, 1, 24,
     "3 3x5 8x6 9x7 12x8 19x9 27x10 27x11 39x12 50x13 63x14 93x15 328x16 89x15 64x14 50x13 38x12 "
     "26x11 26x10 20x9 12x8 9x7 8x6 3x5",
     "2 3 2x4 2x5 6 2x7 2x8 4x9 4x10 6x11 7x12 9x13 13x14 28x15 860x16 28x15 12x14 11x13 6x12 "
     "7x11 5x10 3x9 3x8 7 6 2x5 2x4 3"},
    {"Y'CbCr 8-bit 4:4:4 progressive", 8, 1, 12,
     "2x3 2x4 2x5 3x6 5x7 5x8 7x9 7x10 8x11 9x12 13x13 13x14 19x15 70x16 16x15 14x14 12x13 9x12 "
     "9x11 7x10 6x9 6x8 4x7 4x6 5 2x4 3",
     "1 2 4 6 9 10 2x11 2x12 3x13 5x14 5x15 212x16 5x15 5x14 3x13 2x12 2x11 10 8 5 3"},
    {"Y'CbCr 8-bit 4:4:4 interlaced", 8, 1, 12,
     "2x3 2x4 2x5 3x6 5x7 5x8 7x9 10x10 11x11 13x12 15x13 13x14 26x15 32x16 20x15 16x14 17x13 "
     "12x12 11x11 9x10 7x9 5x8 5x7 3x6 3x5 4 3",
     "1 3 5 6 2x8 9 2x10 2x11 2x12 3x13 6x14 6x15 202x16 5x15 6x14 3x13 2x12 2x11 2x10 9 2x8 6 5 "
     "2"},
    {"Y'CbCr 10-bit 4:2:2 progressive", 10, 0, 21,
     "4 6x5 6x6 8x7 12x8 18x9 21x10 27x11 29x12 36x13 47x14 71x15 462x16 72x15 46x14 36x13 29x12 "
     "27x11 21x10 17x9 13x8 7x7 7x6 5x5",
     "2 2x3 4 5 6 2x7 3x8 2x9 4x10 5x11 5x12 8x13 14x14 16x15 896x16 18x15 11x14 7x13 7x12 4x11 "
     "4x10 3x9 2x8 2x7 6 5 2x4 3"},
    {"Y'CbCr 10-bit 4:2:2 interlaced", 10, 0, 24,
     "3 3x5 8x6 9x7 12x8 19x9 27x10 27x11 40x12 48x13 64x14 93x15 328x16 89x15 65x14 49x13 38x12 "
     "26x11 26x10 20x9 12x8 9x7 8x6 3x5",
     "2 3x4 5 3x6 3x7 3x8 6x9 7x10 7x11 12x12 11x13 19x14 23x15 830x16 20x15 18x14 12x13 12x12 "
     "8x11 6x10 5x9 4x8 3x7 2x6 2x5 2x4 3"},
    {"Y'CbCr 8-bit 4:2:2 progressive", 8, 0, 12,
     "2x3 2x4 2x5 3x6 5x7 5x8 7x9 7x10 8x11 11x12 10x13 14x14 19x15 70x16 14x15 16x14 12x13 10x12 "
     "8x11 7x10 6x9 6x8 4x7 4x6 5 2x4 3",
     "1 2 4 6 8 2x9 10 2x11 2x12 3x13 4x14 6x15 208x16 6x15 4x14 2x13 3x12 2x11 10 9 8 7 6 3"},
    {"Y'CbCr 8-bit 4:2:2 interlaced", 8, 0, 13,
     "2x3 2x4 2x5 2x6 6x7 5x8 8x9 8x10 12x11 12x12 16x13 14x14 24x15 32x16 20x15 16x14 18x13 "
     "12x12 12x11 8x10 7x9 5x8 6x7 3x6 5 2x4 3",
     "1 3 4 2x6 7 2x8 2x9 3x10 3x11 4x12 5x13 4x14 6x15 186x16 7x15 5x14 4x13 4x12 3x11 3x10 2x9 "
     "2x8 2x7 5 4 3"},
    {"'w' 4:2:2 progressive", 8, 0, 12,
     "2x3 2x4 3x5 3x6 5x7 5x8 8x9 8x10 10x11 10x12 13x13 15x14 19x15 54x16 18x15 15x14 12x13 "
     "10x12 10x11 8x10 7x9 6x8 5x7 3x6 2x5 3x4",
     "1 2 4 6 8 9 2x10 2x11 3x12 2x13 5x14 5x15 208x16 5x15 4x14 3x13 2x12 2x11 2x10 9 8 7 6 3"},
    {"'w' 4:2:2 interlaced", 8, 0, 15,
     "2x3 2x4 2x5 3x6 6x7 6x8 8x9 10x10 13x11 16x12 19x13 18x14 44x15 22x14 20x13 15x12 12x11 "
     "11x10 7x9 6x8 6x7 3x6 2x5 3x4",
     "1 3 4 2x6 7 2x8 2x9 3x10 3x11 3x12 5x13 7x14 7x15 182x16 6x15 7x14 4x13 4x12 3x11 3x10 2x9 "
     "2x8 2x7 5 4 3"},
}};

constexpr const CodeSetSpec& codeSetSpec(CodeSetId id) { return kCodeSets[int(id)]; }

// The code lengths of one code in symbol order (2^n entries used). A malformed
// list is a compile-time error where it is evaluated as a constant.
struct CodeLengths {
  std::array<uint8_t, 1024> length{};
  int count = 0;
};

constexpr CodeLengths parseCodeLengths(std::string_view list) {
  CodeLengths out;
  size_t i = 0;
  auto number = [&] {
    int v = 0;
    while (i < list.size() && list[i] >= '0' && list[i] <= '9') v = 10 * v + (list[i++] - '0');
    return v;
  };
  while (i < list.size()) {
    if (list[i] == ' ') { ++i; continue; }
    int repeat = 1, len = number();
    if (i < list.size() && list[i] == 'x') { ++i; repeat = len; len = number(); }
    if (len < 1 || len > 16 || out.count + repeat > 1024) throw "bad code-length list";
    for (int k = 0; k < repeat; ++k) out.length[out.count++] = uint8_t(len);
  }
  return out;
}

constexpr CodeLengths codeLengths(CodeSetId id, bool primary) {
  const CodeSetSpec& s = codeSetSpec(id);
  return parseCodeLengths(primary ? s.primary : s.secondary);
}

// The code set a stream kind uses in a scan.
constexpr CodeSetId codeSetOf(Kind k, Scan s) {
  const bool p = s == Scan::Progressive;
  switch (k) {
    case Kind::RGB8bf: case Kind::RGBA8bf: return p ? CodeSetId::RGB8p : CodeSetId::RGB8i;
    case Kind::RGB10bf: case Kind::RGBA10bf: return p ? CodeSetId::RGB10p : CodeSetId::RGB10i;
    case Kind::YCbCr8bv444: case Kind::YCbCrA8bv4444:
    case Kind::YCbCr8bu444: case Kind::YCbCrA8bu4444:
      return p ? CodeSetId::YCbCr8x444p : CodeSetId::YCbCr8x444i;
    case Kind::YCbCr10bv444: case Kind::YCbCrA10bv4444:
      return p ? CodeSetId::YCbCr10x444p : CodeSetId::YCbCr10x444i;
    case Kind::YCbCr8bv422: case Kind::YCbCrA8bv4224:
      return p ? CodeSetId::YCbCr8x422p : CodeSetId::YCbCr8x422i;
    case Kind::YCbCr8bw422: return p ? CodeSetId::W422p : CodeSetId::W422i;
    case Kind::YCbCr10bv422: case Kind::YCbCrA10bv4224:
      return p ? CodeSetId::YCbCr10x422p : CodeSetId::YCbCr10x422i;
  }
  return CodeSetId::RGB8p;
}

// Where each set's words start in kCodeTables: 1024 first-level words, then
// its sub-tables.
inline constexpr std::array<uint32_t, kCodeSetCount + 1> kCodeSetOffset = [] {
  std::array<uint32_t, kCodeSetCount + 1> o{};
  for (int i = 0; i < kCodeSetCount; ++i) o[i + 1] = o[i] + 1024 + 256u * kCodeSets[i].subTables;
  return o;
}();
inline constexpr uint32_t kCodeTableWords = kCodeSetOffset[kCodeSetCount];

// All fourteen sets, built from the lists above when the library is compiled.
extern const std::array<uint16_t, kCodeTableWords> kCodeTables;

inline const uint16_t* codeTable(CodeSetId id) { return kCodeTables.data() + kCodeSetOffset[int(id)]; }

struct Residual {
  uint32_t symbol;
  uint32_t length;
};

// Decodes the codeword at the top of a window whose top 16 bits are the next
// stream bits, from half `Half` of set table t: one table read for codewords of
// up to 8 bits, two for longer ones.
// The second level, for codewords over 8 bits: rare in real pictures, kept
// out of line so the first-level path stays short.
[[gnu::noinline, gnu::cold]] inline Residual decodeLongResidual(const uint16_t* t, uint32_t subTable,
                                                               uint32_t symbol, uint64_t window) {
  const uint32_t e = t[1024 + 256 * (size_t(subTable) - 9) + (size_t(window >> 48) & 255)];
  return {symbol + (e & 255), e >> 8};
}

template <int Half>
[[gnu::always_inline]] inline Residual decodeResidual(const uint16_t* t, uint64_t window) {
  // Indices in pointer width, so they fold into the addressing.
  const uint16_t* entry = t + 4 * size_t(window >> 56) + 2 * Half;
  const uint32_t length = entry[0];
  const uint32_t symbol = entry[1];
  if (length > 8) [[unlikely]] return decodeLongResidual(t, length, symbol, window);
  return {symbol, length};
}

}  // namespace varno
