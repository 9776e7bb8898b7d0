// Open and Close of every component, Target, and the information requests
// answered from the instance or the component's resources.
#include <cstring>
#include <new>

#include "colour/format_registration.h"
#include "component/handlers.h"
#include "component/host.h"
#include "varno/components.h"

namespace varno::component {

// The record is attached to `self` as soon as it is built, so each early return below leaves it
// reachable through the instance storage, holding only the fields set so far. The base
// decompressor is opened last, after the QuickTime version check and the optional pixel-format
// registration.
ComponentResult componentOpen(const ComponentDescriptor& d, ComponentInstance self) {
  void* block = platform::calloc(1, sizeof(CodecInstance));
  // Without a record there is nothing to register and nowhere to keep a
  // delegate.
  if (block == nullptr) return memFullErr;
  auto* s = new (block) CodecInstance{};
  platform::SetComponentInstanceStorage(self, reinterpret_cast<Handle>(s));
  s->self = self;
  s->target = self;
  // The list handle starts zero-filled, so it is an empty 0-terminated list until Preflight writes
  // it; Preflight takes its capacity as size / 4, so 16 bytes hold 4 entries.
  s->wantedPixelTypes = NewHandleClear(d.listHandleBytes);
  if (const OSErr err = MemError(); err != noErr) return err;
  s->vectorAllowed = 1;
  s->hasMMX = varno::IsMMXAvailable();
  s->hasSSE = processorExecutesSSE2();
  // Without the host-policy feature these three flags keep their zero from Open, and Preflight
  // then uses the default host mode.
  if (d.features.hostPolicy) {
    s->extraDecodeFlag = varno::suM();
    s->rgbOnlyHost = varno::suX();
    s->appleFormatsOnlyHost = varno::ApplePixelFormatsOnly();
  }
  SInt32 version = 0;
  // Preflight compares this version with 7.0 (0x07000000) to choose its test for offering formats
  // of the other colour model.
  if (Gestalt(gestaltQuickTime, &version) != noErr) return kQuickTimeTooOld;
  s->quickTimeVersion = uint32_t(version);
  if (d.features.registersPixelFormats) varno::sqk();
  if (const OSErr err = platform::OpenADefaultComponent(platform::kImageDecompressorComponentType,
                                                        platform::kBaseCodecType, &s->delegate);
      err != noErr)
    return err;
  // The base decompressor's calls to its target now reach this component.
  platform::ComponentSetTarget(s->delegate, self);
  return noErr;
}

ComponentResult componentClose(CodecInstance* s) {
  // A null record is accepted as already closed.
  if (s == nullptr) return noErr;
  if (s->delegate != nullptr) platform::CloseComponent(s->delegate);
  if (s->wantedPixelTypes != nullptr) {
    DisposeHandle(s->wantedPixelTypes);
    s->wantedPixelTypes = nullptr;
  }
  s->mpDrawBandProc = nullptr;
  // All 32 slots point into the one block that starts at slot 0, so only that pointer is freed and
  // the rest are cleared with it.
  if (s->poolSlots[0] != nullptr) {
    platform::free(s->poolSlots[0]);
    s->poolSlots.fill(nullptr);
  }
  // The record was built by placement new in a calloc block, so it is destroyed explicitly before
  // the block is freed.
  s->~CodecInstance();
  platform::free(s);
  return noErr;
}

ComponentResult componentTarget(CodecInstance* s, ComponentInstance target) {
  if (s == nullptr) return paramErr;
  s->target = target;
  return noErr;
}

// The resource must hold at least one whole CodecInfo; a shorter or empty one is reported as
// resNotFound. The handle is disposed on both paths.
ComponentResult componentGetCodecInfo(const ComponentDescriptor& d, CodecInstance* s, CodecInfo* info) {
  if (s == nullptr || info == nullptr) return paramErr;
  Handle resource = nullptr;
  if (const OSErr err = platform::GetComponentResource(s->self, platform::kCodecInfoResourceType,
                                                       d.codecInfoId, &resource);
      err != noErr)
    return err;
  // A record shorter than the description is no description.
  if (resource == nullptr || *resource == nullptr || GetHandleSize(resource) < Size(sizeof(CodecInfo))) {
    DisposeHandle(resource);
    return platform::resNotFound;
  }
  std::memcpy(info, *resource, sizeof(CodecInfo));
  DisposeHandle(resource);
  return noErr;
}

ComponentResult componentGetCompressedImageSize(ImageDescriptionHandle desc, int32_t* dataSize) {
  if (desc == nullptr || *desc == nullptr || dataSize == nullptr) return paramErr;
  *dataSize = (*desc)->dataSize;
  return noErr;
}

ComponentResult componentRequestGammaLevel(CodecInstance* s, Fixed srcGamma, Fixed dstGamma,
                                           int32_t* codecCanMatch) {
  if (s == nullptr || codecCanMatch == nullptr) return paramErr;
  *codecCanMatch = srcGamma == dstGamma && srcGamma == s->sourceGamma ? 1 : 0;
  return noErr;
}

ComponentResult componentGetSourceDataGammaLevel(CodecInstance* s, Fixed* sourceDataGammaLevel) {
  if (s == nullptr || sourceDataGammaLevel == nullptr) return paramErr;
  *sourceDataGammaLevel = s->sourceGamma;
  return noErr;
}

}  // namespace varno::component
