// Runs one decode routine on a test frame, through an entry or directly,
// into a guarded destination: the harness the family tests share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "decode/formats.h"
#include "support/frame_encoder.h"
#include "varno/decode.h"

namespace varno::test {

using DecodeEntry = decltype(&VarnoAnyDecode);

struct RouteRun {
  bool viaEntry = true;       // else the routine itself, with opaqueAlpha
  uint32_t opaqueAlpha = 1;
  int32_t rowSign = 1;        // -1: bottom-up
  int32_t rowGap = 4;         // bytes between stored rows
  size_t lineMisalign = 0;
  int32_t videoStandard = 0;
  int32_t startWord = -1;     // direct calls: the start position, else the frame's
  uint32_t startBit = 0;
  DecodeEntry entry = nullptr;  // null: VarnoAnyDecode
  uint32_t lineBytes = 0;       // line buffer size; 0: the route's kind's
  size_t baseMisalign = 0;      // baseAddr this many bytes into the gap (at most rowGap)
  bool nullLine = false;        // pass no line buffer at all
};

struct RouteResult {
  int32_t result = -1;
  int32_t word = 0;
  uint32_t bit = 0;
  std::vector<uint8_t> rows;  // each row's stored bytes, in picture order
  std::vector<uint8_t> line;  // the line buffer after the call, from its first byte
  size_t stray = 0;           // bytes written outside the stored rows
  size_t stored = 0;          // bytes each row stores
  uint64_t position() const { return uint64_t(word) * 32 + bit; }
  std::vector<uint8_t> row(int y) const {
    const auto first = rows.begin() + ptrdiff_t(size_t(y) * stored);
    return std::vector<uint8_t>(first, first + ptrdiff_t(stored));
  }
  std::vector<uint8_t> lastRow() const {
    return rows.size() < stored ? rows : std::vector<uint8_t>(rows.end() - ptrdiff_t(stored), rows.end());
  }
};

// Decodes frame f (header at word 0) with the routine of `route`: through
// the entry, given the readable span the entries rely on, or directly. The
// line buffer is exactly `lineBytes` from `lineMisalign` bytes into its
// allocation, filled with junk first.
RouteResult runRoute(int route, int width, int height, const EncodedFrame& f, const RouteRun& o = {});

int routeOf(Kind k, Scan s, uint32_t dest);

// The line-buffer size the family's exported ImageBufferSize function
// gives, hasAlpha passed as it is.
uint32_t familyImageBufferSize(Family f, int32_t hasAlpha, int32_t width);

// Row codings of a frame of `height` rows: layout 0 all coded, 1 all raw,
// 2 every other row raw.
std::vector<RowCoding> rowCodings(int height, int layout);

// The frame of `rows` given directly (encodeRows) decoded by the routine
// named `routine`; result -1 when there is no routine of that name.
RouteResult runNamed(const char* routine, int width, const std::vector<RowValues>& rows, const RouteRun& o = {});

// Rows given directly.
inline RowValues raw(std::vector<uint16_t> v) { return {RowCoding::Raw, std::move(v)}; }
inline RowValues coded(std::vector<uint16_t> v) { return {RowCoding::Coded, std::move(v)}; }

}  // namespace varno::test
