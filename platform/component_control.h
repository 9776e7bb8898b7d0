// Test controls of the component services of the stand-in: a host's view of
// the component manager (open an instance of a component entry, make
// requests of it), the base image decompressor's recorded requests and set
// answers, component resources, the process and processor the components
// see, and counters of live instances and heap blocks. Calls are recorded
// and failures injected through platform/control.h; reset() there resets
// these too.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/component_services.h"
#include "platform/control.h"

namespace varno::platform {

// Opens an instance of a component: a new instance record whose entry is
// `entry`, then the Open request. When Open fails the instance is closed
// (the Close request, then the record is released) and null is stored.
ComponentResult openComponent(ComponentEntry entry, ComponentInstance* ci);

// Makes a request of an instance through its entry, with its storage; the
// arguments fill the slots in order.
ComponentResult callComponentSlots(ComponentInstance ci, int16_t what, std::vector<uintptr_t> args);
template <typename... A>
ComponentResult callComponent(ComponentInstance ci, int16_t what, A... args) {
  [[maybe_unused]] auto slot = [](auto a) -> uintptr_t {
    if constexpr (std::is_pointer_v<decltype(a)>)
      return reinterpret_cast<uintptr_t>(a);
    else
      return static_cast<uintptr_t>(a);
  };
  return callComponentSlots(ci, what, {slot(args)...});
}
// A request record as the component manager builds it.
ComponentParameters makeParams(int16_t what, std::vector<uintptr_t> args);

// An instance's storage and target as the component manager holds them.
Handle instanceStorage(ComponentInstance ci);
ComponentInstance instanceTarget(ComponentInstance ci);
bool isBaseDecompressor(ComponentInstance ci);
long liveInstances();

// The base image decompressor: the requests made of it other than Open,
// Close and CanDo (delegated ones and ComponentSetTarget), with their slots.
struct BaseRequest {
  ComponentInstance instance;
  int16_t what;
  std::vector<uintptr_t> args;
};
std::vector<BaseRequest> baseRequests();
// Its answer to a selector (default badComponentSelector), and the
// selectors for which it answers CanDo with 1 (default none).
void setBaseAnswer(int16_t what, ComponentResult answer);
void setBaseCanDo(std::vector<int16_t> selectors);

// Component resources: every codec id of the components has a 72-byte 'cdci'
// record of the stand-in's own at reset; tests replace or remove them.
void setComponentResource(OSType type, int16_t id, std::vector<uint8_t> bytes);
void removeComponentResource(OSType type, int16_t id);
std::optional<std::vector<uint8_t>> componentResource(OSType type, int16_t id);

// The current process as GetProcessInformation reports it (default
// signature '????' with the name "varno_tests"), and the speed figure.
void setProcess(OSType signature, std::string name);
void setCPUSpeed(long speed);

// CPUID: by default the processor's own answers; a hook replaces them.
void setCpuidHook(std::function<CpuidRegisters(uint32_t leaf)> hook);

// Live blocks of the components' heap.
long liveBlocks();

}  // namespace varno::platform
