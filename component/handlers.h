// The handlers every component has, written once and driven by the
// component's descriptor; each component names its own with a prefix
// (AnyCodecOpen, RGBA8bfCodecOpen, ...) through the macros below.
#pragma once

#include <cstdint>

#include "component/band.h"
#include "component/descriptor.h"
#include "component/dispatch.h"
#include "component/instance.h"
#include "platform/component_services.h"

namespace varno::component {

using platform::CodecDecompressParams;
using platform::CodecInfo;
using platform::ComponentMPWorkFunctionUPP;
using platform::ICMDataProcRecord;
using platform::ImageSubCodecDecompressCapabilities;
using platform::ImageSubCodecDecompressRecord;
using platform::Ptr;

inline constexpr ComponentResult kQuickTimeTooOld = -2093;  // the version query failed
inline constexpr ComponentResult kListTooLong = -110;

// Prefix##Open ignores the CodecInstance it is handed and passes the component's descriptor with
// self, so the instance is set up here from nothing. Until then dispatchRequest has no storage to
// delegate through and answers badComponentSelector for every request the table leaves to the
// delegate. Open is selector -1 (negativeEntries[7]). Version and CanDo never reach these
// functions: Prefix##Version returns descriptor.version directly, and Prefix##CanDo goes to
// canDoSelector over the same table the entry uses.
ComponentResult componentOpen(const ComponentDescriptor& d, ComponentInstance self);
// Prefix##Close passes only the storage and drops self. Every Prefix## wrapper is checked by
// DispatchTableOf::handler, which throws during constant evaluation when a routine's ProcInfo
// differs from its selector's. A changed wrapper signature therefore stops the build, while the
// parameters of these component functions can change as long as the wrappers still adapt them.
ComponentResult componentClose(CodecInstance* s);
// Reached through selector -6; the wrapper forwards storage and target unchanged.
ComponentResult componentTarget(CodecInstance* s, ComponentInstance target);
// GetCodecInfo is kRange0[0], selector 0x000. Like Open, Preflight, BeginBand and DrawBand, it
// receives the component's descriptor, which is how one shared body answers differently for each
// component.
ComponentResult componentGetCodecInfo(const ComponentDescriptor& d, CodecInstance* s, CodecInfo* info);
// Gets neither descriptor nor instance: the wrapper discards the instance, data pointer, buffer
// size and data procedure, so the size can come only from desc. The selector's ProcInfo still
// matches the six-parameter Prefix## signature, not these two parameters.
ComponentResult componentGetCompressedImageSize(ImageDescriptionHandle desc, int32_t* dataSize);
// The wrapper forwards every argument; selector 0x028 is index 40 of kRange0's 61 entries.
ComponentResult componentRequestGammaLevel(CodecInstance* s, Fixed srcGamma, Fixed dstGamma,
                                           int32_t* codecCanMatch);
// Selector 0x029, index 41, right after RequestGammaLevel. Neither gamma handler is given the
// descriptor, so both work only from the instance and their arguments.
ComponentResult componentGetSourceDataGammaLevel(CodecInstance* s, Fixed* sourceDataGammaLevel);
// Preflight is kRange2[0] (0x200 & 0xFF); lookupSelector reaches it because the selector's high
// byte is 2.
ComponentResult componentPreflight(const ComponentDescriptor& d, CodecInstance* s,
                                   CodecDecompressParams* p);

// The Prefix## wrapper passes frameRecordBytes(descriptor) as recordBytes, so each component's
// record size follows its descriptor while Initialize itself takes no descriptor. Initialize is
// selector 0x201, kRange2[1].
ComponentResult componentInitialize(CodecInstance* s, ImageSubCodecDecompressCapabilities* cap,
                                    int32_t recordBytes);
// The wrapper drops BeginBand's flags argument and passes the descriptor through. The call arrives
// on selector 0x202, kRange2[2].
ComponentResult componentBeginBand(const ComponentDescriptor& d, CodecInstance* s, CodecDecompressParams* p,
                                   ImageSubCodecDecompressRecord* drp);
// Runs on two paths: selector 0x203 from the dispatch table, and Prefix##MPDrawBand, which casts
// its refCon to CodecInstance* before calling Prefix##DrawBand. Whatever refCon
// componentGetMPWorkFunction hands out must therefore be the instance for that cast to hold.
ComponentResult componentDrawBand(const ComponentDescriptor& d, CodecInstance* s,
                                  ImageSubCodecDecompressRecord* drp);
// Prefix##EndBand throws away the result and flags it is given, so this sees only the instance and
// the record; selector 0x204, kRange2[4].
ComponentResult componentEndBand(CodecInstance* s, ImageSubCodecDecompressRecord* drp);
// drawBand is the component's own Prefix##MPDrawBand, the only handler whose first parameter is
// void* rather than CodecInstance*. This is how one shared body gives each component its own draw
// procedure. Selector -8, negativeEntries[0].
ComponentResult componentGetMPWorkFunction(CodecInstance* s, ComponentMPWorkFunctionUPP* workFunction,
                                           void** refCon, platform::ImageCodecMPDrawBandProcPtr drawBand);

// Sizes the instance's line-buffer pool for a need: grows only, keeps a
// pool whose slots are in use, 0 or memFullErr.
ComponentResult ReserveLineBufferPool(CodecInstance* s, uint32_t need);

}  // namespace varno::component

// Declares a component's handlers, named Prefix + request.
#define VARNO_DECLARE_COMPONENT_HANDLERS(Prefix)                                                       \
  namespace varno::component {                                                                        \
  ComponentResult Prefix##Open(CodecInstance* s, ComponentInstance self);                              \
  ComponentResult Prefix##Close(CodecInstance* s, ComponentInstance self);                             \
  ComponentResult Prefix##CanDo(CodecInstance* s, int16_t selector);                                  \
  ComponentResult Prefix##Version(CodecInstance* s);                                                  \
  ComponentResult Prefix##Target(CodecInstance* s, ComponentInstance target);                          \
  ComponentResult Prefix##GetMPWorkFunction(CodecInstance* s, ComponentMPWorkFunctionUPP* workFunction, \
                                            void** refCon);                                           \
  ComponentResult Prefix##GetCodecInfo(CodecInstance* s, CodecInfo* info);                             \
  ComponentResult Prefix##GetCompressedImageSize(CodecInstance* s, ImageDescriptionHandle desc,        \
                                                 Ptr data, int32_t bufferSize,                        \
                                                 ICMDataProcRecord* dataProc, int32_t* dataSize);     \
  ComponentResult Prefix##RequestGammaLevel(CodecInstance* s, Fixed srcGamma, Fixed dstGamma,          \
                                            int32_t* codecCanMatch);                                  \
  ComponentResult Prefix##GetSourceDataGammaLevel(CodecInstance* s, Fixed* sourceDataGammaLevel);      \
  ComponentResult Prefix##Preflight(CodecInstance* s, CodecDecompressParams* p);                       \
  ComponentResult Prefix##Initialize(CodecInstance* s, ImageSubCodecDecompressCapabilities* cap);      \
  ComponentResult Prefix##BeginBand(CodecInstance* s, CodecDecompressParams* p,                        \
                                    ImageSubCodecDecompressRecord* drp, int32_t flags);               \
  ComponentResult Prefix##DrawBand(CodecInstance* s, ImageSubCodecDecompressRecord* drp);              \
  ComponentResult Prefix##MPDrawBand(void* refCon, ImageSubCodecDecompressRecord* drp);                \
  ComponentResult Prefix##EndBand(CodecInstance* s, ImageSubCodecDecompressRecord* drp, OSErr result,  \
                                  int32_t flags);                                                     \
  extern const ComponentDispatchTable& Prefix##DispatchTable;                                          \
  }

// Defines a component's handlers over its descriptor, and its dispatch
// table (Prefix##DispatchTable). Use at global scope after the declaration.
#define VARNO_DEFINE_COMPONENT_HANDLERS(Prefix, descriptor)                                            \
  namespace varno::component {                                                                        \
  ComponentResult Prefix##Open(CodecInstance*, ComponentInstance self) {                               \
    return componentOpen(descriptor, self);                                                           \
  }                                                                                                   \
  ComponentResult Prefix##Close(CodecInstance* s, ComponentInstance) { return componentClose(s); }     \
  ComponentResult Prefix##Version(CodecInstance*) { return (descriptor).version; }                    \
  ComponentResult Prefix##Target(CodecInstance* s, ComponentInstance target) {                         \
    return componentTarget(s, target);                                                                \
  }                                                                                                   \
  /* DrawBand as the base image decompressor's draw procedure: its own type. */                       \
  ComponentResult Prefix##MPDrawBand(void* refCon, ImageSubCodecDecompressRecord* drp) {               \
    return Prefix##DrawBand(static_cast<CodecInstance*>(refCon), drp);                                 \
  }                                                                                                   \
  ComponentResult Prefix##GetMPWorkFunction(CodecInstance* s, ComponentMPWorkFunctionUPP* workFunction, \
                                            void** refCon) {                                          \
    return componentGetMPWorkFunction(s, workFunction, refCon, &Prefix##MPDrawBand);                  \
  }                                                                                                   \
  ComponentResult Prefix##GetCodecInfo(CodecInstance* s, CodecInfo* info) {                            \
    return componentGetCodecInfo(descriptor, s, info);                                                \
  }                                                                                                   \
  ComponentResult Prefix##GetCompressedImageSize(CodecInstance*, ImageDescriptionHandle desc, Ptr,     \
                                                 int32_t, ICMDataProcRecord*, int32_t* dataSize) {    \
    return componentGetCompressedImageSize(desc, dataSize);                                           \
  }                                                                                                   \
  ComponentResult Prefix##RequestGammaLevel(CodecInstance* s, Fixed srcGamma, Fixed dstGamma,          \
                                            int32_t* codecCanMatch) {                                 \
    return componentRequestGammaLevel(s, srcGamma, dstGamma, codecCanMatch);                          \
  }                                                                                                   \
  ComponentResult Prefix##GetSourceDataGammaLevel(CodecInstance* s, Fixed* sourceDataGammaLevel) {     \
    return componentGetSourceDataGammaLevel(s, sourceDataGammaLevel);                                 \
  }                                                                                                   \
  ComponentResult Prefix##Preflight(CodecInstance* s, CodecDecompressParams* p) {                      \
    return componentPreflight(descriptor, s, p);                                                      \
  }                                                                                                   \
  ComponentResult Prefix##Initialize(CodecInstance* s, ImageSubCodecDecompressCapabilities* cap) {      \
    return componentInitialize(s, cap, frameRecordBytes(descriptor));                                 \
  }                                                                                                   \
  ComponentResult Prefix##BeginBand(CodecInstance* s, CodecDecompressParams* p,                        \
                                    ImageSubCodecDecompressRecord* drp, int32_t) {                    \
    return componentBeginBand(descriptor, s, p, drp);                                                 \
  }                                                                                                   \
  ComponentResult Prefix##DrawBand(CodecInstance* s, ImageSubCodecDecompressRecord* drp) {             \
    return componentDrawBand(descriptor, s, drp);                                                     \
  }                                                                                                   \
  ComponentResult Prefix##EndBand(CodecInstance* s, ImageSubCodecDecompressRecord* drp, OSErr,         \
                                  int32_t) {                                                          \
    return componentEndBand(s, drp);                                                                  \
  }                                                                                                   \
  namespace {                                                                                         \
  constexpr ComponentHandlers k##Prefix##Handlers = {                                                 \
      &platform::kComponentRoutine<&Prefix##Open>,                                                    \
      &platform::kComponentRoutine<&Prefix##Close>,                                                   \
      &platform::kComponentRoutine<&Prefix##CanDo>,                                                   \
      &platform::kComponentRoutine<&Prefix##Version>,                                                 \
      &platform::kComponentRoutine<&Prefix##Target>,                                                  \
      &platform::kComponentRoutine<&Prefix##GetMPWorkFunction>,                                       \
      &platform::kComponentRoutine<&Prefix##GetCodecInfo>,                                            \
      &platform::kComponentRoutine<&Prefix##GetCompressedImageSize>,                                  \
      &platform::kComponentRoutine<&Prefix##RequestGammaLevel>,                                       \
      &platform::kComponentRoutine<&Prefix##GetSourceDataGammaLevel>,                                 \
      &platform::kComponentRoutine<&Prefix##Preflight>,                                               \
      &platform::kComponentRoutine<&Prefix##Initialize>,                                              \
      &platform::kComponentRoutine<&Prefix##BeginBand>,                                               \
      &platform::kComponentRoutine<&Prefix##DrawBand>,                                                \
      &platform::kComponentRoutine<&Prefix##EndBand>,                                                 \
  };                                                                                                  \
  }                                                                                                   \
  const ComponentDispatchTable& Prefix##DispatchTable = DispatchTableOf<k##Prefix##Handlers>::kTable; \
  ComponentResult Prefix##CanDo(CodecInstance* s, int16_t selector) {                                  \
    return canDoSelector(DispatchTableOf<k##Prefix##Handlers>::kTable, s, selector);                  \
  }                                                                                                   \
  }

// A component's exported entry, over the dispatch table of its handlers.
// Use at global scope after VARNO_DEFINE_COMPONENT_HANDLERS, with
// varno/components.h included.
#define VARNO_DEFINE_COMPONENT_ENTRY(Prefix, name)                                                    \
  extern "C" VARNO_API int32_t name(VarnoComponentParameters* params, VarnoHandle storage) {          \
    return varno::component::dispatchRequest(varno::component::Prefix##DispatchTable, params, storage); \
  }
