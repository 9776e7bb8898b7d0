// Argument checks, the checkers and the error hook (exported by
// checks_exports.cpp).
#include "decode/checks.h"

#include <cstdint>

#include "decode/internal_calls.h"

namespace varno {

// The checks run in a fixed order and the first one that fails decides the result. Width and
// height are checked before row size, and row size before the four pointers; 0 means every check
// passed.
int32_t checkArgs(bool rowTooSmall, int32_t width, int32_t height, const void* baseAddr,
                  const void* wordOffset, const void* bitOffset, const void* frame) {
  if (width < 1) return DecodeErrBadWidth;
  if (height < 1) return DecodeErrBadHeight;
  if (rowTooSmall) return DecodeErrRowBytesTooSmall;
  if (!baseAddr) return DecodeErrNullBaseAddr;
  if (!wordOffset) return DecodeErrNullWordOffset;
  if (!bitOffset) return DecodeErrNullBitOffset;
  if (!frame) return DecodeErrNullFrame;
  return 0;
}

int32_t checkWarnings(uint32_t alignMask, int32_t rowBytes, const void* baseAddr,
                      const void* wordOffset, const void* bitOffset, const void* frame) {
  auto addr = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
  // The mask applies to the base address and to |rowBytes|. For example, with mask 15 and rowBytes
  // -1928, |rowBytes| is 1928, and 1928 & 15 = 8, so the result is DecodeErrBaseAddrAlign or
  // DecodeErrRowBytesAlign.
  if (addr(baseAddr) & alignMask) return DecodeErrBaseAddrAlign;
  if (uint64_t(absRowBytes(rowBytes)) & alignMask) return DecodeErrRowBytesAlign;
  if (addr(wordOffset) & 3) return DecodeErrWordOffsetAlign;
  if (addr(bitOffset) & 3) return DecodeErrBitOffsetAlign;
  if (addr(frame) & 3) return DecodeErrFrameAlign;
  return 0;
}

int32_t checkRoutine(const Route& p, bool twin, const RoutineArgs& a) {
  const DestInfo& d = p.d();
  // The twin routine is held to the destination's vector alignment mask instead of its ordinary
  // one.
  const uint32_t mask = twin ? d.vectorAlignMask : d.alignMask;
  const bool tooSmall = rowBytesTooSmall(a.rowBytes, storedRowBytes(d, a.width));
  int32_t r = checkArgs(tooSmall, a.width, a.height, a.baseAddr, a.wordOffset, a.bitOffset,
                        a.frame);
  if (r) return r;
  // The missing line buffer is reported after the argument errors but before any alignment result.
  if (p.progressive() && !a.lineBuffer) return DecodeErrNullLineBuffer;
  r = checkWarnings(mask, a.rowBytes, a.baseAddr, a.wordOffset, a.bitOffset, a.frame);
  if (r) return r;
  // A twin progressive routine also needs |rowBytes| to be a multiple of 16.
  if (twin && p.progressive() && (absRowBytes(a.rowBytes) & 15)) return DecodeErrRowBytesAlign;
  return 0;
}

int32_t RY(const char*, int32_t checkDepth, uint32_t alignMask, int32_t width,
           int32_t height, int32_t rowBytes, const void* baseAddr,
           const int32_t* wordOffset, const uint32_t* bitOffset, const void* frame) {
  // 8 x |rowBytes| < width x checkDepth, i.e. fewer bytes than the bits round up to.
  const int64_t bits = int64_t(width) * checkDepth;
  // The needed row size is width × depth bits rounded up to bytes: width 7 at depth 10 gives 70
  // bits, so 9 bytes. A product of zero or less needs nothing. The name argument is ignored.
  const bool tooSmall = rowBytesTooSmall(rowBytes, bits > 0 ? (bits + 7) / 8 : 0);
  int32_t r = checkArgs(tooSmall, width, height, baseAddr, wordOffset, bitOffset, frame);
  if (r) return r;
  return checkWarnings(alignMask, rowBytes, baseAddr, wordOffset, bitOffset, frame);
}

int32_t S1(const char* name, int32_t checkDepth, uint32_t alignMask, int32_t width,
           int32_t height, int32_t rowBytes, const void* baseAddr,
           const int32_t* wordOffset, const uint32_t* bitOffset, const void* frame,
           const void* lineBuffer) {
  int32_t r = RY(name, checkDepth, alignMask, width, height, rowBytes, baseAddr, wordOffset,
                 bitOffset, frame);
  // A result from 1 through 15 is returned before the line buffer is looked at; any other result,
  // 0 included, gives way to DecodeErrNullLineBuffer when lineBuffer is null.
  if (r >= 1 && r <= 15) return r;
  if (!lineBuffer) return DecodeErrNullLineBuffer;
  return r;
}

int32_t Yx(const char* name, int32_t checkDepth, uint32_t alignMask, int32_t width,
           int32_t height, int32_t rowBytes, const void* baseAddr,
           const int32_t* wordOffset, const uint32_t* bitOffset, const void* frame,
           const void* lineBuffer) {
  int32_t r = S1(name, checkDepth, alignMask, width, height, rowBytes, baseAddr, wordOffset,
                 bitOffset, frame, lineBuffer);
  // The 16-byte row check runs only when every earlier check returned 0.
  if (r) return r;
  return (absRowBytes(rowBytes) & 15) ? DecodeErrRowBytesAlign : 0;
}

int32_t AdC(const char* name, int32_t checkDepth, uint32_t alignMask, int32_t width,
            int32_t height, int32_t rowBytes, const void* baseAddr,
            const int32_t* wordOffset, const uint32_t* bitOffset, const void* frame) {
  int32_t r = RY(name, checkDepth, alignMask, width, height, rowBytes, baseAddr, wordOffset,
                 bitOffset, frame);
  if (r) return r;
  // This is the same 16-byte row rule as Yx, with no line-buffer check.
  return (absRowBytes(rowBytes) & 15) ? DecodeErrRowBytesAlign : 0;
}

// The code passes through unchanged; the name is ignored.
int32_t Ha(const char*, int32_t code) { return code; }

}  // namespace varno
