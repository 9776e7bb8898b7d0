// Decoding a frame of known length, and what the length-free entries need of
// their callers: the frame bytes they may read and the line buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "decode/dispatch.h"
#include "decode/internal_calls.h"
#include "decode/sizes.h"
#include "varno/decode.h"

namespace {

// The kind a frame header names, or -1.
int kindOfHeader(const uint8_t* h) {
  const int sf = varno::streamFormatIndex(varno::frameStreamFormat(h));
  return sf < 0 ? -1 : sf / 2;
}

}  // namespace

extern "C" VARNO_API int32_t VarnoAnyDecodeBounded(uint32_t destPixelFormat, int32_t width,
                                                   int32_t height, int32_t rowBytes,
                                                   void* baseAddr, int32_t videoStandard,
                                                   int32_t* wordOffset, uint32_t* bitOffset,
                                                   const void* frameData, size_t frameBytes,
                                                   uint32_t flags, void* lineBuffer) {
  // No real frame is longer than the address space: clamping keeps the end
  // pointer inside it and bit counts of the length in 64 bits, and the length
  // clear of the internal "unknown length" value.
  const uintptr_t frame = reinterpret_cast<uintptr_t>(frameData);
  frameBytes = std::min<size_t>({frameBytes, UINTPTR_MAX - frame, PTRDIFF_MAX / 16});
  // A header so far in that the word index past it no longer fits its cell
  // would send the reader before the frame: refused as a header outside it.
  if (wordOffset && bitOffset && frameData && varno::readCell(wordOffset) > INT32_MAX - 5)
    return DecodeErrUnsupported;
  return varno::runEntry(varno::Entry::Any,
                         varno::EntryCall{destPixelFormat, width, height, rowBytes, baseAddr,
                                          videoStandard, wordOffset, bitOffset, frameData,
                                          frameBytes, flags, lineBuffer});
}

extern "C" VARNO_API uint64_t VarnoDecodeReadSpan(const void* frameData, int32_t wordOffset,
                                                  uint32_t bitOffset, int32_t width,
                                                  int32_t height) {
  if (!frameData) return 0;
  const int64_t header = 4 * int64_t(wordOffset);
  const uint8_t* h = static_cast<const uint8_t*>(frameData) + header;
  int64_t end = header + 20;
  const int kind = kindOfHeader(h);
  // Without a kind, or with a size the routine refuses, nothing past the
  // header is read.
  if (kind >= 0 && width > 0 && height > 0) {
    // The reader starts at the word holding the first bit after the header,
    // wherever the entry's alignment of the frame pointer puts that word's
    // index and bit offset, and reads at most the readable span from there.
    const int64_t misalign = int64_t(reinterpret_cast<uintptr_t>(frameData) & 3);
    const int64_t startByte = header + 20 - misalign + 4 * int64_t((uint64_t(bitOffset) + 8 * misalign) >> 5);
    end = startByte + int64_t(varno::readableSpanBytes(varno::Kind(kind), uint32_t(width), uint32_t(height)));
  }
  return end > 0 ? uint64_t(end) : 0;
}

extern "C" VARNO_API uint32_t VarnoAnyImageBufferSize(uint32_t streamFormat, int32_t width) {
  const int sf = varno::streamFormatIndex(varno::Co(streamFormat));
  if (sf < 0 || varno::Scan(sf % 2) != varno::Scan::Progressive) return 0;
  return varno::lineBufferBytes(varno::Kind(sf / 2), uint32_t(width));
}
