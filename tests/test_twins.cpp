// The twin harness and the row plan of the vector machinery. Every built twin
// against its scalar routine is the conformance suite's.
#include <gtest/gtest.h>

#include <string>

#include "decode/dispatch.h"
#include "decode/routine.h"
#include "support/twin_harness.h"

#if VARNO_VECTOR_TWINS
#include "decode/vector_rows.h"
#include "colour/writers.h"
#endif

namespace varno {
namespace {

TEST(VectorTwins, HarnessRefusesWhatItCannotCompare) {
  EXPECT_FALSE(test::compareWithScalar("VarnoYCbCr8bv422pTo2vuyDecode").ok());  // the scalar routine
  EXPECT_FALSE(test::compareWithScalar("VarnoNothing").ok());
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
  {
    // Pairs keep their progressive rows unit by unit unless asked.
    Rows2vuy<Scan::Progressive, GroupAsLine<kFourByteUnits>> v(argsAt(0x1004), 16);
    uint8_t* scalar = reinterpret_cast<uint8_t*>(0x2000);
    EXPECT_EQ(v.placeLine(0x2000, scalar, used, size), scalar);
    EXPECT_EQ(v.span(0x1004, 1).end, 0u);
  }
}

#endif

}  // namespace
}  // namespace varno
