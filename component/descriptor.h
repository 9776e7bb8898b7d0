// What distinguishes one decompressor component from another: the data the
// shared handlers are driven by.
#pragma once

#include <cstdint>
#include <span>

#include "component/destination_lists.h"
#include "decode/dispatch.h"
#include "decode/formats.h"
#include "platform/component_services.h"

namespace varno::component {

// Features a reduced component leaves out.
struct ComponentFeatures {
  bool hostPolicy;             // Open asks the host policy; Preflight picks the host mode
  bool registersPixelFormats;  // Open describes the custom pixel formats
  bool videoStandard;          // Preflight reads the video standard
  bool listConditions;         // Preflight computes highAccuracy and crossModelFormats
  bool listLengthLimit;        // Preflight refuses a list its handle cannot hold (-110)
};

struct ComponentDescriptor {
  std::span<const Kind> kinds;   // stream kinds the component decodes
  int16_t codecInfoId;           // id of its 'cdci' resource
  int32_t version;               // Version's answer
  std::span<const KindLists> lists;
  int32_t listHandleBytes;       // bytes of the wantedPixelTypes handle
  platform::OSType preferredSizeFormat;    // preferredOffscreenPixelSize from this code; 0: the list's first
  uint32_t inlineLineBufferBytes;  // a frame needing no more uses its record's own buffer
  uint32_t inlineAreaBytes;        // the room of that buffer, from its 16-aligned start
  Entry decodeEntry;               // the decode entry DrawBand calls; BeginBand takes its signature forms
  ComponentFeatures features;
};

// A component with every feature: a 512-byte list handle, the list's first
// entry for the preferred pixel size, a 16416-byte inline line buffer and
// version 0x280. The generic and the family components but 'w' are these.
constexpr ComponentDescriptor fullComponent(std::span<const Kind> kinds, int16_t codecInfoId,
                                            std::span<const KindLists> lists, Entry decodeEntry) {
  return {.kinds = kinds,
          .codecInfoId = codecInfoId,
          .version = 0x280,
          .lists = lists,
          .listHandleBytes = 512,
          .preferredSizeFormat = 0,
          .inlineLineBufferBytes = 16416,
          .inlineAreaBytes = 16416,
          .decodeEntry = decodeEntry,
          .features = {.hostPolicy = true,
                       .registersPixelFormats = true,
                       .videoStandard = true,
                       .listConditions = true,
                       .listLengthLimit = true}};
}

// The pool need of a component at a width: the largest line buffer of its
// kinds.
uint32_t lineBufferPoolNeed(const ComponentDescriptor& d, uint32_t width);

}  // namespace varno::component
