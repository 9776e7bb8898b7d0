// The exported argument checkers and error hook, over the library's own
// (decode/internal_calls.h).
#include "decode/internal_calls.h"
#include "varno/decode.h"

extern "C" {

// Exported with C linkage, this wrapper passes every argument unchanged and in the same order to
// the library's own varno::RY, and returns its result as is. The exported call and the internal
// one therefore give the same result for the same arguments.
VARNO_API int32_t RY(const char* name, int32_t checkDepth, uint32_t alignMask, int32_t width,
                     int32_t height, int32_t rowBytes, const void* baseAddr,
                     const int32_t* wordOffset, const uint32_t* bitOffset, const void* frame) {
  return varno::RY(name, checkDepth, alignMask, width, height, rowBytes, baseAddr, wordOffset,
                   bitOffset, frame);
}

// The same argument list as RY, plus a trailing lineBuffer that is handed on untouched to
// varno::S1.
VARNO_API int32_t S1(const char* name, int32_t checkDepth, uint32_t alignMask, int32_t width,
                     int32_t height, int32_t rowBytes, const void* baseAddr,
                     const int32_t* wordOffset, const uint32_t* bitOffset, const void* frame,
                     const void* lineBuffer) {
  return varno::S1(name, checkDepth, alignMask, width, height, rowBytes, baseAddr, wordOffset,
                   bitOffset, frame, lineBuffer);
}

// Takes the same arguments as S1, lineBuffer included, and forwards all of them to varno::Yx.
VARNO_API int32_t Yx(const char* name, int32_t checkDepth, uint32_t alignMask, int32_t width,
                     int32_t height, int32_t rowBytes, const void* baseAddr,
                     const int32_t* wordOffset, const uint32_t* bitOffset, const void* frame,
                     const void* lineBuffer) {
  return varno::Yx(name, checkDepth, alignMask, width, height, rowBytes, baseAddr, wordOffset,
                   bitOffset, frame, lineBuffer);
}

// The same ten arguments as RY, with no lineBuffer, forwarded to varno::AdC.
VARNO_API int32_t AdC(const char* name, int32_t checkDepth, uint32_t alignMask, int32_t width,
                      int32_t height, int32_t rowBytes, const void* baseAddr,
                      const int32_t* wordOffset, const uint32_t* bitOffset, const void* frame) {
  return varno::AdC(name, checkDepth, alignMask, width, height, rowBytes, baseAddr, wordOffset,
                    bitOffset, frame);
}

// Forwards only the name and the code to varno::Ha; it takes no frame, destination or offset
// cells.
VARNO_API int32_t Ha(const char* name, int32_t code) { return varno::Ha(name, code); }

}  // extern "C"
