// Test controls of the platform stand-in: reset, the framework version,
// injected failures, the record of calls made, what was registered, and
// counters of live objects and misuse, so tests can assert what the code
// asked of the platform and that it released everything it took.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace varno::platform {

// Every platform call the stand-in answers. New calls go at the end, before
// kCallCount.
enum class Call : uint8_t {
  NewHandleClear,
  DisposeHandle,
  GetHandleSize,
  SetHandleSize,
  MemError,
  GetImageDescriptionExtension,
  AddImageDescriptionExtension,
  Gestalt,
  ICMGetPixelFormatInfo,
  ICMSetPixelFormatInfo,
  CFDictionaryCreateMutable,
  CFNumberCreate,
  CFDictionarySetValue,
  CFRelease,
  CVPixelFormatDescriptionRegisterDescriptionWithPixelFormatType,
  SetComponentInstanceStorage,
  OpenADefaultComponent,
  ComponentSetTarget,
  CloseComponent,
  DelegateComponentCall,
  CallComponentCanDo,
  GetComponentResource,
  CallComponentFunctionWithStorageProcInfo,
  QTGetPixelSize,
  GetPortPixMap,
  GetPixBaseAddr,
  GetProcessInformation,
  GetCPUSpeed,
  Cpuid,
  BlockMove,
  Calloc,
  Malloc,
  Free,
  kCallCount
};
const char* callName(Call call);

// One call as it was made: its main code argument (extension type, Gestalt
// selector, pixel format, the value of a new number; else 0) and the status
// it returned (0 for calls without one, or that returned an object).
struct CallRecord {
  Call call;
  uint32_t code;
  int32_t status;
};

// Back to the start state: no calls recorded, no failures armed, no pixel
// formats known, framework version kDefaultFrameworkVersion, misuse count 0;
// handles and objects still live are released (they are leaks of an earlier
// test) and the live counters read 0.
void reset();

constexpr uint32_t kDefaultFrameworkVersion = 0x07608000;
// What Gestalt('qtim') answers.
void setFrameworkVersion(uint32_t version);

// Injected failures. After `skip` calls of `call` that run normally, the next
// `times` calls (every later call when times is kAlways) fail: a call with a
// status returns `status` and does nothing else (so status 0 makes it report
// success without doing its work); an allocating call returns null and sets
// MemError to `status`; a call without a result does nothing. Arming a call
// again replaces its earlier setting.
constexpr int kAlways = -1;
void failCall(Call call, int32_t status, int skip = 0, int times = 1);
void clearFailures();

// The calls made since reset, in order.
std::vector<CallRecord> calls();
std::vector<CallRecord> calls(Call only);
int callCount(Call call);
void clearCalls();

// Live handles (image descriptions included) and live dictionary/number
// objects; misuse counts calls given a dead or foreign handle or object,
// a double release, or an object of the wrong kind.
long liveHandles();
long liveObjects();
long misuseCount();

// A new handle holding a copy of the bytes, made outside the call record.
Handle newHandleWithBytes(const void* bytes, Size size);
std::vector<uint8_t> handleBytes(Handle h);

// A new image description without extensions, made outside the call record;
// dispose of it with DisposeHandle.
ImageDescriptionHandle newImageDescription(OSType cType = 0, int16_t width = 0,
                                           int16_t height = 0, int16_t depth = 24);
struct Extension {
  OSType type;
  std::vector<uint8_t> bytes;
};
// All extensions of a description, in the order they were added.
std::vector<Extension> extensions(ImageDescriptionHandle desc);

// Pixel formats the image-compression manager knows: those set through
// ICMSetPixelFormatInfo (in order) and those made known here.
void addKnownPixelFormat(OSType pixelFormat);
std::optional<ICMPixelFormatInfo> pixelFormatInfo(OSType pixelFormat);
std::vector<OSType> pixelFormatsSet();

// A registered pixel-format description: its entries as they were at the
// registration call, each with the key's name, the number type and value.
struct DescriptionEntry {
  std::string key;
  CFNumberType numberType;
  int64_t value;
  bool operator==(const DescriptionEntry&) const = default;
};
std::optional<std::vector<DescriptionEntry>> pixelFormatDescription(OSType pixelFormat);
std::vector<OSType> pixelFormatDescriptionsRegistered();

}  // namespace varno::platform
