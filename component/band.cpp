// The band cycle of every component: BeginBand gathers a frame and fixes its
// decode, DrawBand decodes it (also on worker threads), EndBand releases it;
// Initialize and GetMPWorkFunction tell the base image decompressor how.
#include "component/band.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "colour/description_extensions.h"
#include "colour/pixel_catalogue.h"
#include "component/handlers.h"
#include "decode/sizes.h"
#include "varno/decode.h"
#include "varno/image_description.h"
#include "varno/pixel_formats.h"

namespace varno::component {
namespace {

constexpr OSType kV210Upper = VARNO_FOURCC('V', '2', '1', '0');

// Destinations BeginBand accepts for RGB frames; the Y'CbCr kinds take all
// but the first two.
constexpr OSType kRGBFrameDestinations[] = {
    kVarnoPixel16,   kVarnoPixelb48r,  kVarnoPixel32,   kVarnoPixelVRGB, kVarnoPixelb64a,
    kVarnoPixelL64A, kVarnoPixelA46L,  kVarnoPixelF10k, kVarnoPixelS10k, kVarnoPixelF210,
    kVarnoPixelS210, kVarnoPixel2vuy,  kVarnoPixelyuvs, kVarnoPixelUYVY, kVarnoPixelv210,
    kVarnoPixelv216, kVarnoPixelY216,  kVarnoPixelv410, kVarnoPixelv408, kVarnoPixelVUYA,
    kVarnoPixelr408, kVarnoPixelr4fl,  kVarnoPixelV416, kV210Upper,      VARNO_FOURCC('u', 'y', 'v', 'y'),
    VARNO_FOURCC('2', '2', '4', 'V')};

template <size_t N>
bool contains(const OSType (&list)[N], OSType code) {
  return std::find(std::begin(list), std::end(list), code) != std::end(list);
}

// The kind of a canonical stream code the component decodes.
const Kind* componentKind(const ComponentDescriptor& d, uint32_t code, Scan* scan) {
  const int sf = streamFormatIndex(code);
  if (sf < 0) return nullptr;
  const auto k = std::find(d.kinds.begin(), d.kinds.end(), Kind(sf / 2));
  if (k == d.kinds.end()) return nullptr;
  *scan = Scan(sf % 2);
  return &*k;
}

bool pairAccepted(Kind k, OSType dest) {
  const KindInfo& ki = kindInfo(k);
  if (ki.family == Family::YCbCr8w422) return dest == kVarnoPixelyuvu;
  if (ki.model == Model::RGB) return contains(kRGBFrameDestinations, dest);
  return dest != kVarnoPixel16 && dest != kVarnoPixelb48r && contains(kRGBFrameDestinations, dest);
}

FrameDecompressRecord* frameOf(ImageSubCodecDecompressRecord* drp) {
  return static_cast<FrameDecompressRecord*>(drp->userDecompressRecord);
}

// The frame's bytes: the gathered copy, else the host's.
const char* frameData(const FrameDecompressRecord* f, const ImageSubCodecDecompressRecord* drp) {
  return f->frameCopy != nullptr ? f->frameCopy : drp->codecData;
}

char* align16(char* p) {
  return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t(15));
}

// The record's own line buffer: its inline area from a 16-aligned start.
char* inlineLineBuffer(FrameDecompressRecord* f) { return align16(reinterpret_cast<char*>(f + 1)); }

// Gathers the frame through the data-loading procedure into a copy of
// exactly dataSize bytes. A chunk is copied only once the procedure said its
// bytes are there (a -39 on the last chunk counts as that).
ComponentResult gatherFrame(ImageSubCodecDecompressRecord* drp, FrameDecompressRecord* f, int32_t dataSize,
                            int32_t bufferSize) {
  f->frameCopy = static_cast<char*>(platform::malloc(size_t(dataSize)));
  if (f->frameCopy == nullptr) return memFullErr;
  const platform::ICMDataProcRecord& proc = drp->dataProcRecord;
  OSErr status = proc.dataProc(nullptr, 0, proc.dataRefCon);
  Ptr read = drp->codecData;
  char* write = f->frameCopy;
  int32_t remaining = dataSize, chunk = bufferSize;
  while (remaining > 0 && status == noErr) {
    if (remaining < chunk) {
      chunk = remaining;
      remaining = 0;
    } else {
      remaining -= chunk;
    }
    status = proc.dataProc(&read, chunk, proc.dataRefCon);
    if (remaining == 0 && status == platform::eofErr) status = noErr;
    if (status != noErr) break;
    platform::BlockMove(read, write, chunk);
    read += chunk;
    write += chunk;
  }
  return status;
}

// Chooses the frame's line buffer. The need from the destination's pixel
// size picks the inline area or a slot; a progressive frame also needs room
// for its own kind's line buffer, so a short inline area gives way to a
// slot, and a slot too small for it refuses the frame.
ComponentResult claimLineBuffer(const ComponentDescriptor& d, CodecInstance* s, FrameDecompressRecord* f,
                                int16_t pixelSize, Kind kind, Scan scan) {
  const uint32_t need = uint32_t(int32_t(pixelSize >> 3) * (f->width + 4));
  const uint32_t own = scan == Scan::Progressive ? lineBufferBytes(kind, uint32_t(f->width)) : 0;
  if (need <= d.inlineLineBufferBytes && own <= d.inlineAreaBytes) {
    f->lineBuffer = inlineLineBuffer(f);
    f->poolSlot = -1;
    return noErr;
  }
  const uint32_t slotSize = s->poolSlotSize;
  if ((need > d.inlineLineBufferBytes && need > slotSize) || own > slotSize) return codecConditionErr;
  uint32_t mask = s->poolInUseMask.load(std::memory_order_relaxed);
  int slot;
  do {
    if (mask == ~uint32_t(0)) return -8977;
    slot = std::countr_one(mask);
  } while (!s->poolInUseMask.compare_exchange_weak(mask, mask | (uint32_t(1) << slot),
                                                  std::memory_order_acq_rel));
  f->poolSlot = slot;
  f->lineBuffer = s->poolSlots[size_t(slot)];  // slots start 16-aligned
  return noErr;
}

// Whether the record holds the pool slot it names, as only a claim leaves
// it: the slot's bit set and the slot's buffer named. The host's bytes in a
// record, a zero-filled one's slot 0 among them, are no claim.
bool holdsPoolSlot(const CodecInstance* s, const FrameDecompressRecord* f) {
  const int32_t slot = f->poolSlot;
  return s != nullptr && slot >= 0 && slot < kPoolSlotCount &&
         (s->poolInUseMask.load(std::memory_order_acquire) >> slot & 1) != 0 &&
         f->lineBuffer != nullptr && f->lineBuffer == s->poolSlots[size_t(slot)];
}

// Whether the record holds the line buffer it names: its own inline area or
// a pool slot.
bool holdsLineBuffer(const CodecInstance* s, FrameDecompressRecord* f) {
  return (f->poolSlot == -1 && f->lineBuffer == inlineLineBuffer(f)) || holdsPoolSlot(s, f);
}

// Gives back the slot the record holds, and leaves it naming no line buffer.
void releaseLineBuffer(CodecInstance* s, FrameDecompressRecord* f) {
  if (holdsPoolSlot(s, f)) s->poolInUseMask.fetch_and(~(uint32_t(1) << f->poolSlot), std::memory_order_acq_rel);
  f->poolSlot = -1;
  f->lineBuffer = nullptr;
}

}  // namespace

ComponentResult componentInitialize(CodecInstance* s, ImageSubCodecDecompressCapabilities* cap,
                                    int32_t recordBytes) {
  if (s == nullptr || cap == nullptr) return paramErr;
  if (cap->recordSize == 0) cap->recordSize = 32;
  cap->decompressRecordSize = recordBytes;
  cap->canAsync = 1;
  if (s->quickTimeVersion > 0x06FFFFFFu) cap->subCodecIsMultiBufferAware = 1;
  return noErr;
}

ComponentResult componentBeginBand(const ComponentDescriptor& d, CodecInstance* s, CodecDecompressParams* p,
                                   ImageSubCodecDecompressRecord* drp) {
  if (drp == nullptr || drp->userDecompressRecord == nullptr) return paramErr;
  FrameDecompressRecord* f = frameOf(drp);
  const bool arguments =
      s != nullptr && p != nullptr && p->imageDescription != nullptr && *p->imageDescription != nullptr;
  // A record still holding its line buffer carries a frame an accepted first
  // band prepared, so its copy is ours (gathered again below); any other
  // record holds the host's bytes or what a refusal left, naming nothing.
  const bool carried = holdsLineBuffer(s, f);
  if (carried) platform::free(f->frameCopy);
  f->frameCopy = nullptr;
  // A later band keeps the line buffer its frame's first band claimed. A
  // refused frame holds none, so the EndBand after it releases nothing.
  const bool laterBand = arguments && (p->conditionFlags & platform::codecConditionFirstBand) == 0;
  if (!(laterBand && carried)) releaseLineBuffer(s, f);
  if (!arguments) return paramErr;
  drp->frameType = 1;
  auto refuse = [s, f](ComponentResult status) {
    platform::free(f->frameCopy);
    f->frameCopy = nullptr;
    releaseLineBuffer(s, f);
    return status;
  };

  const ImageDescription& desc = **p->imageDescription;
  const int32_t dataSize = desc.dataSize;
  const bool loading = drp->dataProcRecord.dataProc != nullptr;
  // A procedure asked for no bytes would never finish; without one, the
  // frame must be there to be read.
  if (loading && (dataSize < 0 || (p->bufferSize <= 0 && dataSize > 0))) return refuse(paramErr);
  if (!loading && drp->codecData == nullptr) return refuse(paramErr);
  f->frameBytes = std::max(dataSize, 0);
  if (loading) {
    if (const ComponentResult status = gatherFrame(drp, f, dataSize, p->bufferSize); status != noErr)
      return refuse(status);
  }
  if (laterBand) return noErr;

  f->destFormat =
      canonicalDestination(0, p->dstPixMap.pixelFormat, nullptr, uint32_t(s->pixelFormatVariant));
  f->height = desc.height;
  f->width = desc.width;

  Handle extension = nullptr;
  ComponentResult status = varno::sqL(p->imageDescription, &extension);
  if (status == noErr) DisposeHandle(extension);
  const auto* frame = reinterpret_cast<const uint8_t*>(frameData(f, drp));
  // Nothing is read past the frame's own bytes.
  uint32_t code = 0;
  if (f->frameBytes < 20) {
    status = -19;
  } else {
    if (!frameSignatureMatches(d.decodeEntry, frame, status == noErr)) status = -19;
    code = frameStreamFormat(frame);
  }
  f->wordOffset = 0;
  f->bitOffset = 0;

  Scan scan = Scan::Progressive;
  const Kind* kind = status == noErr ? componentKind(d, code, &scan) : nullptr;
  if (status == noErr && (kind == nullptr || !pairAccepted(*kind, f->destFormat))) status = codecConditionErr;
  if (status == noErr) status = claimLineBuffer(d, s, f, p->dstPixMap.pixelSize, *kind, scan);
  if (status != noErr) return refuse(status);
  // A destination with an alpha slot keeps a stream's alpha.
  const int dest = destIndex(f->destFormat);
  if (kindInfo(*kind).alpha && dest >= 0 && kDests[size_t(dest)].alphaSlot) p->dstPixMap.cmpCount = 4;
  return noErr;
}

ComponentResult componentDrawBand(const ComponentDescriptor& d, CodecInstance* s,
                                  ImageSubCodecDecompressRecord* drp) {
  if (s == nullptr || drp == nullptr || drp->codecData == nullptr || drp->baseAddr == nullptr ||
      drp->userDecompressRecord == nullptr)
    return codecConditionErr;
  const FrameDecompressRecord* f = frameOf(drp);
  if (f->lineBuffer == nullptr) return codecConditionErr;
  const void* frame = frameData(f, drp);
  uint32_t flags = 0;
  if (s->hasMMX != 0 && s->vectorAllowed != 0) flags = s->hasSSE != 0 ? DecodeFlagVector | DecodeFlagSSE : DecodeFlagVector;
  if (s->extraDecodeFlag != 0) flags |= 4;
  if (f->destFormat == kVarnoPixelv210 || f->destFormat == kV210Upper) {
    // A row shorter than the layout's stored row: refused before any write.
    if (storedRowBytes(kDests[size_t(destIndex(kVarnoPixelv210))], f->width) > drp->rowBytes) return -2034;
  }
  int32_t wordOffset = f->wordOffset;
  uint32_t bitOffset = uint32_t(f->bitOffset);
  const EntryCall call{f->destFormat, f->width, f->height, drp->rowBytes, drp->baseAddr,
                       s->videoStandard.load(std::memory_order_relaxed), &wordOffset, &bitOffset, frame,
                       size_t(f->frameBytes), flags, f->lineBuffer};
  return runEntry(d.decodeEntry, call) == 0 ? noErr : codecConditionErr;
}

ComponentResult componentEndBand(CodecInstance* s, ImageSubCodecDecompressRecord* drp) {
  if (s == nullptr || drp == nullptr || drp->userDecompressRecord == nullptr) return paramErr;
  FrameDecompressRecord* f = frameOf(drp);
  if (f->frameCopy != nullptr) {
    platform::free(f->frameCopy);
    f->frameCopy = nullptr;
  }
  releaseLineBuffer(s, f);
  return noErr;
}

ComponentResult componentGetMPWorkFunction(CodecInstance* s, ComponentMPWorkFunctionUPP* workFunction,
                                           void** refCon, platform::ImageCodecMPDrawBandProcPtr drawBand) {
  if (s == nullptr) return paramErr;
  if (s->mpDrawBandProc == nullptr) s->mpDrawBandProc = drawBand;
  return platform::ImageCodecGetBaseMPWorkFunction(s->delegate, workFunction, refCon, s->mpDrawBandProc, s);
}

}  // namespace varno::component
