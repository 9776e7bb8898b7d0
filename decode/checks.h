// The argument checks every routine runs before it decodes.
#pragma once

#include <cstdint>

#include "decode/formats.h"
#include "decode/routine.h"
#include "varno/decode.h"

namespace varno {

constexpr int64_t absRowBytes(int32_t rowBytes) { return rowBytes < 0 ? -int64_t(rowBytes) : rowBytes; }

// The row-size test of result 10, in 64 bits so no width wraps past it. A
// rowBytes of -2^31 has no 32-bit magnitude and never describes a row.
constexpr bool rowBytesTooSmall(int32_t rowBytes, int64_t storedBytes) {
  return rowBytes == INT32_MIN || absRowBytes(rowBytes) < storedBytes;
}

// Results 8 to 14, in order; rowTooSmall is the row-size test of result 10.
int32_t checkArgs(bool rowTooSmall, int32_t width, int32_t height, const void* baseAddr,
                  const void* wordOffset, const void* bitOffset, const void* frame);
// The warnings 16 to 20, in order.
int32_t checkWarnings(uint32_t alignMask, int32_t rowBytes, const void* baseAddr,
                      const void* wordOffset, const void* bitOffset, const void* frame);
// The whole check of a routine (scalar or twin) of pair p: 8 to 14, 15 for a
// progressive routine, 16 to 20, then a progressive twin's 16-byte row test.
// Same results as RY, S1 and Yx with the destination's stored row size.
int32_t checkRoutine(const Route& p, bool twin, const RoutineArgs& a);

// The result of a failed destination-span check (after a row): the twins of
// the 10-bit 4:4:4 kinds report it as 5, every other routine as 2.
constexpr int32_t outputRangeResult(Kind k, bool twin) {
  return twin && (k == Kind::YCbCr10bv444 || k == Kind::YCbCrA10bv4444) ? DecodeErrVectorOutputRange
                                                                         : DecodeErrOutputRange;
}

}  // namespace varno
