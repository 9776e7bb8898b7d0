// Host-application policy and processor tests (suM, suX,
// ApplePixelFormatsOnly and IsMMXAvailable exported by host_exports.cpp).
#include "component/host.h"

#include <cstring>

#include "platform/component_services.h"
#include "varno/components.h"

namespace varno::component {

using namespace varno::platform;

namespace {

using platform::ProcessInfoRec;

constexpr OSType kRgbOnlySignature = 0x46585443;   // 'FXTC'
constexpr OSType kHighwaySignature = 0x48776179;   // 'Hway'
constexpr OSType kTvodSignature = 0x54564F44;      // 'TVOD'
constexpr OSType kUnknownSignature = 0x3F3F3F3F;   // '????'
constexpr uint8_t kPlayerHelperName[15] = {14, 'Q', 'T', 'P', 'l', 'a', 'y', 'e', 'r',
                                           'H', 'e', 'l', 'p', 'e', 'r'};
// The length the process-information record declares, as in the
// platform's 32-bit layout.
constexpr uint32_t kProcessInfoLength = 60;

// The current process's signature, its name in `name`; false when the query
// fails.
bool currentProcess(OSType* signature, uint8_t (&name)[256]) {
  const platform::ProcessSerialNumber psn = {0, platform::kCurrentProcess};
  ProcessInfoRec info{};
  info.processInfoLength = kProcessInfoLength;
  info.processName = name;
  info.processAppSpec = nullptr;
  if (platform::GetProcessInformation(&psn, &info) != noErr) return false;
  *signature = info.processSignature;
  return true;
}

}  // namespace

int32_t processorExecutesSSE2() {
  return (platform::Cpuid(1).edx >> 26) & 1;
}

}  // namespace varno::component

namespace varno {

int32_t suM() { return 0; }

int32_t suX() {
  platform::OSType signature = 0;
  uint8_t name[256] = {};
  if (!component::currentProcess(&signature, name)) return 0;
  return signature == component::kRgbOnlySignature ? 1 : 0;
}

int32_t ApplePixelFormatsOnly() {
  platform::OSType signature = 0;
  uint8_t name[256] = {};
  if (!component::currentProcess(&signature, name)) return 0;
  if (signature == component::kHighwaySignature || signature == component::kTvodSignature) return 1;
  if (signature != component::kUnknownSignature) return 0;
  // The length bytes first: a name of another length never reads further.
  const uint8_t n = name[0];
  for (unsigned i = 0; i <= n; ++i)
    if (name[i] != component::kPlayerHelperName[i]) return 0;
  return 1;
}

int32_t IsMMXAvailable() { return 1; }

}  // namespace varno

using namespace varno;

extern "C" VARNO_API long suB(void) { return platform::GetCPUSpeed(); }

extern "C" VARNO_API int32_t IsSSEAvailable(void) {
  constexpr uint32_t kSSE = 1u << 25;
  constexpr uint32_t kAmdMmxExtensions = 1u << 22;
  const uint32_t standard = platform::Cpuid(1).edx;
  const uint32_t highestExtended = platform::Cpuid(0x80000000u).eax;
  const uint32_t extended = highestExtended >= 0x80000001u ? platform::Cpuid(0x80000001u).edx : 0;
  return (standard & kSSE) != 0 || (extended & kAmdMmxExtensions) != 0 ? 1 : 0;
}
