// The twin harness and the row plan of the vector machinery. Every built twin
// against its scalar routine is the conformance suite's.
#include <gtest/gtest.h>

#include <string>

#include "decode/dispatch.h"
#include "decode/routine.h"
#include "decode/routine_table.h"
#include "support/twin_harness.h"

#if VARNO_VECTOR_TWINS
#include <emmintrin.h>

#include <iterator>
#include <random>
#include <type_traits>
#include <vector>

#include "colour/group_writers.h"
#include "colour/writers.h"
#include "decode/vector_rows.h"
#endif

namespace varno {
namespace {

TEST(VectorTwins, HarnessRefusesWhatItCannotCompare) {
  EXPECT_FALSE(test::compareWithScalar("VarnoYCbCr8bv422pTo2vuyDecode").ok());  // the scalar routine
  EXPECT_FALSE(test::compareWithScalar("VarnoNothing").ok());
}

// The 8-bit 4:4:4 family's twins with their groups on, at every width up to
// 48 (every lead-in, group count and tail, odd widths whose last pair falls
// in a group) beside the harness's own widths.
TEST(VectorTwins, YCbCr8_444TwinsAtEveryWidth) {
  int twins = 0;
  for (int p = 0; p < kRouteCount; ++p) {
    if (kRoutes[p].k().family != Family::YCbCr8_444 || !twinBuilt(kRoutes[p])) continue;
    ++twins;
    test::TwinSampling sampling;
    sampling.seed = uint32_t(p);
    sampling.extraCalls = 50;
    sampling.everyWidthUpTo = 48;
    const test::TwinComparison c = test::compareWithScalar(kTwinNames[size_t(p)].c_str(), sampling);
    EXPECT_TRUE(c.ok()) << c.mismatch;
  }
  if (!kVectorTwinsBuilt) GTEST_SKIP() << "no vector twins on this target";
  EXPECT_GT(twins, 0);
}

#if VARNO_VECTOR_TWINS

// Groups in progressive rows too, which pairs have only on request.
struct AsLineEveryRow : GroupAsLine<kFourByteUnits> {
  static constexpr bool kGradientGroups = true;
};
template <Scan S, class G = AsLineEveryRow>
using Rows2vuy = VectorRows<Kind::YCbCr8bv422, S, WriterFor<Kind::YCbCr8bv422, kVarnoPixel2vuy>, G>;

RoutineArgs argsAt(uintptr_t base) {
  RoutineArgs a{};
  a.baseAddr = reinterpret_cast<uint8_t*>(base);
  return a;
}

// Lead-in, groups and tail of coded rows: (units, row start) -> [lead, end).
TEST(VectorRows, SplitsRowsIntoLeadInGroupsAndTail) {
  struct Case {
    uint32_t units;
    uintptr_t row;
    uint32_t lead, end;
  };
  const Case cases[] = {
      {15, 0x1000, 0, 0},   // 15 units stay unit by unit
      {16, 0x1000, 0, 16},  // four groups
      {16, 0x1004, 3, 15},  // 3 lead-in, three groups, one tail unit
      {17, 0x1008, 2, 14},  // 2 lead-in, three groups, three tail units
      {16, 0x100C, 1, 13},
      {500, 0x1000, 0, 500},
      {16, 0x1002, 0, 0},   // a row start off the unit size: unit by unit
  };
  for (const Case& c : cases) {
    const Rows2vuy<Scan::Interlaced> v(argsAt(c.row), c.units);
    const VectorSpan s = v.span(c.row, 3);
    EXPECT_EQ(s.lead, c.lead) << c.units << " at " << c.row;
    EXPECT_EQ(s.end, c.end) << c.units << " at " << c.row;
  }
}

// Progressive rows: never the first row; the line buffer is shifted to the
// destination's alignment if it still fits, else every row stays unit by unit.
TEST(VectorRows, PlacesTheLineBufferOrFallsBack) {
  const uint64_t used = 4 * 16, size = YCbCr8bv422LineBufferBytes(31);  // 16 pairs: 64 of 72 bytes
  {
    Rows2vuy<Scan::Progressive> v(argsAt(0x1004), 16);
    uint8_t* scalar = reinterpret_cast<uint8_t*>(0x2000);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v.placeLine(0x2000, scalar, used, size)), 0x2004u);
    EXPECT_EQ(v.span(0x1004, 0).end, 0u);
    EXPECT_EQ(v.span(0x1004, 1).end, 15u);
    EXPECT_EQ(v.span(0x1004 + 84, 2).end, 0u);  // a row at another alignment
  }
  {
    // An offset of 12 would take 76 bytes: the scalar placement stands.
    Rows2vuy<Scan::Progressive> v(argsAt(0x1004), 16);
    uint8_t* scalar = reinterpret_cast<uint8_t*>(0x2008);
    EXPECT_EQ(v.placeLine(0x2008, scalar, used, size), scalar);
    EXPECT_EQ(v.span(0x1004, 1).end, 0u);
  }
}

// The pair store of 4:4:4 twins against the scalar writer: a row of ten
// pixels, whose second is the pixel before the group and whose last eight
// are the group, gives the store's 16 bytes as its pairs 1 to 4. Luma near
// the kind u saturation, chroma at the ends of its range; the lanes the
// store must not read hold other values.
template <Kind K, uint32_t Code>
void expectPairsOfTheScalarWriter(std::mt19937& rng) {
  using W = WriterFor<K, Code>;
  using G = GroupWriterFor<K, Code>;
  static_assert(!std::is_void_v<G>);
  const uint32_t edges[] = {0, 1, 2, 127, 128, 237, 238, 239, 240, 253, 254, 255};
  auto sample = [&] { return rng() % 3 ? rng() % 256 : edges[rng() % std::size(edges)]; };
  for (int t = 0; t < 300; ++t) {
    Pixel444 px[10];
    for (Pixel444& p : px) p = {int32_t(sample()), int32_t(sample()), int32_t(sample()), 0};
    uint8_t row[40] = {};
    const typename W::Context ctx = W::context(RoutineArgs{});
    W w(row, ctx);
    for (const Pixel444& p : px) w.put(p);
    w.finish();

    auto lanes = [&](const Pixel444& p) {
      auto other = [&] { return int16_t(rng() % 256); };
      return _mm_setr_epi16(int16_t(p.y), int16_t(p.cb), int16_t(p.cr), other(), other(), other(), other(), other());
    };
    GroupRegs<uint8_t, 8> g{};
    g.prev = lanes(px[1]);
    for (int u = 0; u < 8; ++u) g.unit[u] = lanes(px[2 + u]);
    alignas(16) uint8_t out[16];
    G::store(out, g, ctx);
    ASSERT_EQ(std::vector<uint8_t>(out, out + 16), std::vector<uint8_t>(row + 4, row + 20))
        << kindInfo(K).tag << " into " << destOf(Code).code << ", trial " << t;
  }
}

TEST(GroupWriters, PairsFromPixelsAreTheScalarWritersBytes) {
  std::mt19937 rng(16);
  expectPairsOfTheScalarWriter<Kind::YCbCr8bv444, kVarnoPixel2vuy>(rng);
  expectPairsOfTheScalarWriter<Kind::YCbCr8bv444, kVarnoPixelyuvs>(rng);
  expectPairsOfTheScalarWriter<Kind::YCbCr8bv444, kVarnoPixelUYVY>(rng);
  expectPairsOfTheScalarWriter<Kind::YCbCr8bu444, kVarnoPixel2vuy>(rng);
  expectPairsOfTheScalarWriter<Kind::YCbCr8bu444, kVarnoPixelyuvs>(rng);
  expectPairsOfTheScalarWriter<Kind::YCbCr8bu444, kVarnoPixelUYVY>(rng);
  expectPairsOfTheScalarWriter<Kind::YCbCrA8bu4444, kVarnoPixelUYVY>(rng);
}

#endif

}  // namespace
}  // namespace varno
