// The system services of the stand-in that the components call: the process
// and processor queries, ports, the pixel-size query, block moves and the
// components' heap.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/component_control.h"
#include "platform/component_services_state.h"
#include "platform/state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace varno::platform {
namespace {

using varno::platform::Call;
using detail::CallScope;
using services::servicesState;

constexpr OSType kDefaultSignature = 0x3F3F3F3F;  // '????'
constexpr const char* kDefaultName = "varno_tests";

std::mutex& lock() { return detail::state().mutex; }

CpuidRegisters processorCpuid(uint32_t leaf) {
  CpuidRegisters r{};
#if defined(__x86_64__) || defined(__i386__)
  __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
#else
  (void)leaf;
#endif
  return r;
}

struct PixelSize {
  OSType code;
  int16_t bits;
};

constexpr OSType fourcc(const char (&s)[5]) {
  return OSType(uint8_t(s[0])) << 24 | OSType(uint8_t(s[1])) << 16 | OSType(uint8_t(s[2])) << 8 |
         OSType(uint8_t(s[3]));
}

// What the platform knows of each format's bits per pixel.
constexpr PixelSize kPixelSizes[] = {
    {1, 1}, {2, 2}, {4, 4}, {8, 8}, {16, 16}, {24, 24}, {32, 32},
    {fourcc("24BG"), 24}, {fourcc("ABGR"), 32}, {fourcc("BGRA"), 32}, {fourcc("RGBA"), 32},
    {fourcc("VRGB"), 32}, {fourcc("L555"), 16}, {fourcc("L565"), 16}, {fourcc("b48r"), 48},
    {fourcc("b64a"), 64}, {fourcc("L64A"), 64}, {fourcc("A46L"), 64}, {fourcc("R10k"), 32},
    {fourcc("F10k"), 32}, {fourcc("S10k"), 32}, {fourcc("r210"), 32}, {fourcc("F210"), 32},
    {fourcc("S210"), 32}, {fourcc("2vuy"), 16}, {fourcc("2Vuy"), 16}, {fourcc("2VUY"), 16},
    {fourcc("uyvy"), 16}, {fourcc("CYDH"), 16}, {fourcc("224Y"), 16}, {fourcc("VNYU"), 16},
    {fourcc("YVYU"), 16}, {fourcc("yuvs"), 16}, {fourcc("YUYV"), 16}, {fourcc("224V"), 16},
    {fourcc("VNUY"), 16}, {fourcc("2YUY"), 16}, {fourcc("VYUY"), 16}, {fourcc("UYVY"), 16},
    {fourcc("yuvu"), 16}, {fourcc("yuv2"), 16}, {fourcc("v210"), 24}, {fourcc("V210"), 24},
    {fourcc("v216"), 32}, {fourcc("Y216"), 32}, {fourcc("v410"), 32}, {fourcc("v408"), 32},
    {fourcc("r408"), 32}, {fourcc("VUYA"), 32}, {fourcc("V416"), 64}, {fourcc("r4fl"), 128},
};

}  // namespace

int16_t QTGetPixelSize(OSType pixelFormat) {
  CallScope call(Call::QTGetPixelSize, pixelFormat);
  if (call.failed()) return int16_t(call.finish(call.injected()));
  for (const PixelSize& p : kPixelSizes)
    if (p.code == pixelFormat) return p.bits;
  return 0;
}

PixMapHandle GetPortPixMap(CGrafPtr port) {
  CallScope call(Call::GetPortPixMap, 0);
  if (call.failed() || port == nullptr) return nullptr;
  return port->portPixMap;
}

Ptr GetPixBaseAddr(PixMapHandle pm) {
  CallScope call(Call::GetPixBaseAddr, 0);
  if (call.failed() || pm == nullptr || *pm == nullptr) return nullptr;
  return (*pm)->baseAddr;
}

OSErr GetProcessInformation(const ProcessSerialNumber* psn, ProcessInfoRec* info) {
  CallScope call(Call::GetProcessInformation, info != nullptr ? info->processInfoLength : 0);
  if (call.failed()) return OSErr(call.finish(call.injected()));
  if (psn == nullptr || info == nullptr) return OSErr(call.finish(paramErr));
  if (psn->highLongOfPSN != 0 || psn->lowLongOfPSN != kCurrentProcess)
    return OSErr(call.finish(procNotFound));
  const auto& s = servicesState();
  info->processSignature = s.processSignature;
  info->processType = 0x4150504C;  // 'APPL'
  info->processNumber = {0, kCurrentProcess};
  if (info->processName != nullptr) {
    const size_t n = std::min<size_t>(s.processName.size(), 255);
    info->processName[0] = uint8_t(n);
    std::memcpy(info->processName + 1, s.processName.data(), n);
  }
  return noErr;
}

long GetCPUSpeed() {
  CallScope call(Call::GetCPUSpeed, 0);
  if (call.failed()) return call.finish(call.injected());
  return servicesState().cpuSpeed;
}

CpuidRegisters Cpuid(uint32_t leaf) {
  std::function<CpuidRegisters(uint32_t)> hook;
  {
    CallScope call(Call::Cpuid, leaf);
    if (call.failed()) return {};
    hook = servicesState().cpuidHook;
  }
  return hook ? hook(leaf) : processorCpuid(leaf);
}

void BlockMove(const void* srcPtr, void* destPtr, Size byteCount) {
  CallScope call(Call::BlockMove, uint32_t(byteCount));
  if (call.failed() || byteCount <= 0) return;
  std::memmove(destPtr, srcPtr, size_t(byteCount));
}

namespace {

void* allocateBlock(Call which, size_t size, bool clear) {
  CallScope call(which, uint32_t(size));
  if (call.failed()) return nullptr;
  void* p = nullptr;
  // Every block 16-byte aligned, of exactly the size asked (an overrun is
  // one the address sanitizer sees).
  if (posix_memalign(&p, 16, size == 0 ? 1 : size) != 0) return nullptr;
  if (clear) std::memset(p, 0, size);
  servicesState().heapBlocks.insert(services::HeapBlock{p});
  return p;
}

}  // namespace

void* calloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) {
    CallScope call(Call::Calloc, 0);
    return nullptr;
  }
  return allocateBlock(Call::Calloc, count * size, true);
}

void* malloc(size_t size) { return allocateBlock(Call::Malloc, size, false); }

void free(void* block) {
  CallScope call(Call::Free, 0);
  if (call.failed() || block == nullptr) return;
  if (servicesState().heapBlocks.erase(services::HeapBlock{block}) == 0) {
    call.misuse(0);
    return;
  }
  std::free(block);
}

// ---- Test controls ------------------------------------------------------------

void setProcess(OSType signature, std::string name) {
  std::lock_guard guard(lock());
  servicesState().processSignature = signature;
  servicesState().processName = std::move(name);
}

void setCPUSpeed(long speed) {
  std::lock_guard guard(lock());
  servicesState().cpuSpeed = speed;
}

void setCpuidHook(std::function<CpuidRegisters(uint32_t leaf)> hook) {
  std::lock_guard guard(lock());
  servicesState().cpuidHook = std::move(hook);
}

long liveBlocks() {
  std::lock_guard guard(lock());
  return long(servicesState().heapBlocks.size());
}

namespace services {

void resetSystemServices(ServicesState& s) {
  for (services::HeapBlock p : s.heapBlocks) std::free(p.address);
  s.heapBlocks.clear();
  s.processSignature = kDefaultSignature;
  s.processName = kDefaultName;
  s.cpuSpeed = 0;
  s.cpuidHook = nullptr;
}

}  // namespace services
}  // namespace varno::platform

namespace varno::platform::detail {

void resetComponentServices() {
  auto& s = varno::platform::services::servicesState();
  varno::platform::services::resetInstancesAndResources(s);
  varno::platform::services::resetSystemServices(s);
}

}  // namespace varno::platform::detail
