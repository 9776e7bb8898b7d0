// Runs one decode routine on an encoded frame, as the family tests do:
// through its family's exported entry or called directly, into a guarded
// destination, with a line buffer of exactly the kind's size filled with
// junk first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "decode/formats.h"
#include "support/frame_encoder.h"

namespace varno::test {

struct RunOptions {
  bool viaEntry = true;      // else the routine itself, with opaqueAlpha
  uint32_t opaqueAlpha = 1;
  uint32_t videoStandard = 0;
  int32_t rowSign = 1;       // -1: bottom-up
  int32_t rowGap = 4;        // bytes between stored rows
  size_t baseMisalign = 0;   // baseAddr this many bytes into the gap (at most rowGap)
  size_t lineMisalign = 0;
  int32_t startWord = -1;    // direct calls: the start position, else the frame's
  uint32_t startBit = 0;
};

struct RunResult {
  int32_t result = -1;
  int32_t word = 0;
  uint32_t bit = 0;
  std::vector<uint8_t> rows;  // each row's stored bytes, in picture order
  size_t stray = 0;           // bytes written outside the stored rows
  std::vector<uint8_t> line;  // the whole line buffer after the call
  size_t stored = 0;          // bytes each row stores
  uint64_t position() const { return uint64_t(word) * 32 + bit; }
  std::vector<uint8_t> lastRow() const {
    return rows.size() < stored ? rows : std::vector<uint8_t>(rows.end() - ptrdiff_t(stored), rows.end());
  }
};

// Decodes frame f (header at word 0) with the routine of `route`.
RunResult runRoute(int route, int width, int height, const EncodedFrame& f, const RunOptions& o = {});

int routeOf(Kind k, Scan s, uint32_t dest);

// Row codings of a frame of `height` rows: layout 0 all coded, 1 all raw,
// 2 every other row raw.
std::vector<RowCoding> rowCodings(int height, int layout);

// The frame of `rows` given directly (encodeRows) decoded by the routine
// named `routine`; result -1 when there is no routine of that name.
RunResult runNamed(const char* routine, int width, const std::vector<RowValues>& rows, const RunOptions& o = {});

// Rows given directly.
inline RowValues raw(std::vector<uint16_t> v) { return {RowCoding::Raw, std::move(v)}; }
inline RowValues coded(std::vector<uint16_t> v) { return {RowCoding::Coded, std::move(v)}; }

}  // namespace varno::test
