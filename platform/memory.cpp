// Handle-based memory of the stand-in.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/state.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace varno::platform {

namespace detail {
namespace {

// A 32-bit host never holds more in one handle; larger requests fail like an
// exhausted heap instead of reaching the allocator.
constexpr Size kMaxHandleSize = Size(1) << 30;
// Bytes a resize adds are unspecified on the platform; a fixed non-zero
// pattern keeps code from silently relying on zeros.
constexpr unsigned char kUnspecifiedByte = 0xA5;

thread_local OSErr tMemError = noErr;

// Exactly `size` bytes, so the address sanitizer sees every overrun. A live
// handle never has a null master pointer: an empty one gets a byte that the
// sanitizer is told no one may touch.
char* allocateBytes(Size size) {
  if (size > 0) return static_cast<char*>(std::malloc(size_t(size)));
  void* p = std::malloc(1);
  if (p != nullptr) ASAN_POISON_MEMORY_REGION(p, 1);
  return static_cast<char*>(p);
}

void freeBytes(char* data, Size size) {
  if (size == 0 && data != nullptr) ASAN_UNPOISON_MEMORY_REGION(data, 1);
  std::free(data);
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
  freeBytes(block->data, block->size);
  block->data = data;
  block->size = newSize;
  return true;
}

void freeHandle(State& s, HandleBlock* block) {
  s.handles.erase(block);
  freeBytes(block->data, block->size);
  delete block;
}

}  // namespace detail

using namespace detail;

Handle NewHandleClear(Size size) {
  CallScope call(Call::NewHandleClear, uint32_t(size));
  if (call.failed()) {
    setMemError(OSErr(call.finish(call.injected())));
    return nullptr;
  }
  HandleBlock* block = allocateHandle(call.s, size, true);
  setMemError(OSErr(call.finish(block != nullptr ? noErr : size < 0 ? paramErr : memFullErr)));
  return block != nullptr ? &block->data : nullptr;
}

void DisposeHandle(Handle h) {
  CallScope call(Call::DisposeHandle, 0);
  if (call.failed()) {
    setMemError(OSErr(call.finish(call.injected())));
    return;
  }
  HandleBlock* block = liveHandle(call.s, h);
  if (block != nullptr) freeHandle(call.s, block);
  setMemError(OSErr(block != nullptr || h == nullptr ? noErr : call.misuse(memWZErr)));
}

// A null handle is an error, a handle that is not live also a misuse.
static OSErr badHandle(CallScope& call, Handle h) {
  return OSErr(h == nullptr ? call.finish(nilHandleErr) : call.misuse(memWZErr));
}

Size GetHandleSize(Handle h) {
  CallScope call(Call::GetHandleSize, 0);
  if (call.failed()) {
    setMemError(OSErr(call.finish(call.injected())));
    return 0;
  }
  const HandleBlock* block = liveHandle(call.s, h);
  setMemError(block != nullptr ? noErr : badHandle(call, h));
  return block != nullptr ? block->size : 0;
}

void SetHandleSize(Handle h, Size newSize) {
  CallScope call(Call::SetHandleSize, uint32_t(newSize));
  OSErr result = noErr;
  if (call.failed())
    result = OSErr(call.injected());
  else if (HandleBlock* block = liveHandle(call.s, h); block == nullptr)
    result = badHandle(call, h);
  else if (!resizeHandle(block, newSize))
    result = newSize < 0 ? paramErr : memFullErr;
  setMemError(OSErr(call.finish(result)));
}

OSErr MemError() {
  CallScope call(Call::MemError, 0);
  return OSErr(call.finish(tMemError));
}

}  // namespace varno::platform
