// The dispatch from (destination, stream format) to a decode routine, and the
// entry procedure every decode entry runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode/formats.h"
#include "decode/routine.h"

namespace varno {

// Index of a canonical stream-format code: 2 x kind + scan, or -1.
int streamFormatIndex(uint32_t canonicalCode);
// Index into kRoutes of (destination code, canonical stream format), or -1.
int routeIndex(uint32_t destPixelFormat, uint32_t canonicalCode);

// The routine of a route from the routine table; null until its family builds it
// (and, for the twin, where the route has none).
RoutineFn scalarRoutine(int route);
RoutineFn vectorRoutine(int route);

// A routine found by its name: its route and whether it is the twin.
struct RoutineRef {
  int route = -1;
  bool twin = false;
  RoutineFn fn = nullptr;
};
RoutineRef findRoutine(std::string_view name);

// The decode entries: the generic one and the seven family entries.
enum class Entry : uint8_t { Any, RGB8, RGB10, YCbCr8_444, YCbCr10_444, YCbCr8v422, YCbCr8w422, YCbCr10_422 };

// Whether the 16 bytes at h are a frame signature in a form the entry
// accepts: "Varn" (or, with the alternatives, "Zavi"), 0D 0A 00 0A, FF (or
// AD), "Dravlin". Without testFirstWord, bytes 0-3 are not examined.
bool frameSignatureMatches(Entry entry, const uint8_t* h, bool testFirstWord);
// The canonical stream format the frame header at h names (bytes 16-19,
// little-endian).
uint32_t frameStreamFormat(const uint8_t* h);

inline constexpr size_t kUnknownFrameBytes = SIZE_MAX;

struct EntryCall {
  uint32_t destPixelFormat;
  int32_t width;
  int32_t height;
  int32_t rowBytes;
  void* baseAddr;
  int32_t videoStandard;
  int32_t* wordOffset;
  uint32_t* bitOffset;
  const void* frameData;
  // Readable bytes from frameData; kUnknownFrameBytes when the caller only
  // vouches for the readable span of the read bound (the exported entries).
  size_t frameBytes;
  uint32_t flags;
  void* lineBuffer;
};

// What the entry procedure decided before the hand-over: a result that ends
// the call (12 to 14 or 7), or the routine to run with its arguments.
struct EntryPlan {
  int32_t result = 0;  // nonzero: returned without running a routine
  int route = -1;
  bool twin = false;
  RoutineFn fn = nullptr;
  RoutineArgs args{};
};

// Steps up to the hand-over: null cells and frame, header, family test,
// advance, frame alignment, dispatch with the vector rule. Writes the cells
// as the entry does.
EntryPlan planEntry(Entry entry, const EntryCall& call);

// The whole entry procedure: plan, then hand over to the routine.
int32_t runEntry(Entry entry, const EntryCall& call);

}  // namespace varno
