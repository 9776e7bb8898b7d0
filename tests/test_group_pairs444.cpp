// The group stores of 4:4:4 pixels into 4:2:2 destinations against the
// scalar writers: a group stored after the pixel before it leaves the bytes
// the scalar writer stores for the same pixels in the middle of a row.
#include <gtest/gtest.h>

#include "decode/routine.h"

#if VARNO_VECTOR_TWINS

#include <array>
#include <random>
#include <vector>

#include "colour/group_writers.h"
#include "colour/writers.h"

namespace varno {
namespace {

// Samples of extreme and random values; the spare lane random too, which a
// store must never read.
std::array<uint16_t, 4> randomPixel(std::mt19937& rng) {
  auto sample = [&] {
    const uint32_t r = rng() % 8;
    return uint16_t(r == 0 ? 0 : r == 1 ? 1023 : rng() % 1024);
  };
  return {sample(), sample(), sample(), uint16_t(rng())};
}

__m128i lanes(const std::array<uint16_t, 4>& a, const std::array<uint16_t, 4>& b) {
  return _mm_setr_epi16(int16_t(a[0]), int16_t(a[1]), int16_t(a[2]), int16_t(a[3]), int16_t(b[0]), int16_t(b[1]),
                        int16_t(b[2]), int16_t(b[3]));
}

// The scalar writer's bytes for a row of `pixels` (each Y', Cb, Cr).
template <Kind K, uint32_t Code>
std::vector<uint8_t> scalarRow(const std::vector<std::array<uint16_t, 4>>& pixels) {
  using W = WriterFor<K, Code>;
  std::vector<uint8_t> out(pixels.size() * 8 + 32, 0);
  RoutineArgs a{};
  const typename W::Context ctx = W::context(a);
  W w(out.data(), ctx);
  for (const auto& p : pixels) w.put(Pixel444{p[0], p[1], p[2], 0});
  w.finish();
  return out;
}

// `groups` random groups, each after `lead` pixels of a row (the last of
// them the pixel before the group): the group's bytes against the row's.
template <Kind K, uint32_t Code, class G>
void expectScalarBytes(int lead, int leadBytes) {
  constexpr int pixels = G::kGeometry.groupKindUnits();
  std::mt19937 rng(Code);
  for (int n = 0; n < 2000; ++n) {
    std::vector<std::array<uint16_t, 4>> row;
    for (int i = 0; i < lead + pixels; ++i) row.push_back(randomPixel(rng));
    GroupRegs<uint16_t, pixels> g{};
    g.prev = lanes(row[size_t(lead - 1)], randomPixel(rng));
    for (int k = 0; k < pixels / 2; ++k)
      g.line[k] = lanes(row[size_t(lead + 2 * k)], row[size_t(lead + 2 * k + 1)]);
    alignas(16) uint8_t got[32] = {};
    G::store(got, g, 0);
    const std::vector<uint8_t> want = scalarRow<K, Code>(row);
    for (int i = 0; i < G::kGeometry.groupBytes; ++i)
      ASSERT_EQ(got[i], want[size_t(leadBytes + i)]) << "byte " << i << " of group " << n;
  }
}

template <Kind K, uint32_t Code>
using Pairs = GroupPairs444<Code, workingPrecision(Code, K)>;

TEST(GroupPairs444, LeavesTheScalarWritersPairs) {
  // Two pixels before the group: one pair, 4 or 8 bytes.
  expectScalarBytes<Kind::YCbCr10bv444, kVarnoPixel2vuy, Pairs<Kind::YCbCr10bv444, kVarnoPixel2vuy>>(2, 4);
  expectScalarBytes<Kind::YCbCr10bv444, kVarnoPixelyuvs, Pairs<Kind::YCbCr10bv444, kVarnoPixelyuvs>>(2, 4);
  expectScalarBytes<Kind::YCbCr10bv444, kVarnoPixelUYVY, Pairs<Kind::YCbCr10bv444, kVarnoPixelUYVY>>(2, 4);
  expectScalarBytes<Kind::YCbCrA10bv4444, kVarnoPixel2vuy, Pairs<Kind::YCbCrA10bv4444, kVarnoPixel2vuy>>(2, 4);
  expectScalarBytes<Kind::YCbCr10bv444, kVarnoPixelv216, Pairs<Kind::YCbCr10bv444, kVarnoPixelv216>>(2, 8);
  expectScalarBytes<Kind::YCbCrA10bv4444, kVarnoPixelv216, Pairs<Kind::YCbCrA10bv4444, kVarnoPixelv216>>(2, 8);
}

TEST(GroupV210From444, LeavesTheScalarWritersBlock) {
  // Six pixels before the group: one whole block.
  expectScalarBytes<Kind::YCbCr10bv444, kVarnoPixelv210, GroupV210From444>(6, 16);
  expectScalarBytes<Kind::YCbCrA10bv4444, kVarnoPixelv210, GroupV210From444>(6, 16);
}

}  // namespace
}  // namespace varno

#endif  // VARNO_VECTOR_TWINS
