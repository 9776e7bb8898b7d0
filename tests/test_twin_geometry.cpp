// The row geometry of every destination class of the vector twins, proved
// apart from any family's stores: each class's twin is composed here with a
// group writer that stores its groups through the scalar writer, unit by
// unit, so the twin harness checks the lead-ins, groups, tails, the carried
// pixel of the pair classes and the line-buffer copy against the scalar
// routine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "colour/writers.h"
#include "decode/formats.h"
#include "decode/routine.h"
#include "support/twin_harness.h"

#if VARNO_VECTOR_TWINS
#include "decode/vector_rows.h"
#endif

namespace varno {
namespace {

#if VARNO_VECTOR_TWINS

constexpr int routeOf(Kind k, Scan s, uint32_t code) {
  for (int i = 0; i < kRouteCount; ++i)
    if (kRoutes[i].kind == k && kRoutes[i].scan == s && kRoutes[i].d().code == code) return i;
  return -1;
}

// What the test group writers saw: groups stored, and those at a
// destination address off a 16-byte boundary.
struct StoreCount {
  long groups = 0;
  long misaligned = 0;
};

template <Kind K, Scan S, uint32_t Code, TwinGeometry Geometry>
struct GroupThroughWriter {
  using W = WriterFor<K, Code>;
  using Rows = VectorRows<K, S, W, GroupThroughWriter>;
  static constexpr TwinGeometry kGeometry = Geometry;
  static constexpr bool kGradientGroups = true;  // progressive rows of pairs too
  static inline StoreCount count;

  template <class Elem, int Units>
  static void store(uint8_t* dest, const GroupRegs<Elem, Units>& g, const typename W::Context& ctx) {
    ++count.groups;
    count.misaligned += reinterpret_cast<uintptr_t>(dest) % 16 != 0;
    W w(dest, ctx);
    if constexpr (Geometry.kindUnitsPerUnit == 2) w.resume(Rows::unitOf(g.prev));
    for (int u = 0; u < Units; ++u) w.put(Rows::unitOf(g.unit[u]));
    w.finish();
  }
};

struct GeometryCase {
  const char* what;
  int route;
  RoutineFn twin;
  const StoreCount* count;
};

template <Kind K, Scan S, uint32_t Code, TwinGeometry Geometry>
GeometryCase geometryCase(const char* what) {
  constexpr int route = routeOf(K, S, Code);
  static_assert(route >= 0 && kRoutes[route].twin, "a route with a twin");
  using G = GroupThroughWriter<K, S, Code, Geometry>;
  return {what, route, &decodeTwin<route, WriterFor<K, Code>, G>, &G::count};
}

template <Scan S>
void checkEveryClass() {
  const GeometryCase cases[] = {
      geometryCase<Kind::YCbCr10bv444, S, kVarnoPixelv410, kFourByteUnits>("4-byte units, 16-bit copy"),
      geometryCase<Kind::YCbCr8bv422, S, kVarnoPixelUYVY, kFourByteUnits>("4-byte pairs"),
      geometryCase<Kind::YCbCr10bv422, S, kVarnoPixelv216, kEightByteUnits>("8-byte pairs"),
      geometryCase<Kind::RGBA10bf, S, kVarnoPixelb64a, kEightByteUnits>("8-byte pixels with alpha"),
      geometryCase<Kind::YCbCr8bv444, S, kVarnoPixel2vuy, kPixelPairs>("pixel pairs, 8-bit"),
      geometryCase<Kind::YCbCrA10bv4444, S, kVarnoPixelyuvs, kPixelPairs>("pixel pairs, 10-bit, alpha dropped"),
      geometryCase<Kind::YCbCr10bv444, S, kVarnoPixelv216, kPixelPairs8>("pixel pairs in 'v216'"),
      geometryCase<Kind::YCbCrA10bv4224, S, kVarnoPixelv210, kV210Pairs>("'v210' blocks of pairs"),
      geometryCase<Kind::YCbCr10bv444, S, kVarnoPixelv210, kV210PixelPairs>("'v210' blocks of pixel pairs"),
  };
  for (const GeometryCase& c : cases) {
    const std::string name = std::string(c.what) + " (route " + std::to_string(c.route) + ")";
    const StoreCount before = *c.count;
    const test::TwinComparison r = test::compareWithScalar(c.route, c.twin, name, {.seed = 7, .extraCalls = 150});
    EXPECT_TRUE(r.ok()) << r.mismatch;
    EXPECT_GT(c.count->groups, before.groups + 100) << name << ": too few rows went through the groups";
    EXPECT_EQ(c.count->misaligned, before.misaligned) << name;
  }
}

TEST(TwinGeometry, EveryClassLeavesTheScalarBytesInterlaced) { checkEveryClass<Scan::Interlaced>(); }
TEST(TwinGeometry, EveryClassLeavesTheScalarBytesProgressive) { checkEveryClass<Scan::Progressive>(); }

#endif

}  // namespace
}  // namespace varno
