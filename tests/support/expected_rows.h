// What a decode routine must store: the bytes of every destination row for a
// picture of decoded samples, from the library's per-slot conversions and
// stores, composed here apart from the library's writers (4:4:4 rows into
// pairs with their chroma filter, 4:2:2 pairs into pixels with the odd-pixel
// chroma, alpha taken, filled or dropped).
#pragma once

#include <cstdint>
#include <vector>

#include "support/frame_encoder.h"

namespace varno::test {

// Whether the dispatch table has routines of stream kind k into destination
// `dest` (and so an expectation for them).
bool hasExpectedRows(Kind k, uint32_t dest);

// The stored bytes of picture rows 0 to rows - 1 (all when rows < 0), in
// picture order, each row StoredRowBytes long. videoStandard and
// opaqueAlpha as the routine is given them; a routine that does not take one
// of them ignores it here too.
std::vector<uint8_t> expectedRows(const FrameSamples& picture, uint32_t dest, uint32_t videoStandard,
                                  uint32_t opaqueAlpha, int rows = -1);

namespace expected_detail {

// Writes one row of `picture` as destination `dest` stores it.
using RowFn = void (*)(const FrameSamples& picture, int row, uint32_t videoStandard, uint32_t opaqueAlpha,
                       uint8_t* out);

// The row functions of each group of stream kinds, one translation unit each
// (null where the dispatch table has no routine).
RowFn rowFnRgb(Kind k, int dest);
RowFn rowFn444(Kind k, int dest);
RowFn rowFn422(Kind k, int dest);

}  // namespace expected_detail

}  // namespace varno::test
