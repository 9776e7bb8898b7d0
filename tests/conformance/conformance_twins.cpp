// Every built vector twin, found in the dispatch table at run time: the
// harness compares it with its scalar routine over sampled calls; here it
// also meets the expectation directly, and the wrapping destination.
#include <gtest/gtest.h>

#include <random>

#include "conformance/conformance.h"
#include "support/expected_rows.h"
#include "support/twin_harness.h"

namespace varno::test {
namespace {

class Twin : public testing::TestWithParam<RoutineCase> {};

// The harness's call for every width and base offset; no further random
// calls, which would double the suite's time under the sanitizers with 112
// twins built.
TEST_P(Twin, LeavesTheBytesPositionAndResultOfItsScalarRoutine) {
  TwinSampling sampling;
  sampling.seed = seedOf(GetParam());
  sampling.extraCalls = 0;
  const TwinComparison c = compareWithScalar(GetParam().name, sampling);
  EXPECT_TRUE(c.ok()) << c.mismatch;
}

// Rows long enough for vector groups, at 16-byte aligned row starts (and,
// bottom-up and with a misaligned base, where the twin must still write the
// scalar routine's bytes), directly and through VarnoAnyDecode with flags 3.
TEST_P(Twin, StoresTheConversionOfTheDecodedSamples) {
  const RoutineCase& r = GetParam();
  std::mt19937 rng(seedOf(r));
  const int sizes[][2] = {{37, 3}, {64, 2}};
  int n = 0;
  for (auto [w, h] : sizes)
    for (int layout = 0; layout < 3; ++layout, ++n) {
      const FrameSamples pic = randomSamples(r.kind, w, h, rng);
      FrameLayout l;
      l.scan = r.scan;
      l.rows = rowCodings(h, layout);
      const EncodedFrame f = encodeFrame(pic, l);
      Call c;
      c.width = w;
      c.height = h;
      c.rowSign = layout == 1 ? -1 : 1;
      c.rowPad = int32_t((16 - r.storedRow(w) % 16) % 16) + 16 * (n % 2);
      c.baseMisalign = n == 2 ? 1 : 0;
      c.lineMisalign = size_t(n % 3) * 5;
      c.opaqueAlpha = n % 2;
      c.viaEntry = n % 3 == 1;
      c.flags = DecodeFlagVector | DecodeFlagSSE;
      const Outcome o = run(r, f, c);
      const std::string what = describe(c);
      EXPECT_EQ(o.result, c.baseMisalign ? DecodeErrBaseAddrAlign : 0) << what;
      EXPECT_EQ(o.rows, expectedRows(pic, r.dest, 0, c.viaEntry ? 1 : c.opaqueAlpha)) << what;
      EXPECT_EQ(o.stray, 0u) << what;
      EXPECT_EQ(o.position(), f.bitsEnd) << what;
      EXPECT_TRUE(o.lineGuardIntact) << what;
    }
}

TEST_P(Twin, WrappingDestinationGivesOutputRange) { expectOutputRangeOnWrappingSpan(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Built, Twin, testing::ValuesIn(builtRoutines(true)), RoutineCaseName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Twin);

}  // namespace
}  // namespace varno::test
