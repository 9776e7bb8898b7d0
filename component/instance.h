// The per-instance record of every decompressor component.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/component_services.h"

namespace varno::component {

// The components call the host's services by their platform names.
using namespace varno::platform;

inline constexpr int kPoolSlotCount = 32;

// Zero-filled at Open (the heap block is cleared, then the record is
// constructed in it), freed at Close.
struct CodecInstance {
  ComponentInstance self;
  ComponentInstance delegate;  // the base image decompressor; null until opened
  ComponentInstance target;
  Handle wantedPixelTypes;     // the 0-terminated destination list Preflight offers
  platform::ImageCodecMPDrawBandProcPtr mpDrawBandProc;  // DrawBand, for worker threads
  Fixed sourceGamma;
  int32_t hasMMX;
  int32_t vectorAllowed;
  int32_t hasSSE;  // the processor executes SSE2
  // Rewritten by Preflight while frames of an earlier request may still be
  // read by DrawBand on worker threads.
  std::atomic<int32_t> videoStandard;
  int32_t extraDecodeFlag;
  int32_t rgbOnlyHost;
  int32_t appleFormatsOnlyHost;
  uint32_t quickTimeVersion;
  int32_t pixelFormatVariant;
  // The line-buffer pool: 32 slots in one 16-aligned block, slot i at
  // i x the need rounded up to 16. poolSlotSize is the need itself.
  std::atomic<uint32_t> poolInUseMask;
  std::array<char*, kPoolSlotCount> poolSlots;
  uint32_t poolSlotSize;
};

}  // namespace varno::component
