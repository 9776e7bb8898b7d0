// The wide and pair look-ups decode exactly what the two-level step decodes,
// for every window of every code and every pair the kinds take.
#include <gtest/gtest.h>

#include <string>

#include "decode/fast_codes.h"

namespace varno {
namespace {

Residual twoLevel(CodeSetId set, bool primary, uint64_t window) {
  const int half = primary ? codeSetSpec(set).primaryHalf : 1 - codeSetSpec(set).primaryHalf;
  return half ? decodeResidual<1>(codeTable(set), window) : decodeResidual<0>(codeTable(set), window);
}

Residual wide(CodeSetId set, bool primary, uint64_t window) {
  const int half = primary ? codeSetSpec(set).primaryHalf : 1 - codeSetSpec(set).primaryHalf;
  const WideTable w = wideTable(set, primary);
  return half ? decodeWide<1>(w, codeTable(set), window) : decodeWide<0>(w, codeTable(set), window);
}

// The bits below the ones a look-up may read must not matter.
constexpr uint64_t kFills[] = {0, 0x0000FFFFFFFFFFFFull, 0x00005A5A5A5A5A5Aull};

TEST(FastCodes, WideLookUpDecodesEveryWindowAsTheTwoLevelStep) {
  for (int i = 0; i < kCodeSetCount; ++i)
    for (bool primary : {true, false}) {
      const CodeSetId set = CodeSetId(i);
      for (uint32_t p = 0; p < 65536; ++p)
        for (uint64_t fill : kFills) {
          const uint64_t window = uint64_t(p) << 48 | fill;
          const Residual want = twoLevel(set, primary, window), got = wide(set, primary, window);
          ASSERT_EQ(got.symbol, want.symbol) << codeSetSpec(set).name << (primary ? " P " : " S ") << p;
          ASSERT_EQ(got.length, want.length) << codeSetSpec(set).name << (primary ? " P " : " S ") << p;
        }
    }
}

// A pair entry holds both codewords whenever they fit the index, and then
// exactly the two single steps' symbols and their total length.
TEST(FastCodes, PairEntriesHoldEveryPairThatFitsTheIndex) {
  for (int t = 0; t < kPairTableCount; ++t) {
    const CodePair& cp = kCodePairs[t];
    const std::string what = std::string(codeSetSpec(cp.set).name) + (cp.firstPrimary ? " P" : " S") +
                             (cp.secondPrimary ? "P" : "S");
    int both = 0;
    for (uint32_t i = 0; i < kPairEntries; ++i)
      for (uint64_t fill : kFills) {
        const uint64_t window = uint64_t(i) << (64 - kPairBits) | (fill >> kPairBits);
        const Residual a = twoLevel(cp.set, cp.firstPrimary, window);
        const Residual b = twoLevel(cp.set, cp.secondPrimary, window << a.length);
        const uint32_t e = pairLengths(t)[i];
        if (a.length + b.length <= uint32_t(kPairBits)) {
          ASSERT_EQ(e, a.length + b.length) << what << " index " << i;
          ASSERT_EQ(pairSymbols(t)[2 * i], a.symbol) << what << " index " << i;
          ASSERT_EQ(pairSymbols(t)[2 * i + 1], b.symbol) << what << " index " << i;
          both += fill == 0;
        } else {
          ASSERT_EQ(e, 0u) << what << " index " << i;
        }
      }
    EXPECT_GT(both, 0) << what;
  }
}

}  // namespace
}  // namespace varno
