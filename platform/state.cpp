// The stand-in's shared bookkeeping and its test controls.
#include "platform/state.h"

#include <cstring>

namespace platform {
namespace detail {

State& state() {
  static State s;
  return s;
}

size_t logCall(State& s, Call call, uint32_t code) {
  s.log.push_back({call, code, 0});
  return s.log.size() - 1;
}

bool injectedFailure(State& s, Call call, int32_t& status) {
  FailureSwitch& f = s.failures[size_t(call)];
  if (!f.armed) return false;
  if (f.skip > 0) {
    --f.skip;
    return false;
  }
  if (f.times == 0) {
    f.armed = false;
    return false;
  }
  if (f.times > 0) --f.times;
  status = f.status;
  return true;
}

}  // namespace detail

using detail::state;

const char* callName(Call call) {
  static constexpr const char* kNames[] = {
      "NewHandleClear",
      "DisposeHandle",
      "GetHandleSize",
      "SetHandleSize",
      "MemError",
      "GetImageDescriptionExtension",
      "AddImageDescriptionExtension",
      "Gestalt",
      "ICMGetPixelFormatInfo",
      "ICMSetPixelFormatInfo",
      "CFDictionaryCreateMutable",
      "CFNumberCreate",
      "CFDictionarySetValue",
      "CFRelease",
      "CVPixelFormatDescriptionRegisterDescriptionWithPixelFormatType",
  };
  static_assert(std::size(kNames) == size_t(Call::kCallCount));
  return size_t(call) < std::size(kNames) ? kNames[size_t(call)] : "?";
}

void reset() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  while (!s.handles.empty()) detail::freeHandle(s, const_cast<detail::HandleBlock*>(*s.handles.begin()));
  detail::freeAllObjects(s);
  s.log.clear();
  s.failures = {};
  s.frameworkVersion = kDefaultFrameworkVersion;
  s.pixelFormats.clear();
  s.pixelFormatsSet.clear();
  s.descriptions.clear();
  s.descriptionsRegistered.clear();
  s.misuse = 0;
  detail::setMemError(noErr);
}

void setFrameworkVersion(uint32_t version) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.frameworkVersion = version;
}

void failCall(Call call, int32_t status, int skip, int times) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.failures[size_t(call)] = {true, skip, times, status};
}

void clearFailures() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.failures = {};
}

std::vector<CallRecord> calls() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.log;
}

std::vector<CallRecord> calls(Call only) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<CallRecord> out;
  for (const CallRecord& r : s.log)
    if (r.call == only) out.push_back(r);
  return out;
}

int callCount(Call call) { return int(calls(call).size()); }

void clearCalls() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.log.clear();
}

long liveHandles() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return long(s.handles.size());
}

long liveObjects() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return long(s.objects.size());
}

long misuseCount() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.misuse;
}

Handle newHandleWithBytes(const void* bytes, Size size) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  detail::HandleBlock* block = detail::allocateHandle(s, size, false);
  if (block == nullptr) return nullptr;
  if (size > 0) std::memcpy(block->data, bytes, size_t(size));
  return &block->data;
}

std::vector<uint8_t> handleBytes(Handle h) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  const detail::HandleBlock* block = detail::liveHandle(s, h);
  if (block == nullptr) return {};
  return std::vector<uint8_t>(block->data, block->data + block->size);
}

void addKnownPixelFormat(OSType pixelFormat) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  ICMPixelFormatInfo info{};
  info.size = sizeof info;
  s.pixelFormats[pixelFormat] = info;
}

std::optional<ICMPixelFormatInfo> pixelFormatInfo(OSType pixelFormat) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.pixelFormats.find(pixelFormat);
  if (it == s.pixelFormats.end()) return std::nullopt;
  return it->second;
}

std::vector<OSType> pixelFormatsSet() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.pixelFormatsSet;
}

std::optional<std::vector<DescriptionEntry>> pixelFormatDescription(OSType pixelFormat) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.descriptions.find(pixelFormat);
  if (it == s.descriptions.end()) return std::nullopt;
  return it->second;
}

std::vector<OSType> pixelFormatDescriptionsRegistered() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.descriptionsRegistered;
}

}  // namespace platform
