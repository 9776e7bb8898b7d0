// Bookkeeping shared by the stand-in's calls; private to platform/.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/control.h"
#include "platform/platform.h"

namespace varno::platform::detail {

// A handle points at `data`, the first member; `data` is a heap block of
// exactly `size` bytes.
struct HandleBlock {
  char* data;
  Size size;
};

enum class ObjectKind : uint8_t { String, Number, Dictionary };

struct Object {
  ObjectKind kind;
  long refs;  // 0 for the constant strings, which are never freed
};

struct FailureSwitch {
  bool armed = false;
  int skip = 0;
  int times = 0;
  int32_t status = 0;
};

struct State {
  std::mutex mutex;
  std::unordered_set<const HandleBlock*> handles;
  std::unordered_set<const Object*> objects;
  std::vector<CallRecord> log;
  std::array<FailureSwitch, size_t(Call::kCallCount)> failures{};
  uint32_t frameworkVersion = kDefaultFrameworkVersion;
  std::map<OSType, ICMPixelFormatInfo> pixelFormats;
  std::vector<OSType> pixelFormatsSet;
  std::map<OSType, std::vector<DescriptionEntry>> descriptions;
  std::vector<OSType> descriptionsRegistered;
  long misuse = 0;
};

State& state();

// What every platform call does first: takes the lock for the whole call,
// records the call and finds whether an injected failure applies to it.
class CallScope {
 public:
  CallScope(Call call, uint32_t code);
  State& s;
  // An armed failure applies: the call reports injected() and does nothing.
  bool failed() const { return failed_; }
  int32_t injected() const { return injected_; }
  // Records the status the call reports, and returns it.
  int32_t finish(int32_t status) {
    s.log[entry_].status = status;
    return status;
  }
  // A dead or foreign argument: counted, and reported as `status`.
  int32_t misuse(int32_t status) {
    ++s.misuse;
    return finish(status);
  }

 private:
  std::lock_guard<std::mutex> lock_;
  size_t entry_;
  int32_t injected_ = 0;
  bool failed_;
};

// The calls below expect the caller to hold state().mutex.

HandleBlock* liveHandle(State& s, Handle h);  // null for a null or foreign handle
HandleBlock* allocateHandle(State& s, Size size, bool clear);  // null when out of memory
bool resizeHandle(HandleBlock* block, Size newSize);
void freeHandle(State& s, HandleBlock* block);

// Releases one reference of a live object.
void releaseObject(State& s, const Object* object);
void freeAllObjects(State& s);

// The memory status of the calling thread.
void setMemError(OSErr status);

// Back to the start state of the component services (component_services.cpp);
// instances and heap blocks still live are released.
void resetComponentServices();

}  // namespace varno::platform::detail
