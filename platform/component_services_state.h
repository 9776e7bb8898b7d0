// Bookkeeping of the stand-in's component services; private to platform/.
// Guarded by the stand-in's one lock (platform/state.h).
#pragma once

#include <functional>
#include <compare>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/component_control.h"

namespace varno::platform::services {

// Keys of the stand-in's own types, so the containers' instantiations keep
// the library's hidden visibility.
struct Selector {
  int16_t what;
  auto operator<=>(const Selector&) const = default;
};
struct HeapBlock {
  void* address;
  auto operator<=>(const HeapBlock&) const = default;
};
struct ResourceKey {
  OSType type;
  int16_t id;
  auto operator<=>(const ResourceKey&) const = default;
};

struct ServicesState {
  std::unordered_set<ComponentInstance> instances;
  std::vector<BaseRequest> baseRequests;
  std::map<Selector, ComponentResult> baseAnswers;
  std::set<Selector> baseCanDo;
  std::map<ResourceKey, std::vector<uint8_t>> resources;
  OSType processSignature = 0;
  std::string processName;
  long cpuSpeed = 0;
  std::function<CpuidRegisters(uint32_t)> cpuidHook;
  std::set<HeapBlock> heapBlocks;
};

ServicesState& servicesState();

// Back to the start state; the caller holds the lock.
void resetInstancesAndResources(ServicesState& s);
void resetSystemServices(ServicesState& s);

}  // namespace varno::platform::services
