// Handle-based memory of the stand-in.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/state.h"

namespace platform::detail {
namespace {

// A 32-bit host never holds more in one handle; larger requests fail like an
// exhausted heap instead of reaching the allocator.
constexpr Size kMaxHandleSize = Size(1) << 30;
// Bytes a resize adds are unspecified on the platform; a fixed non-zero
// pattern keeps code from silently relying on zeros.
constexpr unsigned char kUnspecifiedByte = 0xA5;

thread_local OSErr tMemError = noErr;

char* allocateBytes(Size size) {
  // Exactly `size` bytes, so the address sanitizer sees every overrun; a
  // live handle never has a null master pointer, also at size 0.
  void* p = std::malloc(size_t(size));
  if (p == nullptr && size == 0) p = std::malloc(1);
  return static_cast<char*>(p);
}

}  // namespace

void setMemError(OSErr status) { tMemError = status; }

HandleBlock* liveHandle(State& s, Handle h) {
  if (h == nullptr) return nullptr;
  auto* block = reinterpret_cast<HandleBlock*>(h);
  return s.handles.count(block) != 0 ? block : nullptr;
}

HandleBlock* allocateHandle(State& s, Size size, bool clear) {
  if (size < 0 || size > kMaxHandleSize) return nullptr;
  auto* block = new (std::nothrow) HandleBlock{allocateBytes(size), size};
  if (block == nullptr) return nullptr;
  if (block->data == nullptr) {
    delete block;
    return nullptr;
  }
  if (clear && size > 0) std::memset(block->data, 0, size_t(size));
  s.handles.insert(block);
  return block;
}

bool resizeHandle(HandleBlock* block, Size newSize) {
  if (newSize < 0 || newSize > kMaxHandleSize) return false;
  char* data = allocateBytes(newSize);
  if (data == nullptr) return false;
  const Size kept = std::min(block->size, newSize);
  if (kept > 0) std::memcpy(data, block->data, size_t(kept));
  if (newSize > kept) std::memset(data + kept, kUnspecifiedByte, size_t(newSize - kept));
  std::free(block->data);
  block->data = data;
  block->size = newSize;
  return true;
}

void freeHandle(State& s, HandleBlock* block) {
  s.handles.erase(block);
  std::free(block->data);
  delete block;
}

}  // namespace platform::detail

using namespace platform::detail;
using platform::Call;

Handle NewHandleClear(Size size) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const size_t entry = logCall(s, Call::NewHandleClear, uint32_t(size));
  int32_t status = 0;
  if (injectedFailure(s, Call::NewHandleClear, status)) {
    setMemError(OSErr(status));
    finish(s, entry, status);
    return nullptr;
  }
  HandleBlock* block = allocateHandle(s, size, true);
  const OSErr result = block != nullptr ? noErr : size < 0 ? paramErr : memFullErr;
  setMemError(result);
  finish(s, entry, result);
  return block != nullptr ? &block->data : nullptr;
}

void DisposeHandle(Handle h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const size_t entry = logCall(s, Call::DisposeHandle, 0);
  int32_t status = 0;
  if (injectedFailure(s, Call::DisposeHandle, status)) {
    setMemError(OSErr(status));
    finish(s, entry, status);
    return;
  }
  if (h == nullptr) {
    setMemError(noErr);
    return;
  }
  HandleBlock* block = liveHandle(s, h);
  if (block == nullptr) {
    ++s.misuse;
    setMemError(memWZErr);
    finish(s, entry, memWZErr);
    return;
  }
  freeHandle(s, block);
  setMemError(noErr);
}

Size GetHandleSize(Handle h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const size_t entry = logCall(s, Call::GetHandleSize, 0);
  int32_t status = 0;
  if (injectedFailure(s, Call::GetHandleSize, status)) {
    setMemError(OSErr(status));
    finish(s, entry, status);
    return 0;
  }
  const HandleBlock* block = liveHandle(s, h);
  if (block == nullptr) {
    if (h != nullptr) ++s.misuse;
    const OSErr result = h == nullptr ? nilHandleErr : memWZErr;
    setMemError(result);
    finish(s, entry, result);
    return 0;
  }
  setMemError(noErr);
  return block->size;
}

void SetHandleSize(Handle h, Size newSize) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const size_t entry = logCall(s, Call::SetHandleSize, uint32_t(newSize));
  int32_t status = 0;
  OSErr result = noErr;
  if (injectedFailure(s, Call::SetHandleSize, status)) {
    result = OSErr(status);
  } else if (HandleBlock* block = liveHandle(s, h); block == nullptr) {
    if (h != nullptr) ++s.misuse;
    result = h == nullptr ? nilHandleErr : memWZErr;
  } else if (!resizeHandle(block, newSize)) {
    result = newSize < 0 ? paramErr : memFullErr;
  }
  setMemError(result);
  finish(s, entry, result);
}

OSErr MemError() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const size_t entry = logCall(s, Call::MemError, 0);
  return OSErr(finish(s, entry, tMemError));
}
