// Runs one decode routine on a test frame, through an entry or directly,
// into a guarded destination: the harness the family tests share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
};

struct RouteResult {
  int32_t result = -1;
  int32_t word = 0;
  uint32_t bit = 0;
  std::vector<uint8_t> rows;  // each row's stored bytes, in picture order
  std::vector<uint8_t> line;  // the line buffer after the call, from its first byte
  size_t stray = 0;           // bytes written outside the stored rows
  uint64_t position() const { return uint64_t(word) * 32 + bit; }
};

// Decodes frame f (header at word 0) with the routine of `route`: through
// the entry, given the readable span the entries rely on, or directly. The
// line buffer is exactly `lineBytes` from `lineMisalign` bytes into its
// allocation, filled with junk first.
RouteResult runRoute(int route, int width, int height, const EncodedFrame& f, const RouteRun& o = {});

}  // namespace varno::test
