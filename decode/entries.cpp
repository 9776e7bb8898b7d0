// The exported decode entries: one procedure, eight rules.
#include "decode/dispatch.h"
#include "varno/decode.h"

using varno::Entry;
using varno::EntryCall;

// Defines one exported C entry with the common eleven-argument list. It fills EntryCall in the
// struct's field order and passes kUnknownFrameBytes, because these entries take no frame length.
// planEntry then skips its header-inside-frame test and sets frameEnd to null. The result is a
// nonzero plan result, or else the routine's own.
#define VARNO_ENTRY(name, entry)                                                            \
  extern "C" VARNO_API int32_t name(uint32_t destPixelFormat, int32_t width, int32_t height, \
                                    int32_t rowBytes, void* baseAddr, int32_t videoStandard, \
                                    int32_t* wordOffset, uint32_t* bitOffset,                \
                                    const void* frameData, uint32_t flags, void* lineBuffer) { \
    return varno::runEntry(entry, EntryCall{destPixelFormat, width, height, rowBytes,         \
                                            baseAddr, videoStandard, wordOffset, bitOffset,   \
                                            frameData, varno::kUnknownFrameBytes, flags,      \
                                            lineBuffer});                                     \
  }

// These seven entries differ only in their Entry value. Through entryRule, that value sets the
// signature forms accepted, the family test (none for Any), whether flags are read, and whether
// the bit offset is folded.
VARNO_ENTRY(VarnoAnyDecode, Entry::Any)
VARNO_ENTRY(VarnoRGBA8bfDecode, Entry::RGB8)
VARNO_ENTRY(VarnoRGBA10bfDecode, Entry::RGB10)
VARNO_ENTRY(VarnoYCbCrA8bv4444Decode, Entry::YCbCr8_444)
VARNO_ENTRY(VarnoYCbCrA10bv4444Decode, Entry::YCbCr10_444)
VARNO_ENTRY(VarnoYCbCrA8bv4224Decode, Entry::YCbCr8v422)
VARNO_ENTRY(VarnoYCbCrA10bv4224Decode, Entry::YCbCr10_422)
#undef VARNO_ENTRY

// The w kind has no video standard to pass and no vector twins.
extern "C" VARNO_API int32_t VarnoYCbCr8bw422Decode(uint32_t destPixelFormat, int32_t width,
                                                    int32_t height, int32_t rowBytes,
                                                    void* baseAddr, int32_t* wordOffset,
                                                    uint32_t* bitOffset, const void* frameData,
                                                    uint32_t flags, void* lineBuffer) {
  // The w entry has no videoStandard parameter, so 0 fills that field. Its rule does not read
  // flags, so planEntry uses 0 and never makes a twin due.
  return varno::runEntry(Entry::YCbCr8w422,
                         EntryCall{destPixelFormat, width, height, rowBytes, baseAddr, 0,
                                   wordOffset, bitOffset, frameData, varno::kUnknownFrameBytes,
                                   flags, lineBuffer});
}
