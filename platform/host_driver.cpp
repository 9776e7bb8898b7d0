// The stand-in's host application: see host_driver.h.
#include "platform/host_driver.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "decode/formats.h"
#include "platform/component_control.h"

namespace varno::platform {

ImageDescriptionHandle describeStream(uint32_t streamFormat, int16_t width, int16_t height) {
  ImageDescriptionHandle desc = newImageDescription(0, width, height);
  // Bytes are taken least significant first, so the extension holds the code little-endian on any
  // host: 0x11223344 is stored as 44 33 22 11.
  const uint8_t bytes[4] = {uint8_t(streamFormat), uint8_t(streamFormat >> 8), uint8_t(streamFormat >> 16),
                            uint8_t(streamFormat >> 24)};
  Handle ext = newHandleWithBytes(bytes, 4);
  // Added as an application adds it, not through the library's sqo, which
  // colour/ defines above the stand-in.
  AddImageDescriptionExtension(desc, ext, long(kStreamFormatExtension));
  // AddImageDescriptionExtension copies the bytes into the description, so the temporary handle
  // can go at once.
  DisposeHandle(ext);
  return desc;
}

// Reads host-order 4-byte codes up to the first 0 or the end of the handle; a trailing partial
// word is ignored, so 10 bytes yield at most two codes.
std::vector<uint32_t> listIn(Handle h) {
  std::vector<uint32_t> out;
  const std::vector<uint8_t> bytes = handleBytes(h);
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + i, 4);
    if (v == 0) break;
    out.push_back(v);
  }
  return out;
}

// ---- FrameLoader ------------------------------------------------------------

FrameLoader::FrameLoader(std::vector<uint8_t> frame, bool movePointer)
    : frame_(std::move(frame)), move_(movePointer) {}

// Index k counts every call to proc, announcements with a null address included.
void FrameLoader::failAt(int k, OSErr status) {
  failAt_ = k;
  failStatus_ = status;
}

// The loader's own address travels as refCon, so it must not move while a codec can still call
// proc; decode reserves loaders_ for this.
ICMDataProcRecord FrameLoader::record() { return {&FrameLoader::proc, reinterpret_cast<long>(this)}; }

OSErr FrameLoader::proc(Ptr* dataP, long bytesNeeded, long refCon) {
  auto* self = reinterpret_cast<FrameLoader*>(refCon);
  // The call index is taken before logging, so the first call is 0.
  const int k = int(self->log_.size());
  self->log_.push_back({dataP == nullptr, bytesNeeded});
  // A call with a null address or a non-positive count is only logged; served_ does not move.
  if (dataP != nullptr && bytesNeeded > 0) {
    // What the frame still holds; a request past its end gets zeros.
    const size_t start = std::min(self->served_, self->frame_.size());
    const size_t n = std::min(size_t(bytesNeeded), self->frame_.size() - start);
    // Without moving, *dataP is left as the codec set it and only the served count advances.
    if (self->move_) {
      // Each chunk is a separate buffer kept in staging_; moving the inner vectors when staging_
      // grows keeps their data addresses, so earlier chunks stay valid for the loader's lifetime.
      auto& chunk = self->staging_.emplace_back(size_t(bytesNeeded), uint8_t(0));
      // An empty frame has no bytes to copy, and no address to copy from.
      if (n > 0) std::memcpy(chunk.data(), self->frame_.data() + start, n);
      *dataP = reinterpret_cast<Ptr>(chunk.data());
    }
    // Advances by the amount asked for, not the n copied, so zero padding past the end is also
    // counted as served.
    self->served_ += size_t(bytesNeeded);
  }
  // The chosen status is answered after the call's bytes were served.
  return k == self->failAt_ ? self->failStatus_ : noErr;
}

// ---- HostDriver ---------------------------------------------------------------

// One frame between BeginBand and EndBand: its records and destination.
struct HostDriver::Slot {
  // params and record are reset and refilled for each frame the slot carries, and record's
  // userDecompressRecord points at userRecord.
  CodecDecompressParams params{};
  ImageSubCodecDecompressRecord record{};
  std::unique_ptr<uint8_t[]> userRecord;
  // Raw storage for the picture; picture points into it at a 16-aligned address plus the
  // configured misalignment.
  std::unique_ptr<uint8_t[]> destination;
  uint8_t* picture = nullptr;
  size_t pictureBytes = 0;
};

HostDriver::HostDriver(HostSettings settings) : settings_(settings) {}

// Closes the instance if Open stored one and disposes of the description made in start.
HostDriver::~HostDriver() {
  if (ci_ != nullptr) CloseComponent(ci_);
  if (desc_ != nullptr) DisposeHandle(reinterpret_cast<Handle>(desc_));
}

ComponentResult HostDriver::start() {
  if (const ComponentResult status = openComponent(settings_.entry, &ci_); status != noErr) return status;
  // Zeroed before Initialize, which fills subCaps_, including the decompress record size used by
  // decode.
  subCaps_.recordSize = 0;
  if (const ComponentResult status = callComponent(ci_, kImageCodecInitializeSelect, &subCaps_); status != noErr)
    return status;
  // The work function is fetched only when DrawBand will run on worker threads.
  if (settings_.threads > 0) {
    if (const ComponentResult status =
            callComponent(ci_, kComponentGetMPWorkFunctionSelect, &workFunction_, &workRefCon_);
        status != noErr)
      return status;
  }
  desc_ = describeStream(settings_.streamFormat, settings_.width, settings_.height);

  // These parameters and the frame time exist only for Preflight; decode builds its own per slot.
  CodecDecompressParams p{};
  ICMFrameTimeRecord frameTime{};
  p.imageDescription = desc_;
  p.capabilities = &caps_;
  p.accuracy = settings_.accuracy;
  p.frameTime = &frameTime;
  p.conditionFlags = codecConditionFirstBand;
  if (const ComponentResult status = callComponent(ci_, kImageCodecPreflightSelect, &p); status != noErr)
    return status;
  offered_.clear();
  // The offered list is read only if Preflight set the wanted-types handle; otherwise it stays
  // empty.
  if (p.wantedDestinationPixelTypes != nullptr) offered_ = listIn(p.wantedDestinationPixelTypes);
  // An explicit destination wins, else the first offered format, else 0.
  destination_ = settings_.destination != 0 ? settings_.destination : offered_.empty() ? 0 : offered_[0];
  return noErr;
}

std::vector<HostFrameResult> HostDriver::decode(const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<HostFrameResult> results(frames.size());
  // At least one frame is in flight, even for an inFlight of 0 or less.
  const size_t batch = size_t(std::max(settings_.inFlight, 1));
  const int32_t rowBytes = this->rowBytes();
  // Size from |rowBytes| and a height clamped at 0: rowBytes -64 (bottom-up) with height 10 gives
  // 640 bytes.
  const size_t pictureBytes = size_t(std::abs(rowBytes)) * size_t(std::max<int16_t>(settings_.height, 0));
  const int32_t recordBytes = subCaps_.decompressRecordSize;
  const int bands = std::max(settings_.bands, 1);
  loaders_.clear();
  // At most frames x bands loaders are added, so emplace_back never reallocates and every refCon
  // and lastLoader_ keep pointing at their loader.
  loaders_.reserve(frames.size() * size_t(bands));  // lastLoader_ stays valid

  // Slots are only added, never removed, so later calls reuse them with their old contents.
  while (slots_.size() < batch) {
    auto slot = std::make_unique<Slot>();
    // At least one byte, so a record size of 0 still gives a valid address.
    slot->userRecord.reset(new uint8_t[size_t(std::max(recordBytes, 1))]);
    slot->destination.reset(new uint8_t[pictureBytes + 16 + settings_.misalign]);
    // The extra 16 bytes cover rounding up to a 16-byte boundary: an address ending 0x08 rounds to
    // 0x10, and misalign 3 places the picture at 0x13, still inside the buffer.
    const auto aligned = (reinterpret_cast<uintptr_t>(slot->destination.get()) + 15) & ~uintptr_t(15);
    slot->picture = reinterpret_cast<uint8_t*>(aligned) + settings_.misalign;
    slot->pictureBytes = pictureBytes;
    std::memset(slot->picture, 0, pictureBytes);
    slots_.push_back(std::move(slot));
  }

  // Frames go in groups of batch; slot j serves frame first + j.
  for (size_t first = 0; first < frames.size(); first += batch) {
    const size_t n = std::min(batch, frames.size() - first);
    for (size_t j = 0; j < n; ++j) {
      Slot& f = *slots_[j];
      // The user record is refilled for each group: zeros for -1, otherwise the chosen byte.
      std::memset(f.userRecord.get(), settings_.recordFill < 0 ? 0 : settings_.recordFill,
                  size_t(std::max(recordBytes, 1)));
      // With keepPictures off the previous frame's pixels stay in the destination.
      if (settings_.keepPictures) std::memset(f.picture, 0, pictureBytes);
      // Resetting clears anything a component left in the slot's parameters or record from the
      // previous frame.
      f.params = {};
      f.record = {};
      f.params.imageDescription = desc_;
      f.params.bufferSize = settings_.bufferSize;
      f.params.capabilities = &caps_;
      f.params.accuracy = settings_.accuracy;
      f.params.dstPixMap.baseAddr = reinterpret_cast<Ptr>(f.picture);
      f.params.dstPixMap.rowBytes = rowBytes;
      f.params.dstPixMap.pixelFormat = destination_;
      f.params.dstPixMap.pixelSize = QTGetPixelSize(destination_);
      f.record.baseAddr = reinterpret_cast<Ptr>(f.picture);
      f.record.rowBytes = rowBytes;
      f.record.userDecompressRecord = f.userRecord.get();
    }

    for (int band = 0; band < bands; ++band) {
      // Each band's BeginBand is handed the frame again.
      for (size_t j = 0; j < n; ++j) {
        HostFrameResult& r = results[first + j];
        // Once BeginBand failed, later bands of that frame are skipped, leaving the first failure
        // in the result.
        if (r.beginBand != noErr) continue;
        const std::vector<uint8_t>& frame = frames[first + j];
        Slot& f = *slots_[j];
        (*desc_)->dataSize = settings_.dataSize >= 0 ? settings_.dataSize : int32_t(frame.size());
        // Only band 0 is marked as the first band.
        f.params.conditionFlags = band == 0 ? codecConditionFirstBand : 0;
        // With a buffer size, each frame's band gets a new loader over its own copy of the frame,
        // and codecData points at that copy.
        if (settings_.bufferSize > 0) {
          FrameLoader& loader = loaders_.emplace_back(frame, settings_.movePointer);
          lastLoader_ = &loader;
          f.record.codecData = loader.data();
          f.record.dataProcRecord = loader.record();
        } else {
          // Otherwise codecData points straight into the caller's frame.
          f.record.codecData = reinterpret_cast<Ptr>(const_cast<uint8_t*>(frame.data()));
        }
        r.beginBand = callComponent(ci_, kImageCodecBeginBandSelect, &f.params, &f.record, 0);
      }

      // DrawBand of every frame that began, by selector or on the workers.
      auto draw = [&](size_t j) {
        HostFrameResult& r = results[first + j];
        if (r.beginBand != noErr) return;
        Slot& f = *slots_[j];
        // With threads, the work function receives the record directly instead of going through
        // the selector.
        const ComponentResult status = settings_.threads > 0 ? workFunction_->proc(workRefCon_, &f.record)
                                                             : callComponent(ci_, kImageCodecDrawBandSelect, &f.record);
        // Only the first failing DrawBand across bands is kept.
        if (r.drawBand == noErr) r.drawBand = status;
      };
      if (settings_.threads > 0) {
        // Workers take indices from a shared counter, so each frame is drawn once per band, by one
        // thread; distinct indices touch distinct slots and results, and all workers join before
        // the next band.
        std::atomic<size_t> next{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < settings_.threads; ++t)
          workers.emplace_back([&] {
            for (size_t j; (j = next.fetch_add(1)) < n;) draw(j);
          });
        for (std::thread& w : workers) w.join();
      } else {
        for (size_t j = 0; j < n; ++j) draw(j);
      }
    }

    for (size_t j = 0; j < n; ++j) {
      Slot& f = *slots_[j];
      HostFrameResult& r = results[first + j];
      // EndBand runs for every frame of the group, failed BeginBand included, given the BeginBand
      // status if it failed, else the DrawBand status, narrowed to 16 bits.
      const int16_t bandResult = int16_t(r.beginBand != noErr ? r.beginBand : r.drawBand);
      r.endBand = callComponent(ci_, kImageCodecEndBandSelect, &f.record, bandResult, 0);
      // The picture is copied only after EndBand.
      if (settings_.keepPictures) r.picture.assign(f.picture, f.picture + f.pictureBytes);
    }
  }
  return results;
}

}  // namespace varno::platform
