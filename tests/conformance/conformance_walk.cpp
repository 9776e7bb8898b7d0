// The whole dispatch table through the generic entry, one small frame per
// routine: every routine and twin decodes it.
#include <gtest/gtest.h>

#include <random>

#include "conformance/conformance.h"
#include "support/expected_rows.h"

namespace varno::test {
namespace {

TEST(DispatchWalk, EveryRouteAndTwinAnswersThroughTheGenericEntry) {
  int routines = 0, twins = 0;
  const int w = 5, h = 2;
  for (const RoutineCase& r : dispatchTable()) {
    std::mt19937 rng(seedOf(r));
    const FrameSamples pic = randomSamples(r.kind, w, h, rng);
    FrameLayout l;
    l.scan = r.scan;
    l.rows = rowCodings(h, 2);
    const EncodedFrame f = encodeFrame(pic, l);
    // Rows of whole 16 bytes, so flags 3 make a twin due; the scalar
    // routine of a route with a twin is reached with flags 0.
    Call c;
    c.width = w;
    c.height = h;
    c.rowPad = int32_t((16 - r.storedRow(w) % 16) % 16);
    c.viaEntry = true;
    c.boundedFrame = false;  // VarnoAnyDecode, given the span it may read
    c.flags = r.hasTwin && !r.twin ? 0 : DecodeFlagVector | DecodeFlagSSE;
    const Outcome o = run(r, f, c);
    // Without vector twins in the build none is ever due: the scalar runs.
    EXPECT_EQ(o.result, 0) << r.name;
    EXPECT_EQ(o.rows, expectedRows(pic, r.dest, 0, 1)) << r.name;
    EXPECT_EQ(o.position(), f.bitsEnd) << r.name;
    (r.twin ? twins : routines) += 1;
  }
  EXPECT_EQ(routines, 762);
  EXPECT_EQ(twins, 112);
}

}  // namespace
}  // namespace varno::test
