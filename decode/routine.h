// The calling convention shared by the entries and every decode routine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "decode/formats.h"

// Vector twins are built where the compiler targets SSE2; elsewhere their
// slots stay null and the dispatch never finds one due. VARNO_NO_SSE2 builds
// without them on an SSE2 target too, to check that path.
#if defined(__SSE2__) && !defined(VARNO_NO_SSE2)
#define VARNO_VECTOR_TWINS 1
#else
#define VARNO_VECTOR_TWINS 0
#endif

namespace varno {

inline constexpr bool kVectorTwinsBuilt = VARNO_VECTOR_TWINS;

// Arguments of one routine call. A routine reads only the fields its name
// says it takes (videoStandard when it converts, lineBuffer when it is
// progressive, opaqueAlpha when its tag holds '_').
struct RoutineArgs {
  int32_t width;
  int32_t height;
  int32_t rowBytes;
  uint8_t* baseAddr;
  int32_t videoStandard;
  int32_t* wordOffset;
  uint32_t* bitOffset;
  const uint8_t* frame;    // aligned down to 4 by the entry
  // One past the last readable frame byte. The reader never loads a byte at
  // or past it (bits beyond read as zero). Null: the caller vouches for the
  // readable span the read bound gives, and the routine bounds its reads
  // by that span.
  const uint8_t* frameEnd;
  void* lineBuffer;
  uint32_t opaqueAlpha;
};

using RoutineFn = int32_t (*)(const RoutineArgs&);

// The position cells need not be aligned (a misaligned cell is a warning and
// the decode goes on), so they are read and written bytewise.
template <class T>
inline T readCell(const T* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
inline void writeCell(T* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

}  // namespace varno
