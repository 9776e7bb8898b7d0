// Registration of the custom pixel formats with the host framework (sqk
// exported by format_registration_exports.cpp).
#include "colour/format_registration.h"

#include "varno/export.h"

namespace varno {

// The host framework's calls.
using namespace platform;

namespace {

// 0x00023333 is 2 + 13107/65536, about 2.19998; formats built with gamma 0 leave defaultGammaLevel
// at zero.
constexpr Fixed kGamma22 = 0x00023333;  // 2.2 in 16.16

// Fills the spec in field order, with a fixed 1 between block width and bits per block, so every
// entry gets that value; for example 'v210' is a block of 6 pixels in 128 bits.
constexpr CustomPixelFormatSpec format(OSType code, bool alpha, int16_t bitsPerPixel,
                                     int16_t components, int16_t componentSize, Fixed gamma,
                                     int32_t blockWidth, int32_t bitsPerBlock) {
  return {code, alpha, bitsPerPixel, components, componentSize, gamma, blockWidth, 1, bitsPerBlock};
}

}  // namespace

// '2Vuy' twice: the second finds it known, unless the first failed and it
// gets one more try.
const std::array<CustomPixelFormatSpec, 15> kCustomPixelFormats = {{
    format(VARNO_FOURCC('F', '1', '0', 'k'), false, 30, 3, 10, 0, 1, 32),
    format(VARNO_FOURCC('R', '1', '0', 'k'), false, 30, 3, 10, 0, 1, 32),
    format(VARNO_FOURCC('S', '1', '0', 'k'), false, 30, 3, 10, 0, 1, 32),
    format(VARNO_FOURCC('F', '2', '1', '0'), false, 30, 3, 10, 0, 1, 32),
    format(VARNO_FOURCC('r', '2', '1', '0'), false, 30, 3, 10, 0, 1, 32),
    format(VARNO_FOURCC('S', '2', '1', '0'), false, 30, 3, 10, 0, 1, 32),
    format(VARNO_FOURCC('V', 'R', 'G', 'B'), true, 32, 4, 8, 0, 1, 32),
    format(VARNO_FOURCC('V', '4', '1', '6'), true, 64, 4, 16, kGamma22, 1, 64),
    format(VARNO_FOURCC('v', '4', '1', '0'), false, 30, 3, 10, kGamma22, 1, 32),
    format(VARNO_FOURCC('V', 'U', 'Y', 'A'), true, 32, 4, 8, kGamma22, 1, 32),
    format(VARNO_FOURCC('v', '2', '1', '0'), false, 20, 3, 10, kGamma22, 6, 128),
    format(VARNO_FOURCC('v', '2', '1', '6'), false, 32, 3, 16, kGamma22, 2, 64),
    format(VARNO_FOURCC('Y', '2', '1', '6'), false, 32, 3, 16, kGamma22, 2, 64),
    format(VARNO_FOURCC('2', 'V', 'u', 'y'), false, 16, 3, 8, kGamma22, 2, 32),
    format(VARNO_FOURCC('2', 'V', 'u', 'y'), false, 16, 3, 8, kGamma22, 2, 32),
}};

// Returns 0 on success, or kObjectCreationFailed with the dictionary untouched when the number
// cannot be made.
int32_t setDictionaryInt32(CFMutableDictionaryRef dict, CFStringRef key, int32_t value) {
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
  if (number == nullptr) return kObjectCreationFailed;
  CFDictionarySetValue(dict, key, number);
  CFRelease(number);  // the dictionary holds its own reference
  return 0;
}

// Returns 0 for a code the framework already knows, without changing it, which is why the repeated
// '2Vuy' entry does nothing unless the first attempt failed. Fields beyond the basic ones are
// filled only from the framework version that reads them.
int32_t registerPixelFormat(const CustomPixelFormatSpec& format, uint32_t version) {
  ICMPixelFormatInfo info{};
  info.size = sizeof info;
  if (ICMGetPixelFormatInfo(format.code, &info) == noErr) return 0;  // already known

  // The query above may have written into info before failing, so it is cleared again before being
  // filled.
  info = {};
  info.size = sizeof info;
  info.formatFlags = format.hasAlpha ? kICMPixelFormatHasAlphaChannel : 0;
  info.bitsPerPixel[0] = format.bitsPerPixel;
  info.defaultGammaLevel = format.gamma;
  // Every format is described with one sample per pixel in both directions here.
  if (version >= kVersionSubsampling) {
    info.horizontalSubsampling[0] = 1;
    info.verticalSubsampling[0] = 1;
  }
  if (version >= kVersionComponents) {
    info.cmpCount = format.componentCount;
    info.cmpSize = format.componentSize;
  }
  const OSErr status = ICMSetPixelFormatInfo(format.code, &info);
  // Below this version only the ICM registration exists, and its status is the result.
  if (version < kVersionPixelFormatDescription) return status;

  // The CF type callbacks make the dictionary retain its keys and values, so each number can be
  // released once it is set.
  CFMutableDictionaryRef dict = CFDictionaryCreateMutable(
      kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (dict == nullptr) return kObjectCreationFailed;
  // The || chain stops at the first failed entry; the half-built dictionary is then released and
  // nothing is registered.
  if (setDictionaryInt32(dict, kCVPixelFormatConstant, int32_t(format.code)) != 0 ||
      setDictionaryInt32(dict, kCVPixelFormatBlockWidth, format.blockWidth) != 0 ||
      setDictionaryInt32(dict, kCVPixelFormatBlockHeight, format.blockHeight) != 0 ||
      setDictionaryInt32(dict, kCVPixelFormatBitsPerBlock, format.bitsPerBlock) != 0) {
    CFRelease(dict);
    return kObjectCreationFailed;
  }
  CVPixelFormatDescriptionRegisterDescriptionWithPixelFormatType(dict, format.code);
  CFRelease(dict);
  return 0;
}

// Registers all 15 entries in table order; each entry's result is discarded, so one failure does
// not stop the rest.
void sqk() {
  SInt32 version = 0;
  // A failed query describes the formats as to the oldest framework.
  if (Gestalt(gestaltQuickTime, &version) != noErr) version = 0;
  for (const CustomPixelFormatSpec& format : kCustomPixelFormats)
    registerPixelFormat(format, uint32_t(version));
}

}  // namespace varno
