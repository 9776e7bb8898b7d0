// Image descriptions with extensions, the version query and the pixel-format
// registry of the image-compression manager.
#include <algorithm>
#include <cstring>

#include "platform/state.h"

namespace platform::detail {
namespace {

// An extension follows the record as an 8-byte header (its total size, then
// its type, host order) and its bytes.
constexpr Size kExtensionHeader = 8;

struct ExtensionView {
  OSType type;
  const char* bytes;
  Size size;
};

// The description's extensions in order; a malformed tail ends the walk.
template <typename Visit>
void forEachExtension(const HandleBlock* desc, Visit visit) {
  int32_t idSize = 0;
  std::memcpy(&idSize, desc->data, sizeof idSize);
  Size at = idSize;
  while (at + kExtensionHeader <= desc->size) {
    int32_t total = 0;
    OSType type = 0;
    std::memcpy(&total, desc->data + at, sizeof total);
    std::memcpy(&type, desc->data + at + 4, sizeof type);
    if (total < kExtensionHeader || at + total > desc->size) return;
    if (!visit(ExtensionView{type, desc->data + at + kExtensionHeader, total - kExtensionHeader}))
      return;
    at += total;
  }
}

// The live handle of a well-formed description, or null.
HandleBlock* liveDescription(State& s, ImageDescriptionHandle desc) {
  HandleBlock* block = liveHandle(s, reinterpret_cast<Handle>(desc));
  if (block == nullptr) return nullptr;
  if (block->size < Size(sizeof(ImageDescription))) return nullptr;
  int32_t idSize = 0;
  std::memcpy(&idSize, block->data, sizeof idSize);
  if (idSize < int32_t(sizeof(ImageDescription)) || idSize > block->size) return nullptr;
  return block;
}

}  // namespace
}  // namespace platform::detail

using namespace platform::detail;
using platform::Call;

OSErr GetImageDescriptionExtension(ImageDescriptionHandle desc, Handle* extension, long idType,
                                   long index) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const size_t entry = logCall(s, Call::GetImageDescriptionExtension, uint32_t(idType));
  int32_t status = 0;
  if (injectedFailure(s, Call::GetImageDescriptionExtension, status))
    return OSErr(finish(s, entry, status));
  if (desc == nullptr || *desc == nullptr || extension == nullptr || index < 1)
    return OSErr(finish(s, entry, paramErr));
  const HandleBlock* block = liveDescription(s, desc);
  if (block == nullptr) {
    ++s.misuse;
    return OSErr(finish(s, entry, paramErr));
  }
  const ExtensionView* found = nullptr;
  ExtensionView match{};
  long seen = 0;
  forEachExtension(block, [&](const ExtensionView& e) {
    if (e.type != OSType(idType) || ++seen < index) return true;
    match = e;
    found = &match;
    return false;
  });
  if (found == nullptr) return OSErr(finish(s, entry, kStandInNoExtensionErr));
  HandleBlock* copy = allocateHandle(s, found->size, false);
  if (copy == nullptr) return OSErr(finish(s, entry, memFullErr));
  if (found->size > 0) std::memcpy(copy->data, found->bytes, size_t(found->size));
  *extension = &copy->data;
  return OSErr(finish(s, entry, noErr));
}

OSErr AddImageDescriptionExtension(ImageDescriptionHandle desc, Handle extension, long idType) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const size_t entry = logCall(s, Call::AddImageDescriptionExtension, uint32_t(idType));
  int32_t status = 0;
  if (injectedFailure(s, Call::AddImageDescriptionExtension, status))
    return OSErr(finish(s, entry, status));
  if (desc == nullptr || *desc == nullptr || extension == nullptr || *extension == nullptr)
    return OSErr(finish(s, entry, paramErr));
  HandleBlock* block = liveDescription(s, desc);
  const HandleBlock* ext = liveHandle(s, extension);
  if (block == nullptr || ext == nullptr || ext == block) {
    ++s.misuse;
    return OSErr(finish(s, entry, paramErr));
  }
  const Size at = block->size;
  const Size total = kExtensionHeader + ext->size;
  if (total > INT32_MAX || !resizeHandle(block, at + total))
    return OSErr(finish(s, entry, memFullErr));
  const int32_t total32 = int32_t(total);
  const OSType type = OSType(idType);
  std::memcpy(block->data + at, &total32, sizeof total32);
  std::memcpy(block->data + at + 4, &type, sizeof type);
  if (ext->size > 0) std::memcpy(block->data + at + kExtensionHeader, ext->data, size_t(ext->size));
  return OSErr(finish(s, entry, noErr));
}

OSErr Gestalt(OSType selector, SInt32* response) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const size_t entry = logCall(s, Call::Gestalt, selector);
  int32_t status = 0;
  if (injectedFailure(s, Call::Gestalt, status)) return OSErr(finish(s, entry, status));
  if (response == nullptr) return OSErr(finish(s, entry, paramErr));
  if (selector != gestaltQuickTime) return OSErr(finish(s, entry, gestaltUndefSelectorErr));
  *response = SInt32(s.frameworkVersion);
  return OSErr(finish(s, entry, noErr));
}

OSErr ICMGetPixelFormatInfo(OSType pixelFormat, ICMPixelFormatInfoPtr info) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const size_t entry = logCall(s, Call::ICMGetPixelFormatInfo, pixelFormat);
  int32_t status = 0;
  if (injectedFailure(s, Call::ICMGetPixelFormatInfo, status))
    return OSErr(finish(s, entry, status));
  if (info == nullptr) return OSErr(finish(s, entry, paramErr));
  auto it = s.pixelFormats.find(pixelFormat);
  if (it == s.pixelFormats.end()) return OSErr(finish(s, entry, paramErr));
  const size_t bytes = size_t(std::clamp<int32_t>(info->size, 0, sizeof(ICMPixelFormatInfo)));
  std::memcpy(info, &it->second, bytes);
  return OSErr(finish(s, entry, noErr));
}

OSErr ICMSetPixelFormatInfo(OSType pixelFormat, ICMPixelFormatInfoPtr info) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const size_t entry = logCall(s, Call::ICMSetPixelFormatInfo, pixelFormat);
  int32_t status = 0;
  if (injectedFailure(s, Call::ICMSetPixelFormatInfo, status))
    return OSErr(finish(s, entry, status));
  if (info == nullptr || info->size < int32_t(sizeof info->size))
    return OSErr(finish(s, entry, paramErr));
  ICMPixelFormatInfo stored{};
  std::memcpy(&stored, info, size_t(std::min<int32_t>(info->size, sizeof stored)));
  s.pixelFormats[pixelFormat] = stored;
  s.pixelFormatsSet.push_back(pixelFormat);
  return OSErr(finish(s, entry, noErr));
}

namespace platform {

ImageDescriptionHandle newImageDescription(OSType cType, int16_t width, int16_t height,
                                           int16_t depth) {
  State& s = state();
  std::lock_guard lock(s.mutex);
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
  if (const HandleBlock* block = liveDescription(s, desc))
    forEachExtension(block, [&](const ExtensionView& e) {
      out.push_back({e.type, std::vector<uint8_t>(e.bytes, e.bytes + e.size)});
      return true;
    });
  return out;
}

}  // namespace platform
