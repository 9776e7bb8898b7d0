// Image descriptions with extensions, the version query and the pixel-format
// registry of the image-compression manager.
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/state.h"

namespace varno::platform {

namespace detail {
namespace {

// An extension follows the record as an 8-byte header (its total size, then
// its type, host order) and its bytes.
constexpr Size kExtensionHeader = 8;

// Points into the description handle, so a view is valid only until the handle is resized or
// freed.
struct ExtensionView {
  OSType type;
  const char* bytes;
  Size size;
};

// The description's extensions in order; a malformed tail ends the walk.
template <typename Visit>
void forEachExtension(const HandleBlock* desc, Visit visit) {
  // Extensions start right after the record, at the offset stored in its first four bytes;
  // liveDescription has checked that offset lies within the handle.
  int32_t idSize = 0;
  std::memcpy(&idSize, desc->data, sizeof idSize);
  Size at = idSize;
  // A size 100 handle with idSize 86 and one extension of total 14 holds 6 bytes at 94, and the
  // walk stops at 100.
  while (at + kExtensionHeader <= desc->size) {
    int32_t total = 0;
    OSType type = 0;
    std::memcpy(&total, desc->data + at, sizeof total);
    std::memcpy(&type, desc->data + at + 4, sizeof type);
    // A total below the header size would not move the walk forward, and one past the end would
    // read outside the handle; both end the walk.
    if (total < kExtensionHeader || at + total > desc->size) return;
    // The visitor returns false to stop early.
    if (!visit(ExtensionView{type, desc->data + at + kExtensionHeader, total - kExtensionHeader}))
      return;
    at += total;
  }
}

// The live handle of a well-formed description, or null.
HandleBlock* liveDescription(State& s, ImageDescriptionHandle desc) {
  HandleBlock* block = liveHandle(s, reinterpret_cast<Handle>(desc));
  if (block == nullptr) return nullptr;
  // The handle must hold a whole record, and its stored size must lie between the record's size
  // and the handle's.
  if (block->size < Size(sizeof(ImageDescription))) return nullptr;
  int32_t idSize = 0;
  std::memcpy(&idSize, block->data, sizeof idSize);
  if (idSize < int32_t(sizeof(ImageDescription)) || idSize > block->size) return nullptr;
  return block;
}

}  // namespace
}  // namespace detail

using namespace detail;

OSErr GetImageDescriptionExtension(ImageDescriptionHandle desc, Handle* extension, long idType,
                                   long index) {
  CallScope call(Call::GetImageDescriptionExtension, uint32_t(idType));
  if (call.failed()) return OSErr(call.finish(call.injected()));
  // Indexes count from 1; a null argument is a plain paramErr, while a description that is not
  // live or well formed is also reported as misuse.
  if (desc == nullptr || *desc == nullptr || extension == nullptr || index < 1)
    return OSErr(call.finish(paramErr));
  const HandleBlock* block = liveDescription(call.s, desc);
  if (block == nullptr) return OSErr(call.misuse(paramErr));
  std::optional<ExtensionView> found;
  long seen = 0;
  forEachExtension(block, [&](const ExtensionView& e) {
    // Only extensions of the asked type are counted, so index 2 finds the second one of that type.
    if (e.type != OSType(idType) || ++seen < index) return true;
    found = e;
    return false;
  });
  if (!found) return OSErr(call.finish(kStandInNoExtensionErr));
  // The copy is a new handle the caller owns, returned through its data field as every handle here
  // is.
  HandleBlock* copy = allocateHandle(call.s, found->size, false);
  if (copy == nullptr) return OSErr(call.finish(memFullErr));
  if (found->size > 0) std::memcpy(copy->data, found->bytes, size_t(found->size));
  *extension = &copy->data;
  return OSErr(call.finish(noErr));
}

OSErr AddImageDescriptionExtension(ImageDescriptionHandle desc, Handle extension, long idType) {
  CallScope call(Call::AddImageDescriptionExtension, uint32_t(idType));
  if (call.failed()) return OSErr(call.finish(call.injected()));
  if (desc == nullptr || *desc == nullptr || extension == nullptr || *extension == nullptr)
    return OSErr(call.finish(paramErr));
  HandleBlock* block = liveDescription(call.s, desc);
  const HandleBlock* ext = liveHandle(call.s, extension);
  // Appending a handle to itself is refused, since resizing frees the old bytes before they are
  // copied.
  if (block == nullptr || ext == nullptr || ext == block) return OSErr(call.misuse(paramErr));
  // New extensions go at the end, so lookups by index find them in the order they were added.
  const Size at = block->size;
  const Size total = kExtensionHeader + ext->size;
  // The header stores the total in 32 bits, so a larger total is refused as memFullErr.
  if (total > INT32_MAX || !resizeHandle(block, at + total)) return OSErr(call.finish(memFullErr));
  const int32_t total32 = int32_t(total);
  const OSType type = OSType(idType);
  // The header is written in host order, matching what forEachExtension reads.
  std::memcpy(block->data + at, &total32, sizeof total32);
  std::memcpy(block->data + at + 4, &type, sizeof type);
  if (ext->size > 0) std::memcpy(block->data + at + kExtensionHeader, ext->data, size_t(ext->size));
  return OSErr(call.finish(noErr));
}

OSErr Gestalt(OSType selector, SInt32* response) {
  CallScope call(Call::Gestalt, selector);
  if (call.failed()) return OSErr(call.finish(call.injected()));
  if (response == nullptr) return OSErr(call.finish(paramErr));
  // Only gestaltQuickTime is answered, with the version held in the state.
  if (selector != gestaltQuickTime) return OSErr(call.finish(gestaltUndefSelectorErr));
  *response = SInt32(call.s.frameworkVersion);
  return OSErr(call.finish(noErr));
}

// The stand-in keeps whole records; a caller's record may be shorter.
static size_t recordBytes(const ICMPixelFormatInfo* info) {
  // Clamps the caller's size field: a negative size copies nothing, a larger one copies one whole
  // record.
  return size_t(std::clamp<int32_t>(info->size, 0, sizeof(ICMPixelFormatInfo)));
}

OSErr ICMGetPixelFormatInfo(OSType pixelFormat, ICMPixelFormatInfoPtr info) {
  CallScope call(Call::ICMGetPixelFormatInfo, pixelFormat);
  if (call.failed()) return OSErr(call.finish(call.injected()));
  auto it = call.s.pixelFormats.find(pixelFormat);
  // The null check comes before recordBytes reads info->size.
  if (info == nullptr || it == call.s.pixelFormats.end()) return OSErr(call.finish(paramErr));
  std::memcpy(info, &it->second, recordBytes(info));
  return OSErr(call.finish(noErr));
}

OSErr ICMSetPixelFormatInfo(OSType pixelFormat, ICMPixelFormatInfoPtr info) {
  CallScope call(Call::ICMSetPixelFormatInfo, pixelFormat);
  if (call.failed()) return OSErr(call.finish(call.injected()));
  // A record must at least hold its own size field.
  if (info == nullptr || info->size < int32_t(sizeof info->size)) return OSErr(call.finish(paramErr));
  // Fields beyond a short record's size are stored as zeros.
  ICMPixelFormatInfo stored{};
  std::memcpy(&stored, info, recordBytes(info));
  call.s.pixelFormats[pixelFormat] = stored;
  // Every call is logged, repeats included, while the map keeps only the last record.
  call.s.pixelFormatsSet.push_back(pixelFormat);
  return OSErr(call.finish(noErr));
}


ImageDescriptionHandle newImageDescription(OSType cType, int16_t width, int16_t height,
                                           int16_t depth) {
  // These helpers take the state lock themselves instead of going through a call scope.
  State& s = state();
  std::lock_guard lock(s.mutex);
  // A cleared record-sized handle, with idSize equal to the record, carries no extensions.
  HandleBlock* block = allocateHandle(s, sizeof(ImageDescription), true);
  if (block == nullptr) return nullptr;
  ImageDescription record{};
  record.idSize = sizeof record;
  record.cType = cType;
  record.width = width;
  record.height = height;
  record.depth = depth;
  std::memcpy(block->data, &record, sizeof record);
  return reinterpret_cast<ImageDescriptionHandle>(&block->data);
}

std::vector<Extension> extensions(ImageDescriptionHandle desc) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<Extension> out;
  // A handle that is not live or not well formed yields an empty list.
  if (const HandleBlock* block = liveDescription(s, desc))
    forEachExtension(block, [&](const ExtensionView& e) {
      out.push_back({e.type, std::vector<uint8_t>(e.bytes, e.bytes + e.size)});
      return true;
    });
  return out;
}

}  // namespace varno::platform
