// The whole dispatch table through the generic entry, one small frame per
// routine: a built routine decodes it, one not built yet answers 7.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <random>

#include "conformance/conformance.h"
#include "support/expected_rows.h"

namespace varno::test {
namespace {

// Every family has landed: no route and no twin may answer 7.
constexpr bool kEveryRoutineBuilt = true;

TEST(DispatchWalk, EveryRouteAndTwinAnswersThroughTheGenericEntry) {
  struct Tally {
    int routines = 0, builtRoutines = 0, twins = 0, builtTwins = 0;
  };
  std::array<Tally, kKindCount> perKind{};
  Tally all;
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
    const bool built = r.twin && !kVectorTwinsBuilt ? findRoutine(r.name.substr(0, r.name.size() - 3)).fn != nullptr
                                                    : r.fn != nullptr;
    if (kEveryRoutineBuilt) EXPECT_EQ(o.result, 0) << r.name;
    else EXPECT_EQ(o.result, built ? 0 : DecodeErrUnsupported) << r.name;
    if (o.result == 0) {
      EXPECT_EQ(o.rows, expectedRows(pic, r.dest, 0, 1)) << r.name;
      EXPECT_EQ(o.position(), f.bitsEnd) << r.name;
    } else {
      EXPECT_EQ(o.stray, 0u) << r.name;
      EXPECT_EQ(std::count(o.rows.begin(), o.rows.end(), 0xA5), ptrdiff_t(o.rows.size())) << r.name;
    }
    for (Tally* t : {&all, &perKind[size_t(r.kind)]}) {
      (r.twin ? t->twins : t->routines) += 1;
      (r.twin ? t->builtTwins : t->builtRoutines) += o.result == 0;
    }
  }
  EXPECT_EQ(all.routines, 762);
  EXPECT_EQ(all.twins, 112);
  std::cout << "routines answering through VarnoAnyDecode (the rest answer 7):\n";
  for (int k = 0; k < kKindCount; ++k) {
    const Tally& t = perKind[size_t(k)];
    std::cout << "  " << kindInfo(Kind(k)).tag << ": " << t.builtRoutines << " of " << t.routines << " routines, "
              << t.builtTwins << " of " << t.twins << " twins\n";
  }
  std::cout << "  all: " << all.builtRoutines << " of " << all.routines << " routines, " << all.builtTwins << " of "
            << all.twins << " twins" << std::endl;
  RecordProperty("routines_built", all.builtRoutines);
  RecordProperty("twins_built", all.builtTwins);
}

}  // namespace
}  // namespace varno::test
