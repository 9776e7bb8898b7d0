// The residual codes: every 16-bit window of every code decodes to the
// codeword the construction rule gives; worked codewords and table entries.
#include <gtest/gtest.h>

#include <string>

#include "decode/code_tables.h"
#include "support/frame_encoder.h"

namespace varno {
namespace {

// What a 16-bit window should decode to: the symbol and the length of its codeword in bits.
struct Expected {
  uint32_t symbol;
  uint32_t length;
};

// The construction rule on its own: the symbol whose codeword begins the
// 16-bit pattern, found by walking the code starts.
std::vector<Expected> byConstruction(const CodeLengths& lens) {
  // One entry per 16-bit pattern, filled in runs, so each pattern gets exactly one symbol when the
  // lengths form a complete code.
  std::vector<Expected> out(65536);
  uint32_t start = 0;
  for (int s = 0; s < lens.count; ++s) {
    // Codewords are assigned in symbol order, and symbol s takes the next 2^(16-len) patterns. A
    // 2-bit codeword for symbol 0 covers patterns 0 to 16383, so the next symbol starts at 16384.
    // A 16-bit codeword covers a single pattern.
    const uint32_t len = lens.length[s], step = 1u << (16 - len);
    for (uint32_t p = start; p < start + step; ++p) out[p] = {uint32_t(s), len};
    start += step;
  }
  // The runs must use up the 16-bit space exactly. If they fall short, the trailing patterns would
  // keep their zero-initialized entries and be read as symbol 0 of length 0.
  EXPECT_EQ(start, 65536u);
  return out;
}

class CodeSetTest : public ::testing::TestWithParam<int> {};

TEST_P(CodeSetTest, EveryWindowDecodesByTheConstructionRule) {
  const CodeSetId id = CodeSetId(GetParam());
  const CodeSetSpec& set = codeSetSpec(id);
  // Each set carries a primary and a secondary code. Both are checked against the same table, each
  // in its own half.
  for (bool primary : {true, false}) {
    const CodeLengths lens = codeLengths(id, primary);
    // One codeword per value of a set.bits-bit symbol, for example 1024 for a 10-bit set.
    ASSERT_EQ(lens.count, 1 << set.bits);
    const std::vector<Expected> want = byConstruction(lens);
    // primaryHalf names the table half that holds the primary code, and the secondary code sits in
    // the other half, 1 - primaryHalf.
    const int half = primary ? set.primaryHalf : 1 - set.primaryHalf;
    for (uint32_t p = 0; p < 65536; ++p) {
      // Garbage below the top 16 bits must not matter.
      const uint64_t window = uint64_t(p) << 48 | 0x0000A5A5A5A5A5A5ull;
      // The half is a template argument, so the runtime flag selects one of two instantiations.
      const Residual r = half ? decodeResidual<1>(codeTable(id), window)
                              : decodeResidual<0>(codeTable(id), window);
      ASSERT_EQ(r.symbol, want[p].symbol) << set.name << (primary ? " primary" : " secondary") << " pattern " << p;
      ASSERT_EQ(r.length, want[p].length) << set.name << " pattern " << p;
    }
  }
}

// Names each instance after its set, with every character that is not a letter or digit replaced
// by an underscore, since gtest accepts only those in test names.
INSTANTIATE_TEST_SUITE_P(AllSets, CodeSetTest, ::testing::Range(0, kCodeSetCount),
                         [](const auto& info) {
                           std::string n(codeSetSpec(CodeSetId(info.param)).name);
                           for (char& c : n)
                             if (!isalnum(uint8_t(c))) c = '_';
                           return n;
                         });

std::string bitsOf(CodeSetId set, bool primary, uint32_t symbol) {
  const test::Codeword c = test::codeword(set, primary, symbol);
  std::string s;
  // i counts down from length-1 to 0, so the string is written most significant bit first, in
  // stream order.
  for (uint32_t i = c.length; i-- > 0;) s += ((c.bits >> i) & 1) ? '1' : '0';
  return s;
}

TEST(ResidualCodes, WorkedCodewords) {
  struct Case {
    CodeSetId set;
    bool primary;
    uint32_t symbol;
    const char* bits;
  };
  // Small symbols and the top symbols (1023, 1022, ...) get the short codewords. The middle symbol
  // 512 of the 10-bit secondary code takes the full 16 bits.
  const Case cases[] = {
      {CodeSetId::YCbCr10x444i, false, 0, "00"},       {CodeSetId::YCbCr10x444i, false, 1, "010"},
      {CodeSetId::YCbCr10x444i, false, 2, "0110"},     {CodeSetId::YCbCr10x444i, false, 3, "0111"},
      {CodeSetId::YCbCr10x444i, false, 4, "10000"},    {CodeSetId::YCbCr10x444i, false, 5, "10001"},
      {CodeSetId::YCbCr10x444i, false, 6, "100100"},   {CodeSetId::YCbCr10x444i, false, 1023, "111"},
      {CodeSetId::YCbCr10x444i, false, 1022, "1101"},  {CodeSetId::YCbCr10x444i, false, 1021, "1100"},
      {CodeSetId::YCbCr10x444i, false, 1020, "10111"},
      {CodeSetId::YCbCr10x444i, false, 512, "1010000010010010"},
      {CodeSetId::YCbCr10x444i, true, 0, "000"},       {CodeSetId::YCbCr10x444i, true, 1, "00100"},
      {CodeSetId::YCbCr10x444i, true, 2, "00101"},     {CodeSetId::YCbCr10x444i, true, 3, "00110"},
      {CodeSetId::YCbCr10x444i, true, 4, "001110"},    {CodeSetId::YCbCr10x444i, true, 1023, "11111"},
      {CodeSetId::YCbCr10x444i, true, 1022, "11110"},  {CodeSetId::YCbCr10x444i, true, 1021, "11101"},
      {CodeSetId::YCbCr8x422p, false, 0, "0"},         {CodeSetId::YCbCr8x422p, false, 1, "10"},
      {CodeSetId::YCbCr8x422p, false, 2, "1100"},      {CodeSetId::YCbCr8x422p, false, 3, "110100"},
      {CodeSetId::YCbCr8x422p, false, 4, "11010100"},  {CodeSetId::YCbCr8x422p, false, 5, "110101010"},
      {CodeSetId::YCbCr8x422p, false, 255, "111"},     {CodeSetId::YCbCr8x422p, false, 254, "110111"},
      {CodeSetId::RGB8i, false, 0, "0"},               {CodeSetId::RGB8i, false, 1, "100"},
      {CodeSetId::RGB8i, false, 2, "1010"},            {CodeSetId::RGB8i, false, 3, "10110"},
      {CodeSetId::RGB8i, false, 255, "111"},           {CodeSetId::RGB8i, false, 254, "11011"},
      {CodeSetId::RGB8i, false, 253, "11010"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bitsOf(c.set, c.primary, c.symbol), c.bits) << codeSetSpec(c.set).name << " " << c.symbol;
}

TEST(ResidualCodes, TwoCodesStopAtFifteenBits) {
  for (int i = 0; i < kCodeSetCount; ++i)
    for (bool primary : {true, false}) {
      const CodeLengths lens = codeLengths(CodeSetId(i), primary);
      int longest = 0;
      for (int s = 0; s < lens.count; ++s) longest = std::max<int>(longest, lens.length[s]);
      // Only the primary codes of RGB8i and W422i stop at 15 bits. Every other code reaches 16,
      // the width of the decoding window.
      const bool fifteen = primary && (CodeSetId(i) == CodeSetId::RGB8i || CodeSetId(i) == CodeSetId::W422i);
      EXPECT_EQ(longest, fifteen ? 15 : 16) << codeSetSpec(CodeSetId(i)).name;
    }
}

// The table layout follows the two-level numbering, so its entries can be
// compared field by field.
TEST(ResidualCodes, TableEntriesOfTheTenBit444InterlacedSet) {
  const uint16_t* t = codeTable(CodeSetId::YCbCr10x444i);
  struct Entry {
    int index;
    uint16_t len0, val0, len1, val1;
  };
  // Entry 0 gives a 2-bit symbol 0 in half 0 and a 3-bit symbol 0 in half 1, matching the worked
  // codewords "00" (secondary) and "000" (primary). Entry 255 likewise matches "111" and "11111"
  // for symbol 1023.
  const Entry entries[] = {{0, 2, 0, 3, 0},     {64, 3, 1, 6, 6},     {119, 4, 3, 9, 35},
                           {127, 4, 3, 18, 51}, {128, 5, 4, 10, 54}, {255, 3, 1023, 5, 1023}};
  for (const Entry& e : entries) {
    EXPECT_EQ(t[4 * e.index + 0], e.len0) << e.index;
    EXPECT_EQ(t[4 * e.index + 1], e.val0) << e.index;
    EXPECT_EQ(t[4 * e.index + 2], e.len1) << e.index;
    EXPECT_EQ(t[4 * e.index + 3], e.val1) << e.index;
  }
  // First-level entries take four words each, so the 256 of them fill words 0 to 1023. The
  // second-level tables follow at word 1024, 256 words apiece, numbered from 9.
  auto sub = [&](int k, int b) { return t[1024 + 256 * (k - 9) + b]; };
  for (int b = 0; b < 256; ++b) {
    // Sub-table 9 answers 9*256 = 2304 for b below 128 and 2305 from 128 on.
    EXPECT_EQ(sub(9, b), 9 * 256 + (b < 128 ? 0 : 1)) << b;
    EXPECT_EQ(sub(18, b), b < 128 ? 9 * 256 : b < 192 ? 10 * 256 + 1 : 10 * 256 + 2) << b;
  }
  EXPECT_EQ(codeSetSpec(CodeSetId::YCbCr10x444i).subTables, 24);
}

TEST(ResidualCodes, TablesTakeTheirFixedSize) {
  // The table is counted in 16-bit words, so twice the count is its byte size: 28672 + 122368 =
  // 151040 bytes.
  EXPECT_EQ(kCodeTableWords * 2, 14u * 2048 + 122368u);
}

}  // namespace
}  // namespace varno
