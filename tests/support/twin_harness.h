// Differential harness for vector twins: runs a twin and its scalar routine
// on the same sampled calls and reports the first difference.
//
// Each call decodes a random picture from the test encoder (raw and coded
// rows mixed; now and then a damaged bitstream that runs past the read
// bound) with a width from a fixed list (around the 16-unit threshold and a
// few large ones), height 1 to 5, either sign of rowBytes (a multiple of 16,
// or not), baseAddr at every offset within 16 bytes, opaqueAlpha 0 or 1, and
// a line buffer of exactly the kind's size at a 16-byte or an odd offset. It
// compares the whole destination buffer (the rows and the guard bytes around
// them, which must stay untouched), the read position and the result; the
// results may differ only where the twin's own argument check does (its
// alignment mask and 16-byte row test), and in result 5 for result 2 where
// the twin reports that.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decode/routine.h"

namespace varno::test {

struct TwinSampling {
  uint32_t seed = 1;
  // Calls beyond the one per (width, baseAddr offset) that every run makes.
  int extraCalls = 300;
};

struct TwinComparison {
  int calls = 0;
  std::string mismatch;  // the first difference, empty when none
  bool ok() const { return calls > 0 && mismatch.empty(); }
};

// twinName: the twin's routine name (the scalar routine's name + "SSE").
TwinComparison compareWithScalar(std::string_view twinName, const TwinSampling& sampling = {});

// The same for a twin composed in a test (route: index into kRoutes; name:
// for the messages).
TwinComparison compareWithScalar(int route, RoutineFn twin, std::string_view name, const TwinSampling& sampling = {});

}  // namespace varno::test
