// The per-frame record of every decompressor component, which the base image
// decompressor allocates at the size Initialize reports and hands to
// BeginBand, DrawBand and EndBand of one frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "component/descriptor.h"

namespace varno::component {

struct FrameDecompressRecord {
  int32_t height;
  int32_t width;
  uint32_t destFormat;  // the destination as sf9 names it
  int32_t wordOffset;   // read position of the decode: always the frame's start
  int32_t bitOffset;
  int32_t poolSlot;     // pool slot held, 0 to 31, or -1
  char* lineBuffer;     // 16-aligned, inside the inline area or a slot; null when none
  char* frameCopy;      // the frame gathered through a data-loading procedure, or null
  int32_t frameBytes;   // readable bytes of the frame
  // The inline line-buffer area follows: the component's inline area plus
  // 15 bytes, so that its 16-aligned start holds the area wherever the host
  // put the record.
};

inline constexpr uint32_t kInlineAreaSlack = 15;

// Bytes of a component's per-frame record.
constexpr int32_t frameRecordBytes(const ComponentDescriptor& d) {
  return int32_t(sizeof(FrameDecompressRecord) + d.inlineAreaBytes + kInlineAreaSlack);
}

}  // namespace varno::component
