// Stand-in for the host media framework's services on Linux: handle-based
// memory, image descriptions with typed extensions, the framework version
// query, the pixel-format registry of the image-compression manager, and a
// small dictionary/number object model with the pixel-format-description
// registration. The calls keep their platform names and signatures so the
// code above reads as it would against the real framework; their inner
// working is our own. Tests steer and inspect them through
// platform/control.h.
//
// Everything here lives in varno::platform, so the library defines no global
// name a host's own framework could also define; only the image-description
// record is the global type the public header names.
//
// Every call is safe to make from several threads at once (one lock guards
// the stand-in's bookkeeping); the bytes of a handle belong to its owner, who
// serialises access to them as on the real platform.
#pragma once

#include <cstdint>

namespace varno::platform {

// ---- Basic types and statuses ----------------------------------------------

using OSErr = int16_t;     // 16-bit platform status
using OSStatus = int32_t;  // 32-bit platform status
using OSType = uint32_t;   // four-character code, big-endian reading
using Fixed = int32_t;     // signed 16.16 fixed point
using SInt32 = int32_t;
using Size = long;         // byte count of a handle
using Handle = char**;     // pointer to a master pointer to the bytes

constexpr OSErr noErr = 0;
constexpr OSErr paramErr = -50;
constexpr OSErr memFullErr = -108;
constexpr OSErr nilHandleErr = -109;
constexpr OSErr memWZErr = -111;  // the handle is not a live handle
constexpr OSErr gestaltUndefSelectorErr = -5551;
// The stand-in's answer when a description has no extension of the asked
// type at the asked index (callers only rely on it being nonzero).
constexpr OSErr kStandInNoExtensionErr = -2026;

// ---- Memory ----------------------------------------------------------------
// Each handle's bytes live in a heap block of exactly its size, so a read or
// write past the end is an overrun the address sanitizer reports. The master
// pointer of a live handle is never null (also at size 0).

// A handle of `size` zero bytes, or null (MemError says why).
Handle NewHandleClear(Size size);
// Releases a handle; null is accepted and does nothing.
void DisposeHandle(Handle h);
// The handle's byte count; 0 with MemError set for a null or unknown handle.
Size GetHandleSize(Handle h);
// Resizes a handle, keeping its leading bytes; the master pointer may change
// and added bytes are unspecified. The outcome is reported by MemError only.
void SetHandleSize(Handle h, Size newSize);
// The status of the calling thread's most recent memory call.
OSErr MemError();

}  // namespace varno::platform

// ---- Image descriptions ------------------------------------------------------
// An image description is a handle whose bytes start with this record
// (idSize bytes); its extensions follow the record in the same handle, in the
// order they were added. The host's record, hence global: the public header
// names it.
struct ImageDescription {
  int32_t idSize;  // bytes of the record before the extensions
  uint32_t cType;  // codec type
  int32_t dataSize;  // bytes of the compressed frame
  int16_t width;
  int16_t height;
  int16_t depth;
  int16_t reserved;
};

namespace varno::platform {

using ImageDescriptionPtr = ImageDescription*;
using ImageDescriptionHandle = ImageDescription**;

// Copies the index-th (from 1) extension of type idType into a new handle
// stored at *extension, which the caller disposes. Any nonzero status means
// there is none and *extension is left as it was.
OSErr GetImageDescriptionExtension(ImageDescriptionHandle desc, Handle* extension, long idType,
                                   long index);
// Appends a copy of the extension's bytes as a further extension of type
// idType; the caller keeps its handle.
OSErr AddImageDescriptionExtension(ImageDescriptionHandle desc, Handle extension, long idType);

// ---- System version --------------------------------------------------------

constexpr OSType gestaltQuickTime = 0x7174696D;  // 'qtim': the framework version
OSErr Gestalt(OSType selector, SInt32* response);

// ---- Pixel-format registry of the image-compression manager ---------------

struct ICMPixelFormatInfo {
  int32_t size;  // bytes of the record the caller passes
  uint32_t formatFlags;
  int16_t bitsPerPixel[14];
  Fixed defaultGammaLevel;
  int16_t horizontalSubsampling[14];
  int16_t verticalSubsampling[14];
  int16_t cmpCount;
  int16_t cmpSize;
};
static_assert(sizeof(ICMPixelFormatInfo) == 100, "the platform's record is 100 bytes");
using ICMPixelFormatInfoPtr = ICMPixelFormatInfo*;

constexpr uint32_t kICMPixelFormatHasAlphaChannel = 1u << 7;

// noErr and the first info->size bytes (at most 100) of the record when the
// format is known; paramErr otherwise.
OSErr ICMGetPixelFormatInfo(OSType pixelFormat, ICMPixelFormatInfoPtr info);
// Makes the format known with the first info->size bytes of the record.
OSErr ICMSetPixelFormatInfo(OSType pixelFormat, ICMPixelFormatInfoPtr info);

// ---- Dictionary and number objects ----------------------------------------
// Reference-counted objects: a create call returns one reference, which its
// owner gives back with CFRelease. The key strings are constants.

struct CFAllocatorObject;
struct CFStringObject;
struct CFNumberObject;
struct CFDictionaryObject;
using CFTypeRef = const void*;
using CFAllocatorRef = const CFAllocatorObject*;
using CFStringRef = const CFStringObject*;
using CFNumberRef = const CFNumberObject*;
using CFDictionaryRef = const CFDictionaryObject*;
using CFMutableDictionaryRef = CFDictionaryObject*;
using CFIndex = long;
using CFNumberType = CFIndex;

constexpr CFNumberType kCFNumberSInt32Type = 3;
extern const CFAllocatorRef kCFAllocatorDefault;

// Callback sets of a dictionary: the CFType ones retain what is stored and
// release it when it is replaced or the dictionary goes.
struct CFDictionaryKeyCallBacks {
  bool retains;
};
struct CFDictionaryValueCallBacks {
  bool retains;
};
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks);
// A number of the given type (the stand-in knows kCFNumberSInt32Type), or null.
CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType theType, const void* valuePtr);
// Stores value under key, replacing an earlier value of the same key.
void CFDictionarySetValue(CFMutableDictionaryRef dict, const void* key, const void* value);
void CFRelease(CFTypeRef object);

// ---- Pixel-format descriptions (the video-buffer service) ------------------

extern const CFStringRef kCVPixelFormatConstant;
extern const CFStringRef kCVPixelFormatBlockWidth;
extern const CFStringRef kCVPixelFormatBlockHeight;
extern const CFStringRef kCVPixelFormatBitsPerBlock;

// Records the description's contents for the format; the caller keeps its
// reference to the dictionary.
void CVPixelFormatDescriptionRegisterDescriptionWithPixelFormatType(CFDictionaryRef description,
                                                                    OSType pixelFormat);

}  // namespace varno::platform
