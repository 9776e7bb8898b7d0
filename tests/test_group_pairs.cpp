// The group stores of the 10-bit 4:2:2 twins against the bytes their scalar
// writers store for the same pairs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "colour/writers.h"
#include "decode/routine.h"

#if VARNO_VECTOR_TWINS
#include "colour/group_writers.h"
#endif

namespace varno {
namespace {

#if VARNO_VECTOR_TWINS

using PairWords = std::array<uint16_t, 4>;  // Y'0, Cb, Y'1, Cr

// Pairs with every sample at 0 and 1023 somewhere, the rest random.
std::vector<PairWords> samplePairs(uint32_t seed, size_t count) {
  std::mt19937 rng(seed);
  std::vector<PairWords> pairs(count);
  for (size_t i = 0; i < count; ++i)
    for (int s = 0; s < 4; ++s) pairs[i][s] = uint16_t(i == 0 ? 0 : i == 1 ? 1023 : rng() & 1023);
  return pairs;
}

// The scalar writer's row of the pairs, beyond it the fill 0xA5.
using Row = std::array<uint8_t, 80>;
template <Kind K, uint32_t Code>
Row scalarBytes(const std::vector<PairWords>& pairs) {
  using W = WriterFor<K, Code>;
  Row out;
  out.fill(0xA5);
  W w(out.data(), W::context(RoutineArgs{}));
  for (const PairWords& p : pairs) w.put(Pair422{p[0], p[1], p[2], p[3], 0, 0});
  w.finish();
  return out;
}

// Two pairs per register, as the line buffer holds them.
__m128i pairRegister(const PairWords& a, const PairWords& b) {
  return _mm_setr_epi16(int16_t(a[0]), int16_t(a[1]), int16_t(a[2]), int16_t(a[3]), int16_t(b[0]), int16_t(b[1]),
                        int16_t(b[2]), int16_t(b[3]));
}

struct LineRegs {
  static constexpr int kLineRegs = 2;
  __m128i line[2];
};

template <Kind K, uint32_t Code>
void expectGroupPairsMatch() {
  using G = GroupPairs<K, Code>;
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    const std::vector<PairWords> pairs = samplePairs(seed, 4);
    const Row want = scalarBytes<K, Code>(pairs);
    alignas(16) Row got;
    got.fill(0xA5);
    const LineRegs g{{pairRegister(pairs[0], pairs[1]), pairRegister(pairs[2], pairs[3])}};
    G::store(got.data(), g, typename WriterFor<K, Code>::Context{});
    EXPECT_EQ(got, want) << kindInfo(K).tag << " seed " << seed;
  }
}

TEST(GroupPairs, StoreTheScalarWritersBytes) {
  expectGroupPairsMatch<Kind::YCbCr10bv422, kVarnoPixel2vuy>();
  expectGroupPairsMatch<Kind::YCbCr10bv422, kVarnoPixelyuvs>();
  expectGroupPairsMatch<Kind::YCbCr10bv422, kVarnoPixelUYVY>();
  expectGroupPairsMatch<Kind::YCbCr10bv422, kVarnoPixelv216>();
  expectGroupPairsMatch<Kind::YCbCrA10bv4224, kVarnoPixel2vuy>();
  expectGroupPairsMatch<Kind::YCbCrA10bv4224, kVarnoPixelv216>();
}

// A 'v210' block of three pairs, and the blocks of a longer row one after
// the other, equal the words the scalar writer completes.
TEST(GroupV210, BlockIsTheScalarWritersWords) {
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    const std::vector<PairWords> pairs = samplePairs(seed, 12);
    const Row want = scalarBytes<Kind::YCbCr10bv422, kVarnoPixelv210>(pairs);
    alignas(16) Row got;
    got.fill(0xA5);
    for (size_t b = 0; b < 4; ++b) {
      const PairWords* p = &pairs[3 * b];
      // The fourth pair of the second register is not the block's: any value.
      const __m128i v = group_detail::v210Block(pairRegister(p[0], p[1]), pairRegister(p[2], {1023, 1023, 1023, 1023}));
      _mm_store_si128(reinterpret_cast<__m128i*>(got.data() + 16 * b), v);
    }
    EXPECT_EQ(got, want) << "seed " << seed;
  }
}

// The store takes the group as the line-buffer copy holds it.
TEST(GroupV210, StoresTheLineCopy) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const std::vector<PairWords> pairs = samplePairs(seed, 3);
    const Row want = scalarBytes<Kind::YCbCrA10bv4224, kVarnoPixelv210>(pairs);
    alignas(16) Row got;
    got.fill(0xA5);
    const LineRegs g{{pairRegister(pairs[0], pairs[1]), pairRegister(pairs[2], {0, 0, 0, 0})}};
    GroupV210<Kind::YCbCrA10bv4224>::store(got.data(), g, 0);
    EXPECT_EQ(got, want) << "seed " << seed;
  }
}

#endif

}  // namespace
}  // namespace varno
