// The stand-in's shared bookkeeping and its test controls.
#include "platform/state.h"

#include <cstring>

namespace varno::platform {
namespace detail {

// Built on first use and shared by every call and test control; the language makes that first
// construction happen once, even when several threads arrive together.
State& state() {
  static State s;
  return s;
}

namespace {

// True when an armed failure applies to this call; `status` is then the
// status to report.
bool injectedFailure(State& s, Call call, int32_t& status) {
  // The switch counts down in place: skip lets that many calls through first, times is how many
  // then fail, and a negative times never runs out. For failCall(c, st, 1, 2), the first call
  // passes, the next two report st, and the fourth finds times 0, disarms and passes.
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

// The status stays 0 until finish writes it; the entry is kept as an index because later
// push_backs may move the entries.
size_t logCall(State& s, Call call, uint32_t code) {
  s.log.push_back({call, code, 0});
  return s.log.size() - 1;
}

}  // namespace

// Members start in declaration order, so the lock is held before the call is logged or its switch
// consulted, and injected_ is already 0 when injectedFailure writes it; the lock lasts until the
// scope ends.
CallScope::CallScope(Call call, uint32_t code)
    : s(state()), lock_(s.mutex), entry_(logCall(s, call, code)),
      failed_(injectedFailure(s, call, injected_)) {}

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
      "SetComponentInstanceStorage",
      "OpenADefaultComponent",
      "ComponentSetTarget",
      "CloseComponent",
      "DelegateComponentCall",
      "CallComponentCanDo",
      "GetComponentResource",
      "CallComponentFunctionWithStorageProcInfo",
      "QTGetPixelSize",
      "GetPortPixMap",
      "GetPixBaseAddr",
      "GetProcessInformation",
      "GetCPUSpeed",
      "Cpuid",
      "BlockMove",
      "calloc",
      "malloc",
      "free",
  };
  // The names must follow the Call enumerators in order; the assertion catches a count mismatch
  // but not a reordering.
  static_assert(std::size(kNames) == size_t(Call::kCallCount));
  // A value outside the enumerators, as from a cast, gets "?" instead of a read past the table.
  return size_t(call) < std::size(kNames) ? kNames[size_t(call)] : "?";
}

namespace {

// Runs f on the state under its lock and returns what f returns.
template <typename F>
auto locked(F f) {
  // The lock is released only after f's result has been built, so a container that f returns by
  // value is copied under the lock.
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return f(s);
}

template <typename Map>
std::optional<typename Map::mapped_type> lookup(const Map& map, OSType key) {
  auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

}  // namespace

void reset() {
  locked([](detail::State& s) {
    // Each pass takes the set's first block again, so the loop ends only because freeHandle
    // removes the block it frees; the cast drops the const that the set stores.
    while (!s.handles.empty())
      detail::freeHandle(s, const_cast<detail::HandleBlock*>(*s.handles.begin()));
    detail::freeAllObjects(s);
    s.log.clear();
    s.failures = {};
    s.frameworkVersion = kDefaultFrameworkVersion;
    s.pixelFormats.clear();
    s.pixelFormatsSet.clear();
    s.descriptions.clear();
    s.descriptionsRegistered.clear();
    s.misuse = 0;
    detail::resetComponentServices();
  });
  // The memory status belongs to each thread, so only the calling thread's status is cleared here.
  detail::setMemError(noErr);
}

void setFrameworkVersion(uint32_t version) {
  locked([&](detail::State& s) { s.frameworkVersion = version; });
}

void failCall(Call call, int32_t status, int skip, int times) {
  // Replaces any switch that call already had; the braces fill armed, skip, times and status, in
  // that order.
  locked([&](detail::State& s) { s.failures[size_t(call)] = {true, skip, times, status}; });
}

void clearFailures() {
  locked([](detail::State& s) { s.failures = {}; });
}

std::vector<CallRecord> calls() {
  return locked([](detail::State& s) { return s.log; });
}

std::vector<CallRecord> calls(Call only) {
  std::vector<CallRecord> out;
  for (const CallRecord& r : calls())
    if (r.call == only) out.push_back(r);
  return out;
}

int callCount(Call call) { return int(calls(call).size()); }

void clearCalls() {
  locked([](detail::State& s) { s.log.clear(); });
}

long liveHandles() {
  return locked([](detail::State& s) { return long(s.handles.size()); });
}

long liveObjects() {
  return locked([](detail::State& s) { return long(s.objects.size()); });
}

long misuseCount() {
  return locked([](detail::State& s) { return s.misuse; });
}

Handle newHandleWithBytes(const void* bytes, Size size) {
  return locked([&](detail::State& s) -> Handle {
    // No clearing, since every byte is overwritten next, and a size of 0 copies nothing. The
    // returned handle is the address of data, the block's first member.
    detail::HandleBlock* block = detail::allocateHandle(s, size, false);
    if (block == nullptr) return nullptr;
    if (size > 0) std::memcpy(block->data, bytes, size_t(size));
    return &block->data;
  });
}

std::vector<uint8_t> handleBytes(Handle h) {
  return locked([&](detail::State& s) {
    const detail::HandleBlock* block = detail::liveHandle(s, h);
    // A null or foreign handle gives an empty vector, the same as a live handle of size 0.
    if (block == nullptr) return std::vector<uint8_t>{};
    return std::vector<uint8_t>(block->data, block->data + block->size);
  });
}

void addKnownPixelFormat(OSType pixelFormat) {
  locked([&](detail::State& s) {
    // A zeroed record with only its size set; it replaces any earlier record for the same format.
    ICMPixelFormatInfo info{};
    info.size = sizeof info;
    s.pixelFormats[pixelFormat] = info;
  });
}

std::optional<ICMPixelFormatInfo> pixelFormatInfo(OSType pixelFormat) {
  return locked([&](detail::State& s) { return lookup(s.pixelFormats, pixelFormat); });
}

std::vector<OSType> pixelFormatsSet() {
  return locked([](detail::State& s) { return s.pixelFormatsSet; });
}

std::optional<std::vector<DescriptionEntry>> pixelFormatDescription(OSType pixelFormat) {
  return locked([&](detail::State& s) { return lookup(s.descriptions, pixelFormat); });
}

std::vector<OSType> pixelFormatDescriptionsRegistered() {
  return locked([](detail::State& s) { return s.descriptionsRegistered; });
}

}  // namespace varno::platform
