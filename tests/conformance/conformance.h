// The conformance suite's view of the dispatch table, and one call of a
// routine with everything a test may vary about it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "decode/dispatch.h"
#include "support/frame_encoder.h"
#include "support/route_run.h"
#include "varno/decode.h"

namespace varno::test {

// One routine of the dispatch table: a route's scalar routine or its twin.
struct RoutineCase {
  std::string name;
  int route = -1;       // its (destination, stream format) in the dispatch table
  Kind kind = Kind::RGB8bf;
  Scan scan = Scan::Progressive;
  uint32_t dest = 0;    // destination pixel-format code
  bool twin = false;    // the vector twin
  bool hasTwin = false; // the route has a twin in the table
  RoutineFn fn = nullptr;  // null: a twin on a target without SSE2

  bool progressive() const { return scan == Scan::Progressive; }
  const DestInfo& d() const { return kDests[size_t(destIndex(dest))]; }
  // An alpha slot the stream cannot fill: the routine takes opaqueAlpha.
  bool fillsAlpha() const { return d().alphaSlot && !kindInfo(kind).alpha; }
  size_t storedRow(int width) const { return size_t(storedRowBytes(d(), width)); }
};

// The line-buffer size a caller learns from the kind's family:
// its exported ImageBufferSize function.
uint32_t familyLineBufferSize(Kind k, int width);

// Every route's scalar routine and every twin, in the order of the table,
// built or not, found from the destinations and stream formats by name.
const std::vector<RoutineCase>& dispatchTable();
// The built ones: scalar routines, or twins.
std::vector<RoutineCase> builtRoutines(bool twins);

// gtest parameter names: the routine's name.
struct RoutineCaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};
std::ostream& operator<<(std::ostream& o, const RoutineCase& r);

// A call of a routine, directly or through VarnoAnyDecode.
struct Call {
  int width = 1;
  int height = 1;
  int32_t rowSign = 1;      // -1: bottom-up
  int32_t rowPad = 0;       // bytes between stored rows, beyond the stored row
  size_t baseMisalign = 0;  // baseAddr this many bytes past a 64-byte boundary
  size_t lineMisalign = 0;  // lineBuffer this many bytes into its block
  uint32_t opaqueAlpha = 1;
  uint32_t videoStandard = 0;
  // The frame's length known (frameEnd at its last byte, VarnoAnyDecodeBounded
  // through the entry); else the readable span is given (VarnoAnyDecode).
  bool boundedFrame = true;
  bool wideBitOffset = false;  // the start given as (word - 1, bit + 32)
  size_t wordCellMisalign = 0, bitCellMisalign = 0;
  size_t frameMisalign = 0;  // the frame lies this many bytes past a 4-byte boundary
  bool viaEntry = false;     // the generic entry, the header at the frame's leading words
  uint32_t flags = 0;        // of the entry
  bool nullLineBuffer = false;
};

struct Outcome {
  int32_t result = -1;
  int32_t word = 0;
  uint32_t bit = 0;
  std::vector<uint8_t> rows;  // each row's stored bytes, in picture order
  size_t stray = 0;           // bytes written outside the stored rows
  bool lineGuardIntact = true;  // nothing written before lineBuffer
  uint64_t position() const { return uint64_t(word) * 32 + bit; }
};

// A readable account of a call, for failure messages.
std::string describe(const Call& c);

// A seed that depends only on the routine's name.
uint32_t seedOf(const RoutineCase& r);

// Decodes frame f with the routine. The line buffer is familyLineBufferSize
// bytes from lineBuffer, junk-filled, at the end of its own heap block; the
// destination lies between guard zones.
Outcome run(const RoutineCase& r, const EncodedFrame& f, const Call& c);

// Result 2 needs a destination whose span wraps the address space: two rows,
// bottom-up, 0x2FFFF000 bytes apart below a base of 0x1000, so the first row
// lands on a page mapped at 0x30000000 and the next row start lies below
// zero. Runs the routine on such a destination and checks that it stops
// after the first row with its result for that failure (2; 5 from the twins
// of the 10-bit 4:4:4 kinds), that row written and the position after it.
// Skips the test where the page cannot be mapped.
void expectOutputRangeOnWrappingSpan(const RoutineCase& r);

}  // namespace varno::test
