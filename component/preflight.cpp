// Preflight of every component: the stream format, gamma and video
// standard of the image description, the capability answers, the offered
// destination list and the line-buffer pool.
#include <algorithm>
#include <cstring>

#include "colour/description_extensions.h"
#include "component/handlers.h"
#include "decode/internal_calls.h"
#include "decode/sizes.h"
#include "varno/decode.h"
#include "varno/image_description.h"

namespace varno::component {
namespace {

constexpr OSType kGammaExtension = 0x67616D61;  // 'gama'
constexpr uint32_t kQuickTime7 = 0x07000000;

// The source gamma of a 'gama' extension of at least 4 bytes, big-endian
// 16.16; a missing or shorter one leaves *gamma as it was.
void readSourceGamma(ImageDescriptionHandle desc, Fixed* gamma) {
  Handle copy = nullptr;
  const OSErr status = GetImageDescriptionExtension(desc, &copy, long(kGammaExtension), 1);
  if (status == noErr && copy != nullptr && *copy != nullptr && GetHandleSize(copy) >= 4) {
    const auto* b = reinterpret_cast<const unsigned char*>(*copy);
    *gamma = Fixed(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
  }
  if (status == noErr) DisposeHandle(copy);
}

// Formats of the other colour model are offered when the frame is drawn
// for a final destination (from QuickTime 7 on, when it has a frame time;
// before, when the destination port's pixels lie in the lower 2 GB).
bool crossModelFormatsWanted(const CodecInstance* s, const CodecDecompressParams* p) {
  if (s->quickTimeVersion >= kQuickTime7) return p->frameTime != nullptr;
  if (p->finalDestinationPort == nullptr) return true;
  const auto base = reinterpret_cast<uintptr_t>(platform::GetPixBaseAddr(
      platform::GetPortPixMap(p->finalDestinationPort)));
  return ((base >> 31) & 1) == 0;
}

HostMode hostMode(const CodecInstance* s) {
  if (s->rgbOnlyHost != 0) return HostMode::RGBOnly;
  if (s->appleFormatsOnlyHost != 0) return HostMode::AppleOnly;
  return HostMode::Default;
}

}  // namespace

uint32_t lineBufferPoolNeed(const ComponentDescriptor& d, uint32_t width) {
  uint32_t need = 0;
  for (Kind k : d.kinds) need = std::max(need, lineBufferBytes(k, width));
  return need;
}

ComponentResult ReserveLineBufferPool(CodecInstance* s, uint32_t need) {
  char* block = s->poolSlots[0];
  if (block != nullptr && s->poolSlotSize >= need) return noErr;
  // Frames between their band start and end still write their slots: the
  // block stays until a later Preflight finds them released.
  if (block != nullptr && s->poolInUseMask.load() != 0) return noErr;
  if (block != nullptr) {
    platform::free(block);
    s->poolSlots.fill(nullptr);
  }
  // Slots start 16-aligned so each holds its line buffer from an aligned start.
  const size_t stride = (size_t(need) + 15) & ~size_t(15);
  block = static_cast<char*>(platform::malloc(size_t(kPoolSlotCount) * stride));
  s->poolInUseMask.store(0);
  if (block == nullptr) {
    s->poolSlotSize = 0;
    return memFullErr;
  }
  for (int i = 0; i < kPoolSlotCount; ++i) s->poolSlots[size_t(i)] = block + size_t(i) * stride;
  s->poolSlotSize = need;
  return noErr;
}

ComponentResult componentPreflight(const ComponentDescriptor& d, CodecInstance* s,
                                   CodecDecompressParams* p) {
  if (s == nullptr || p == nullptr || p->imageDescription == nullptr || *p->imageDescription == nullptr ||
      p->capabilities == nullptr || s->wantedPixelTypes == nullptr)
    return paramErr;
  const ImageDescription& desc = **p->imageDescription;
  // A negative width sizes nothing meaningful.
  if (desc.width < 0) return paramErr;

  Handle streamExtension = nullptr;
  if (const int32_t status = varno::sqL(p->imageDescription, &streamExtension); status != noErr)
    return status;
  readSourceGamma(p->imageDescription, &s->sourceGamma);
  const int32_t standard = d.features.videoStandard
                               ? varno::GetImageDescriptionVideoStandard(p->imageDescription)
                               : VideoStandardNTSC;

  platform::CodecCapabilities& caps = *p->capabilities;
  caps.wantedPixelSize = 0;
  caps.extendWidth = 0;
  caps.extendHeight = 0;
  caps.flags = platform::codecCanAsync | platform::codecCanAsyncWhen;
  s->videoStandard.store(standard == VideoStandardUnspecified ? VideoStandardNTSC : standard,
                         std::memory_order_relaxed);
  caps.bandMin = desc.height;
  caps.bandInc = desc.height;

  const auto* code = reinterpret_cast<const unsigned char*>(*streamExtension);
  const uint32_t streamFormat = varno::Co(uint32_t(code[0]) | uint32_t(code[1]) << 8 |
                                          uint32_t(code[2]) << 16 | uint32_t(code[3]) << 24);
  DisposeHandle(streamExtension);

  bool highAccuracy = false, crossModelFormats = false;
  if (d.features.listConditions) {
    highAccuracy = p->accuracy > platform::codecNormalQuality;
    crossModelFormats = crossModelFormatsWanted(s, p);
  }
  const HostMode mode = d.features.hostPolicy ? hostMode(s) : HostMode::Default;

  const auto capacity = uint32_t(GetHandleSize(s->wantedPixelTypes) / 4);
  auto* list = reinterpret_cast<uint32_t*>(*s->wantedPixelTypes);
  const uint32_t entries =
      writeDestinationList(d.lists, streamFormat, mode, highAccuracy, crossModelFormats, list, capacity);
  p->wantedDestinationPixelTypes = s->wantedPixelTypes;
  p->preferredOffscreenPixelSize =
      platform::QTGetPixelSize(d.preferredSizeFormat != 0 ? d.preferredSizeFormat : list[0]);
  if (d.features.listLengthLimit && uint64_t(entries) + 1 > capacity) return kListTooLong;

  const uint32_t need = lineBufferPoolNeed(d, uint32_t(int32_t(desc.width)));
  if (need <= d.inlineLineBufferBytes) return noErr;
  return ReserveLineBufferPool(s, need);
}

}  // namespace varno::component
