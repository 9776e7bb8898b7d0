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

namespace platform::detail {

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

// The calls below expect the caller to hold state().mutex.

// Records a call and returns its index in the log.
size_t logCall(State& s, Call call, uint32_t code);
inline int32_t finish(State& s, size_t entry, int32_t status) {
  s.log[entry].status = status;
  return status;
}
// True when an armed failure applies to this call; `status` is then the
// status to report.
bool injectedFailure(State& s, Call call, int32_t& status);

HandleBlock* liveHandle(State& s, Handle h);  // null for a null or foreign handle
HandleBlock* allocateHandle(State& s, Size size, bool clear);  // null when out of memory
bool resizeHandle(HandleBlock* block, Size newSize);
void freeHandle(State& s, HandleBlock* block);

// Releases one reference of a live object.
void releaseObject(State& s, const Object* object);
void freeAllObjects(State& s);

// The memory status of the calling thread.
void setMemError(OSErr status);

}  // namespace platform::detail
