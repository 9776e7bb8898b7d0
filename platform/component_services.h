// Stand-in for the host's component manager and for the system services the
// decompressor components call: component instances with storage and target,
// the base image decompressor as delegate, component resources, the process
// and processor queries, ports, the pixel-size query, block moves and the
// components' heap. Like platform.h, the calls keep their platform names and
// signatures; the records are ours, by their platform names, with pointers at
// native width. Every call is recorded and can be made to fail
// (platform/component_control.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/platform.h"

// The request record the component manager hands a component's entry. It is
// global because the public header names it (as an opaque type) in the
// entries' signatures.
struct VarnoComponentParameters {
  uint8_t flags;
  uint8_t paramSize;  // bytes of the argument slots that follow
  int16_t what;       // the selector
  // One slot per argument in argument order, each a pointer or an integer
  // widened to the slot; 16-bit arguments sit in the low bits.
  uintptr_t params[8];
};

namespace varno::platform {

using ComponentParameters = ::VarnoComponentParameters;
using ComponentResult = int32_t;
using ProcInfoType = uint32_t;
using Ptr = char*;

constexpr ComponentResult badComponentInstance = int32_t(0x80008001);
constexpr ComponentResult badComponentSelector = int32_t(0x80008002);
constexpr OSErr resNotFound = -192;

// Selectors every component answers.
constexpr int16_t kComponentOpenSelect = -1;
constexpr int16_t kComponentCloseSelect = -2;
constexpr int16_t kComponentCanDoSelect = -3;
constexpr int16_t kComponentVersionSelect = -4;
constexpr int16_t kComponentRegisterSelect = -5;
constexpr int16_t kComponentTargetSelect = -6;
constexpr int16_t kComponentUnregisterSelect = -7;
constexpr int16_t kComponentGetMPWorkFunctionSelect = -8;

struct ComponentInstanceRecord;
using ComponentInstance = ComponentInstanceRecord*;
// A component's entry point, as the component manager calls it.
using ComponentEntry = ComponentResult (*)(ComponentParameters* params, Handle storage);

// ---- Routines called with their storage -------------------------------------
// A handler is reached through a routine descriptor: its ProcInfo word and an
// adapter that unpacks the request's argument slots into the handler's own
// parameter types and calls it, so no handler is ever called through a
// function type other than its own. The ProcInfo word is derived from the
// handler's signature: bits 4-5 the result size (3: 4 bytes), then two bits
// per argument from bit 6, storage first (3: a 32-bit integer or a pointer,
// 2: a 16-bit integer).

struct ComponentRoutineDescriptor {
  ProcInfoType procInfo;
  ComponentResult (*call)(Handle storage, const ComponentParameters* params);
};
using ComponentRoutine = const ComponentRoutineDescriptor*;

namespace routine_detail {

template <typename T>
constexpr ProcInfoType sizeCode() {
  if constexpr (std::is_pointer_v<T> || sizeof(T) == 4)
    return 3;
  else if constexpr (sizeof(T) == 2)
    return 2;
  else
    static_assert(sizeof(T) == 0, "a handler argument is a pointer, a 16-bit or a 32-bit integer");
}

template <typename F>
struct Signature;
template <typename Storage, typename... Args>
struct Signature<ComponentResult (*)(Storage*, Args...)> {
  using StorageType = Storage;
  using ArgTypes = std::tuple<Args...>;
  static constexpr size_t kArgs = sizeof...(Args);
  static constexpr ProcInfoType procInfo() {
    ProcInfoType info = 3u << 4 | 3u << 6;  // 4-byte result; the storage
    unsigned shift = 8;
    ((info |= sizeCode<Args>() << shift, shift += 2), ...);
    return info;
  }
};

template <typename T>
T fromSlot(uintptr_t slot) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<T>(slot);
  else
    return static_cast<T>(slot);
}

template <auto Handler>
ComponentResult callWithStorage(Handle storage, const ComponentParameters* p) {
  using S = Signature<decltype(Handler)>;
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return Handler(reinterpret_cast<typename S::StorageType*>(storage),
                   fromSlot<std::tuple_element_t<I, typename S::ArgTypes>>(p->params[I])...);
  }(std::make_index_sequence<S::kArgs>{});
}

}  // namespace routine_detail

// The ProcInfo word of a handler's signature.
template <auto Handler>
inline constexpr ProcInfoType kProcInfoOf = routine_detail::Signature<decltype(Handler)>::procInfo();

// The routine descriptor of a handler.
template <auto Handler>
inline constexpr ComponentRoutineDescriptor kComponentRoutine = {
    kProcInfoOf<Handler>, &routine_detail::callWithStorage<Handler>};

// Bytes of argument slots a ProcInfo word describes, after the storage.
constexpr int procInfoArgumentCount(ProcInfoType info) {
  int n = 0;
  for (info >>= 8; info != 0; info >>= 2) ++n;
  return n;
}

// ---- Component manager ------------------------------------------------------

// Makes `storage` the storage every later request of the instance carries.
void SetComponentInstanceStorage(ComponentInstance ci, Handle storage);
// Opens the default component of a type and subtype; the stand-in knows
// ('imdc', 'base'), the base image decompressor.
OSErr OpenADefaultComponent(OSType componentType, OSType componentSubType, ComponentInstance* ci);
// Tells an instance which instance is its target.
ComponentResult ComponentSetTarget(ComponentInstance ci, ComponentInstance target);
// Sends Close to the instance and releases it.
OSErr CloseComponent(ComponentInstance ci);
// Makes the same request of another instance and returns its answer.
ComponentResult DelegateComponentCall(ComponentParameters* originalParams, ComponentInstance ci);
// Asks an instance whether it answers a selector.
ComponentResult CallComponentCanDo(ComponentInstance ci, int16_t ftnNumber);
// A new handle holding a copy of the component's resource of a type and id.
OSErr GetComponentResource(ComponentInstance aComponent, OSType resType, int16_t resID,
                           Handle* theResource);
// Calls the routine with the storage and the request's arguments as its
// ProcInfo word describes them; paramErr when the word is not the routine's
// own or the request carries other argument slots.
ComponentResult CallComponentFunctionWithStorageProcInfo(Handle storage, ComponentParameters* params,
                                                         ComponentRoutine func, ProcInfoType procInfo);

// ---- Codec records ----------------------------------------------------------

constexpr OSType kImageDecompressorComponentType = 0x696D6463;  // 'imdc'
constexpr OSType kBaseCodecType = 0x62617365;                   // 'base'
constexpr OSType kCodecInfoResourceType = 0x63646369;           // 'cdci'
constexpr OSErr codecConditionErr = -8972;

// The codec description of a 'cdci' resource.
struct CodecInfo {
  uint8_t typeName[32];  // Str31
  int16_t version;
  int16_t revisionLevel;
  int32_t vendor;
  int32_t decompressFlags;
  int32_t compressFlags;
  int32_t formatFlags;
  uint8_t compressionAccuracy;
  uint8_t decompressionAccuracy;
  uint16_t compressionSpeed;
  uint16_t decompressionSpeed;
  uint8_t compressionLevel;
  uint8_t resvd;
  int16_t minimumHeight;
  int16_t minimumWidth;
  int16_t decompressPipelineLatency;
  int16_t compressPipelineLatency;
  int32_t privateData;
};
static_assert(sizeof(CodecInfo) == 72, "the codec description is 72 bytes");

struct PixMap {
  Ptr baseAddr;
  int32_t rowBytes;
  int16_t pixelType;
  int16_t pixelSize;  // bits per pixel
  int16_t cmpCount;
  int16_t cmpSize;
  OSType pixelFormat;
};
using PixMapPtr = PixMap*;
using PixMapHandle = PixMap**;

struct CGrafPort {
  PixMapHandle portPixMap;
};
using CGrafPtr = CGrafPort*;

struct CodecCapabilities {
  int32_t flags;
  int16_t wantedPixelSize;
  int16_t extendWidth;
  int16_t extendHeight;
  int16_t bandMin;
  int16_t bandInc;
  int16_t pad;
  uint32_t time;
  int32_t flags2;
};

constexpr int32_t codecCanAsync = 0x2000;
constexpr int32_t codecCanAsyncWhen = 0x10000;
constexpr uint32_t codecNormalQuality = 0x200;
constexpr int32_t codecConditionFirstBand = 1;

struct ComponentMPWorkFunctionRecord;
using ComponentMPWorkFunctionUPP = ComponentMPWorkFunctionRecord*;
struct ICMFrameTimeRecord;
struct ICMDataProcRecord;
struct ImageSubCodecDecompressCapabilities;
struct ImageSubCodecDecompressRecord;

// The parts of the decompression request a decompressor reads and answers.
struct CodecDecompressParams {
  ImageDescriptionHandle imageDescription;
  int32_t bufferSize;            // bytes asked of a data-loading procedure per call
  int32_t conditionFlags;
  CodecCapabilities* capabilities;
  uint32_t accuracy;             // requested quality
  PixMap dstPixMap;              // the destination
  CGrafPtr finalDestinationPort;
  ICMFrameTimeRecord* frameTime;
  Handle wantedDestinationPixelTypes;  // answer: 0-terminated pixel-format list
  int16_t preferredOffscreenPixelSize;  // answer
};

// Bits per pixel of a pixel format as the platform knows it; 0 when unknown.
int16_t QTGetPixelSize(OSType pixelFormat);

// ---- Ports ------------------------------------------------------------------

PixMapHandle GetPortPixMap(CGrafPtr port);
Ptr GetPixBaseAddr(PixMapHandle pm);

// ---- Process and processor ----------------------------------------------------

struct ProcessSerialNumber {
  uint32_t highLongOfPSN;
  uint32_t lowLongOfPSN;
};
constexpr uint32_t kCurrentProcess = 2;

struct FSSpec;
struct ProcessInfoRec {
  uint32_t processInfoLength;
  uint8_t* processName;  // a Str255 buffer of 256 bytes, or null
  ProcessSerialNumber processNumber;
  uint32_t processType;
  OSType processSignature;
  uint32_t processMode;
  Ptr processLocation;
  uint32_t processSize;
  uint32_t processFreeMem;
  ProcessSerialNumber processLauncher;
  uint32_t processLaunchDate;
  uint32_t processActiveTime;
  FSSpec* processAppSpec;
};
constexpr OSErr procNotFound = -600;

// Fills the record for the process; the name is copied into processName
// when that is not null.
OSErr GetProcessInformation(const ProcessSerialNumber* psn, ProcessInfoRec* info);
// The processor's speed figure.
long GetCPUSpeed();

// The processor's answer to the CPUID instruction for a leaf (subleaf 0).
struct CpuidRegisters {
  uint32_t eax, ebx, ecx, edx;
};
CpuidRegisters Cpuid(uint32_t leaf);

// ---- Memory -----------------------------------------------------------------

// Copies byteCount bytes; the areas may overlap.
void BlockMove(const void* srcPtr, void* destPtr, Size byteCount);

// The components' heap: every block is 16-byte aligned. free accepts null.
void* calloc(size_t count, size_t size);
void* malloc(size_t size);
void free(void* block);

}  // namespace varno::platform
