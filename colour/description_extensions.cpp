// The 'Zavi', 'colr'/'nclc' and 'fiel' image-description extensions and the
// pair list (sqL, sqo and GetImageDescriptionVideoStandard exported by
// description_extensions_exports.cpp).
#include "colour/description_extensions.h"

#include <array>
#include <cstring>

#include "decode/internal_calls.h"
#include "varno/decode.h"
#include "varno/image_description.h"

namespace varno {

// The host framework's calls.
using namespace platform;

namespace {

constexpr OSType kNclc = 0x6E636C63;  // 'nclc'
constexpr Size kNclcBytes = 10;       // tag, primaries, transfer function, matrix
constexpr Size kPairBytes = 8;        // key, value

// True when h is a handle with at least `bytes` bytes behind it.
bool holdsAtLeast(Handle h, Size bytes) {
  return h != nullptr && *h != nullptr && GetHandleSize(h) >= bytes;
}

bool hasRecord(ImageDescriptionHandle desc) { return desc != nullptr && *desc != nullptr; }

// A copy of the first extension of `type` that holds at least `bytes` bytes,
// owned by the caller; null when there is none. A shorter one is treated as
// absent, since its readers would run past its end.
Handle fetchExtension(ImageDescriptionHandle desc, OSType type, Size bytes) {
  Handle copy = nullptr;
  if (GetImageDescriptionExtension(desc, &copy, long(type), 1) != noErr) return nullptr;
  if (holdsAtLeast(copy, bytes)) return copy;
  DisposeHandle(copy);
  return nullptr;
}

uint16_t readBE16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
uint16_t readLE16(const unsigned char* p) { return uint16_t(p[1] << 8 | p[0]); }
uint32_t readLE32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t classifyNclc(const unsigned char* p) {
  uint16_t (*read16)(const unsigned char*) = nullptr;
  if (std::memcmp(p, "nclc", 4) == 0)
    read16 = readBE16;
  else if (std::memcmp(p, "clcn", 4) == 0)  // the tag stored as a little-endian word
    read16 = readLE16;
  else
    return VideoStandardUnspecified;
  const uint16_t primaries = read16(p + 4);
  const uint16_t matrix = read16(p + 8);
  if (matrix == 1) return VideoStandardBT709;
  if (matrix == 7) return VideoStandardSMPTE240M;
  return primaries == 6 ? VideoStandardNTSC : VideoStandardPAL;
}

struct NclcParameters {
  uint16_t primaries, transfer, matrix;
};

NclcParameters nclcFor(uint32_t videoStandard) {
  switch (videoStandard) {
    case VideoStandardBT709: return {1, 1, 1};
    case VideoStandardSMPTE240M: return {6, 7, 7};
    case VideoStandardPAL: return {5, 1, 6};
    case VideoStandardUnspecified: return {2, 2, 2};
    default: return {6, 1, 6};
  }
}

void writeNclc(unsigned char* p, uint32_t videoStandard) {
  const NclcParameters n = nclcFor(videoStandard);
  const uint16_t fields[3] = {n.primaries, n.transfer, n.matrix};
  p[0] = uint8_t(kNclc >> 24);
  p[1] = uint8_t(kNclc >> 16);
  p[2] = uint8_t(kNclc >> 8);
  p[3] = uint8_t(kNclc);
  for (int i = 0; i < 3; ++i) {
    p[4 + 2 * i] = uint8_t(fields[i] >> 8);
    p[5 + 2 * i] = uint8_t(fields[i]);
  }
}

// The entries of a pair list of `count` entries, or null when the list
// cannot hold them (null handle, negative count, too few bytes).
const unsigned char* pairEntries(int32_t count, Handle list) {
  if (list == nullptr || count < 0 || *list == nullptr) return nullptr;
  if (GetHandleSize(list) < kPairBytes * count) return nullptr;
  return reinterpret_cast<const unsigned char*>(*list);
}

uint32_t pairField(const unsigned char* entries, int32_t index, int field) {
  uint32_t v;
  std::memcpy(&v, entries + kPairBytes * index + 4 * field, sizeof v);
  return v;
}

int32_t findKey(const unsigned char* entries, int32_t count, uint32_t key) {
  for (int32_t i = count - 1; i >= 0; --i)
    if (pairField(entries, i, 0) == key) return i;
  return -1;
}

}  // namespace

int32_t readStreamFormat(ImageDescriptionHandle desc, uint32_t* streamFormat) {
  Handle copy = nullptr;
  const int32_t status = varno::sqL(desc, &copy);
  if (status == noErr) *streamFormat = varno::Co(readLE32(reinterpret_cast<const unsigned char*>(*copy)));
  DisposeHandle(copy);
  return status;
}

int32_t sqL(VarnoImageDescriptionHandle desc, VarnoHandle* extension) {
  Handle copy = nullptr;
  int32_t status = GetImageDescriptionExtension(desc, &copy, long(kStreamFormatExtension), 1);
  if (status == noErr && !holdsAtLeast(copy, 4)) {
    // No stream format to read: callers take a zero status as "4 bytes here".
    DisposeHandle(copy);
    copy = nullptr;
    status = paramErr;
  }
  *extension = copy;
  return status;
}

int32_t sqo(VarnoImageDescriptionHandle desc, VarnoHandle extension) {
  return AddImageDescriptionExtension(desc, extension, long(kStreamFormatExtension));
}

int32_t GetImageDescriptionVideoStandard(VarnoImageDescriptionHandle desc) {
  if (!hasRecord(desc)) return VideoStandardUnspecified;
  Handle copy = fetchExtension(desc, kColourExtension, kNclcBytes);
  if (copy == nullptr) return VideoStandardUnspecified;
  const int32_t result = classifyNclc(reinterpret_cast<const unsigned char*>(*copy));
  DisposeHandle(copy);
  return result;
}

}  // namespace varno

using namespace varno;

extern "C" VARNO_API int32_t SetImageDescriptionVideoStandard(VarnoImageDescriptionHandle desc,
                                                              uint32_t videoStandard) {
  if (!hasRecord(desc)) return paramErr;
  // The first 'colr' keeps its further bytes; a short one is grown so the
  // parameters never go past its end.
  Handle h = nullptr;
  if (GetImageDescriptionExtension(desc, &h, long(kColourExtension), 1) != noErr) h = nullptr;
  if (h != nullptr && *h != nullptr) {
    if (GetHandleSize(h) < kNclcBytes) {
      SetHandleSize(h, kNclcBytes);
      if (const OSErr err = MemError(); err != noErr) {
        DisposeHandle(h);
        return err;
      }
    }
  } else {
    DisposeHandle(h);
    h = NewHandleClear(kNclcBytes);
    if (h == nullptr) {
      const OSErr err = MemError();
      return err != noErr ? err : memFullErr;
    }
  }
  writeNclc(reinterpret_cast<unsigned char*>(*h), videoStandard);
  const OSErr status = AddImageDescriptionExtension(desc, h, long(kColourExtension));
  DisposeHandle(h);
  return status;
}

extern "C" VARNO_API int32_t GetImageDescriptionScan(VarnoImageDescriptionHandle desc) {
  if (!hasRecord(desc)) return ScanModeUnknown;
  Handle copy = fetchExtension(desc, kFieldExtension, 1);
  if (copy == nullptr) return ScanModeUnknown;
  const int32_t result = (*copy)[0] == 1 ? ScanModeProgressive : ScanModeInterlaced;
  DisposeHandle(copy);
  return result;
}

extern "C" VARNO_API int32_t sqd(int32_t count, VarnoHandle list, uint32_t key) {
  const unsigned char* entries = pairEntries(count, list);
  return entries != nullptr ? findKey(entries, count, key) : -1;
}

extern "C" VARNO_API int32_t sqH(int32_t* count, VarnoHandle list, uint32_t key, uint32_t value) {
  if (list == nullptr) return nilHandleErr;
  if (count == nullptr || *count < 0 || *count == INT32_MAX) return paramErr;
  const int32_t n = *count;
  SetHandleSize(list, kPairBytes * (Size(n) + 1));
  if (const OSErr err = MemError(); err != noErr) return err;
  const uint32_t entry[2] = {key, value};
  std::memcpy(*list + kPairBytes * n, entry, sizeof entry);
  *count = n + 1;
  return noErr;
}

extern "C" VARNO_API int32_t sqg(int32_t count, VarnoHandle list, uint32_t key, uint32_t* value) {
  const unsigned char* entries = pairEntries(count, list);
  if (entries == nullptr || value == nullptr) return -1;
  if (const int32_t i = findKey(entries, count, key); i >= 0) {
    *value = pairField(entries, i, 1);
    return i;
  }
  // Entries written in the other byte order.
  if (const int32_t i = findKey(entries, count, __builtin_bswap32(key)); i >= 0) {
    *value = __builtin_bswap32(pairField(entries, i, 1));
    return i;
  }
  return -1;
}

extern "C" VARNO_API int32_t sqc(int32_t count, VarnoHandle list, uint32_t key, uint32_t value) {
  const unsigned char* entries = pairEntries(count, list);
  if (entries == nullptr) return -1;
  const int32_t i = findKey(entries, count, key);
  if (i >= 0) std::memcpy(*list + kPairBytes * i + 4, &value, sizeof value);
  return i;
}
