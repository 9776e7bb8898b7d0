// Describing the custom pixel formats to the host framework.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace varno {

// The parameters of one registration.
struct CustomPixelFormatSpec {
  platform::OSType code;
  bool hasAlpha;
  int16_t bitsPerPixel;
  int16_t componentCount;
  int16_t componentSize;
  platform::Fixed gamma;  // 0 leaves the framework's default
  int32_t blockWidth;
  int32_t blockHeight;
  int32_t bitsPerBlock;
};

// Status when a dictionary or number could not be created.
constexpr int32_t kObjectCreationFailed = -4960;

// Framework versions (as the version query answers) from which more is
// described: subsampling, component counts, the video-buffer description.
constexpr uint32_t kVersionSubsampling = 0x06000000;
constexpr uint32_t kVersionComponents = 0x06500000;
constexpr uint32_t kVersionPixelFormatDescription = 0x07000000;

// The formats sqk registers, in order.
extern const std::array<CustomPixelFormatSpec, 15> kCustomPixelFormats;

// The library's own sqk, which the exported name wraps
// (format_registration_exports.cpp); called qualified, as
// decode/internal_calls.h explains.
void sqk();

// Registers one format unless the framework knows it: 0, the status of the
// image-compression manager (before kVersionPixelFormatDescription), or
// kObjectCreationFailed.
int32_t registerPixelFormat(const CustomPixelFormatSpec& format, uint32_t version);
// Stores value as a signed 32-bit number under key: 0 or kObjectCreationFailed.
int32_t setDictionaryInt32(platform::CFMutableDictionaryRef dict, platform::CFStringRef key, int32_t value);

}  // namespace varno
