// The component manager of the stand-in, with the base image decompressor
// that components open as their delegate, and component resources.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <unordered_set>

#include "platform/component_control.h"
#include "platform/component_services_state.h"
#include "platform/state.h"

namespace varno::platform {

// One record per open instance: requests go to `entry` with `storage` as its second argument;
// `target` starts as the instance itself; `base` marks instances made by OpenADefaultComponent.
struct ComponentInstanceRecord {
  ComponentEntry entry;
  Handle storage;
  ComponentInstance target;
  bool base;
};

namespace services {

// The state is built once, on first use, by the same two reset routines that later restore it, so
// the first test sees the same start state as any test after a reset.
ServicesState& servicesState() {
  static ServicesState s = [] {
    ServicesState start;
    resetInstancesAndResources(start);
    resetSystemServices(start);
    return start;
  }();
  return s;
}

}  // namespace services

namespace {

using varno::platform::Call;
using detail::CallScope;
using services::servicesState;

// Bytes per argument slot: paramSize divided by this is the slot count, e.g. three arguments on a
// 64-bit build give paramSize 24.
constexpr uint8_t kSlotBytes = sizeof(uintptr_t);

std::mutex& lock() { return detail::state().mutex; }

// Released instances are erased from the set, so a stale pointer fails here without its record
// being read.
bool live(ComponentInstance ci) { return ci != nullptr && servicesState().instances.count(ci) != 0; }

// The record belongs to the instances set until releaseInstance deletes it, or a reset deletes
// whatever is left.
ComponentInstance newInstance(ComponentEntry entry, bool base) {
  auto* ci = new ComponentInstanceRecord{entry, nullptr, nullptr, base};
  ci->target = ci;
  servicesState().instances.insert(ci);
  return ci;
}

// Erased before deletion, so live() no longer accepts the address even if a later allocation
// reuses it.
void releaseInstance(ComponentInstance ci) {
  servicesState().instances.erase(ci);
  delete ci;
}

// Calls an instance's entry with its storage; the caller holds no lock, so
// the component may call the platform in turn.
ComponentResult callEntry(ComponentInstance ci, ComponentParameters* params) {
  // Entry and storage are read once under the lock, so a storage change made during the call does
  // not affect this request.
  ComponentEntry entry;
  Handle storage;
  {
    std::lock_guard guard(lock());
    entry = ci->entry;
    storage = ci->storage;
  }
  return entry(params, storage);
}

// The base image decompressor: records what it is asked and answers what the
// test set; CanDo from the set of selectors it claims.
ComponentResult baseDecompressorEntry(ComponentParameters* params, Handle storage) {
  // The base instance's storage is the instance itself (see OpenADefaultComponent), which lets
  // requests be recorded against it.
  auto* self = reinterpret_cast<ComponentInstance>(storage);
  std::lock_guard guard(lock());
  auto& s = servicesState();
  switch (params->what) {
    case kComponentOpenSelect:
    case kComponentCloseSelect:
      return noErr;
    case kComponentCanDoSelect:
      // The asked selector sits in the low 16 bits of slot 0; any selector not given to
      // setBaseCanDo answers 0.
      return s.baseCanDo.count(services::Selector{int16_t(params->params[0])}) != 0 ? 1 : 0;
    default: break;
  }
  // Every slot of the request is recorded, e.g. paramSize 16 on a 64-bit build gives two slots.
  const int n = params->paramSize / kSlotBytes;
  s.baseRequests.push_back({self, params->what, std::vector<uintptr_t>(params->params, params->params + n)});
  auto it = s.baseAnswers.find(services::Selector{params->what});
  return it != s.baseAnswers.end() ? it->second : badComponentSelector;
}

// The stand-in's own codec description for a component's resource id.
std::vector<uint8_t> defaultCodecInfo(int16_t id) {
  CodecInfo info{};
  char name[32];
  // typeName is a length-prefixed string: for id 21280 the text "Varno 21280" has 11 characters,
  // so byte 0 is 11 and the characters follow.
  const int n = std::snprintf(name, sizeof name, "Varno %d", int(id));
  info.typeName[0] = uint8_t(n);
  std::memcpy(info.typeName + 1, name, size_t(n));
  info.version = 1;
  info.vendor = 0x56726E6F;  // 'Vrno'
  info.decompressionAccuracy = 128;
  info.decompressionSpeed = 100;
  info.minimumHeight = 1;
  info.minimumWidth = 1;
  std::vector<uint8_t> bytes(sizeof info);
  std::memcpy(bytes.data(), &info, sizeof info);
  return bytes;
}

// Each of these ids gets a default 'cdci' record at every reset.
constexpr int16_t kCodecResourceIds[] = {21280, 21282, 21284, 21288, 21292, 21294, 21296, 21302};

// Only these ProcInfo words pass: 0xF0 is a 4-byte result plus storage with no arguments, and
// 0x2F0 adds one 16-bit argument (code 2 at bit 8).
bool knownProcInfo(ProcInfoType info) {
  switch (info) {
    case 0xF0: case 0x2F0: case 0x3F0: case 0xFF0: case 0x3FF0: case 0x3BF0: case 0x3FFF0:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- Component manager ------------------------------------------------------

void SetComponentInstanceStorage(ComponentInstance ci, Handle storage) {
  // An injected failure leaves the storage unchanged; a dead instance counts as misuse.
  CallScope call(Call::SetComponentInstanceStorage, 0);
  if (call.failed()) return;
  if (!live(ci)) {
    call.misuse(0);
    return;
  }
  ci->storage = storage;
}

OSErr OpenADefaultComponent(OSType componentType, OSType componentSubType, ComponentInstance* ci) {
  CallScope call(Call::OpenADefaultComponent, componentSubType);
  if (call.failed()) return OSErr(call.finish(call.injected()));
  if (ci == nullptr) return OSErr(call.finish(paramErr));
  // Only the ('imdc', 'base') pair opens; the base instance gets no Open request.
  if (componentType != kImageDecompressorComponentType || componentSubType != kBaseCodecType)
    return OSErr(call.finish(resNotFound));
  ComponentInstance base = newInstance(&baseDecompressorEntry, true);
  // Lets baseDecompressorEntry find its instance from the storage it is handed.
  base->storage = reinterpret_cast<Handle>(base);
  *ci = base;
  return noErr;
}

ComponentResult ComponentSetTarget(ComponentInstance ci, ComponentInstance target) {
  {
    // The check and the target change happen inside the call scope; the Target request, with the
    // target in slot 0, is sent only after the scope closes.
    CallScope call(Call::ComponentSetTarget, 0);
    if (call.failed()) return call.finish(call.injected());
    if (!live(ci)) return call.misuse(badComponentInstance);
    ci->target = target;
  }
  ComponentParameters params = makeParams(kComponentTargetSelect, {reinterpret_cast<uintptr_t>(target)});
  return callEntry(ci, &params);
}

OSErr CloseComponent(ComponentInstance ci) {
  {
    CallScope call(Call::CloseComponent, 0);
    if (call.failed()) return OSErr(call.finish(call.injected()));
    if (!live(ci)) return OSErr(call.misuse(badComponentInstance));
  }
  // The Close answer is ignored: once the instance is live it is always released.
  ComponentParameters params = makeParams(kComponentCloseSelect, {reinterpret_cast<uintptr_t>(ci)});
  callEntry(ci, &params);
  std::lock_guard guard(lock());
  releaseInstance(ci);
  return noErr;
}

ComponentResult DelegateComponentCall(ComponentParameters* originalParams, ComponentInstance ci) {
  {
    CallScope call(Call::DelegateComponentCall, uint32_t(uint16_t(originalParams->what)));
    if (call.failed()) return call.finish(call.injected());
    // A null instance is an ordinary error, while a non-null dead one counts as misuse.
    if (ci == nullptr) return call.finish(badComponentInstance);
    if (!live(ci)) return call.misuse(badComponentInstance);
  }
  // The original record is passed on unchanged, so the delegate sees the same selector and slots.
  return callEntry(ci, originalParams);
}

ComponentResult CallComponentCanDo(ComponentInstance ci, int16_t ftnNumber) {
  {
    CallScope call(Call::CallComponentCanDo, uint32_t(uint16_t(ftnNumber)));
    if (call.failed()) return call.finish(call.injected());
    if (!live(ci)) return call.misuse(badComponentInstance);
  }
  ComponentParameters params = makeParams(kComponentCanDoSelect, {static_cast<uintptr_t>(ftnNumber)});
  return callEntry(ci, &params);
}

OSErr GetComponentResource(ComponentInstance aComponent, OSType resType, int16_t resID,
                           Handle* theResource) {
  // The resource id is recorded as its unsigned 16-bit value.
  CallScope call(Call::GetComponentResource, uint32_t(uint16_t(resID)));
  if (call.failed()) return OSErr(call.finish(call.injected()));
  if (theResource == nullptr) return OSErr(call.finish(paramErr));
  if (!live(aComponent)) return OSErr(call.misuse(badComponentInstance));
  auto& resources = servicesState().resources;
  auto it = resources.find(services::ResourceKey{resType, resID});
  if (it == resources.end()) return OSErr(call.finish(resNotFound));
  // Each call makes a new handle holding a copy, which the caller must dispose of.
  auto* block = detail::allocateHandle(call.s, Size(it->second.size()), false);
  if (block == nullptr) return OSErr(call.finish(memFullErr));
  // An empty resource yields a zero-size handle with nothing copied.
  if (!it->second.empty()) std::memcpy(block->data, it->second.data(), it->second.size());
  *theResource = &block->data;
  return noErr;
}

ComponentResult CallComponentFunctionWithStorageProcInfo(Handle storage, ComponentParameters* params,
                                                         ComponentRoutine func, ProcInfoType procInfo) {
  {
    CallScope call(Call::CallComponentFunctionWithStorageProcInfo, procInfo);
    if (call.failed()) return call.finish(call.injected());
    // The slot count must match the word: 0x3BF0 describes three arguments, so paramSize must be
    // three slots.
    if (func == nullptr || func->procInfo != procInfo || !knownProcInfo(procInfo) ||
        params->paramSize != procInfoArgumentCount(procInfo) * kSlotBytes)
      return call.misuse(paramErr);
  }
  // The routine runs after the scope closes, so it may call the platform itself.
  return func->call(storage, params);
}

// ---- Test controls ------------------------------------------------------------

ComponentParameters makeParams(int16_t what, std::vector<uintptr_t> args) {
  ComponentParameters p{};
  p.what = what;
  // At most eight slots are kept; with ten arguments only the first eight are stored and paramSize
  // is 64 on a 64-bit build.
  const size_t n = std::min(args.size(), std::size(p.params));
  p.paramSize = uint8_t(n * kSlotBytes);
  for (size_t i = 0; i < n; ++i) p.params[i] = args[i];
  return p;
}

ComponentResult openComponent(ComponentEntry entry, ComponentInstance* ci) {
  ComponentInstance instance;
  {
    std::lock_guard guard(lock());
    instance = newInstance(entry, false);
  }
  *ci = nullptr;
  // Open carries the instance itself in slot 0, so the component can keep it.
  ComponentResult status = callComponent(instance, kComponentOpenSelect, instance);
  if (status == noErr) {
    *ci = instance;
    return noErr;
  }
  // Close is sent even though Open failed, giving the component a chance to free what it made; its
  // answer is ignored, and the failing Open status is returned.
  callComponent(instance, kComponentCloseSelect, instance);
  std::lock_guard guard(lock());
  releaseInstance(instance);
  return status;
}

ComponentResult callComponentSlots(ComponentInstance ci, int16_t what, std::vector<uintptr_t> args) {
  ComponentParameters params = makeParams(what, std::move(args));
  return callEntry(ci, &params);
}

Handle instanceStorage(ComponentInstance ci) {
  std::lock_guard guard(lock());
  // Dead or null instances read as null rather than being dereferenced.
  return live(ci) ? ci->storage : nullptr;
}

ComponentInstance instanceTarget(ComponentInstance ci) {
  std::lock_guard guard(lock());
  return live(ci) ? ci->target : nullptr;
}

bool isBaseDecompressor(ComponentInstance ci) {
  std::lock_guard guard(lock());
  return live(ci) && ci->base;
}

long liveInstances() {
  std::lock_guard guard(lock());
  return long(servicesState().instances.size());
}

std::vector<BaseRequest> baseRequests() {
  std::lock_guard guard(lock());
  // A copy, so the test can inspect it while further requests are being recorded.
  return servicesState().baseRequests;
}

void setBaseAnswer(int16_t what, ComponentResult answer) {
  std::lock_guard guard(lock());
  servicesState().baseAnswers[services::Selector{what}] = answer;
}

void setBaseCanDo(std::vector<int16_t> selectors) {
  std::lock_guard guard(lock());
  auto& set = servicesState().baseCanDo;
  // The whole set is replaced, so an empty list turns off every CanDo.
  set.clear();
  for (int16_t what : selectors) set.insert(services::Selector{what});
}

void setComponentResource(OSType type, int16_t id, std::vector<uint8_t> bytes) {
  std::lock_guard guard(lock());
  servicesState().resources[services::ResourceKey{type, id}] = std::move(bytes);
}

void removeComponentResource(OSType type, int16_t id) {
  std::lock_guard guard(lock());
  servicesState().resources.erase(services::ResourceKey{type, id});
}

std::optional<std::vector<uint8_t>> componentResource(OSType type, int16_t id) {
  std::lock_guard guard(lock());
  auto& r = servicesState().resources;
  auto it = r.find(services::ResourceKey{type, id});
  if (it == r.end()) return std::nullopt;
  return it->second;
}

namespace services {

// Records still open are deleted without a Close request; the default 'cdci' records then replace
// every resource a test set or removed.
void resetInstancesAndResources(ServicesState& s) {
  for (ComponentInstance ci : s.instances) delete ci;
  s.instances.clear();
  s.baseRequests.clear();
  s.baseAnswers.clear();
  s.baseCanDo.clear();
  s.resources.clear();
  for (int16_t id : kCodecResourceIds) s.resources[ResourceKey{kCodecInfoResourceType, id}] = defaultCodecInfo(id);
}

}  // namespace services
}  // namespace varno::platform
