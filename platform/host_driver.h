// A host application of the stand-in: drives a decompressor component the
// way the platform's image decompression does (Open, Initialize, Preflight,
// then per frame BeginBand and DrawBand of each band, EndBand, Close),
// keeping its contract: one request per instance at a time, EndBand after
// the frame's last DrawBand. DrawBand runs through the selector or, as the base image
// decompressor does it, through the component's work function on worker
// threads. A data-loading helper hands frames over in chunks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component_services.h"

namespace varno::platform {

// Serves a frame through a data-loading procedure in the chunks it is asked
// for, from the frame itself or (moving the read pointer) from a fresh
// buffer each call, answering a chosen status at one call; logs its calls.
class FrameLoader {
 public:
  struct LoaderCall {
    bool nullAddress;
    long bytes;
  };

  explicit FrameLoader(std::vector<uint8_t> frame, bool movePointer = false);
  // Call k (0: the announcement with a null address) answers status; the
  // bytes of that call are served all the same.
  void failAt(int k, OSErr status);
  ICMDataProcRecord record();
  // Where the host's codecData points: the frame.
  Ptr data() { return reinterpret_cast<Ptr>(frame_.data()); }
  const std::vector<LoaderCall>& log() const { return log_; }

 private:
  static OSErr proc(Ptr* dataP, long bytesNeeded, long refCon);

  std::vector<uint8_t> frame_;
  bool move_;
  size_t served_ = 0;
  int failAt_ = -1;
  OSErr failStatus_ = 0;
  std::vector<std::vector<uint8_t>> staging_;
  std::vector<LoaderCall> log_;
};

// An image description of a width and height carrying a stream-format
// extension with the code's stored (little-endian) bytes, as an application
// describes a track; dispose of it with DisposeHandle.
ImageDescriptionHandle describeStream(uint32_t streamFormat, int16_t width, int16_t height);

// The 0-terminated list of codes a handle holds, terminator excluded.
std::vector<uint32_t> listIn(Handle h);

struct HostSettings {
  ComponentEntry entry = nullptr;
  int16_t width = 0;
  int16_t height = 0;
  uint32_t streamFormat = 0;   // stored in the description's stream-format extension
  int32_t dataSize = -1;       // the description's dataSize; -1: each frame's length
  OSType destination = 0;      // 0: the first format Preflight offers
  int32_t rowBytes = 0;        // |rowBytes| of the destination (at least one row)
  bool bottomUp = false;       // negative rowBytes
  uint32_t misalign = 0;       // bytes the destination starts past a 16-aligned address
  int recordFill = -1;         // the per-frame record's bytes: -1 zero-filled, else this byte
  int32_t bufferSize = 0;      // > 0: frames through a FrameLoader, chunks of this many bytes
  bool movePointer = false;    // the loader serves each chunk from a new buffer
  int threads = 0;             // 0: DrawBand by selector; else the work function on this many threads
  int inFlight = 1;            // frames between BeginBand and EndBand at once
  int bands = 1;               // BeginBand and DrawBand per frame, only the first marked first
  uint32_t accuracy = codecNormalQuality;
  bool keepPictures = true;    // copy each destination into the results (else reuse, uncleared)
};

// Of a frame in several bands, the first band that failed: a frame whose
// BeginBand failed is drawn no further.
struct HostFrameResult {
  ComponentResult beginBand = 0;
  ComponentResult drawBand = 0;
  ComponentResult endBand = 0;
  std::vector<uint8_t> picture;  // the destination's |rowBytes| x height bytes
};

class HostDriver {
 public:
  explicit HostDriver(HostSettings settings);
  ~HostDriver();  // Close
  HostDriver(const HostDriver&) = delete;
  HostDriver& operator=(const HostDriver&) = delete;

  // Open, Initialize, GetMPWorkFunction (with threads), Preflight: the first
  // failing status, or 0. Close follows in the destructor, also after a
  // failed Open.
  ComponentResult start();
  // Decodes frames, inFlight at a time, each with its own destination.
  std::vector<HostFrameResult> decode(const std::vector<std::vector<uint8_t>>& frames);
  // The loader of the last frame decoded through one.
  const FrameLoader* lastLoader() const { return lastLoader_; }

  ComponentInstance instance() const { return ci_; }
  const std::vector<OSType>& offered() const { return offered_; }
  OSType destination() const { return destination_; }
  int32_t rowBytes() const { return settings_.bottomUp ? -settings_.rowBytes : settings_.rowBytes; }

 private:
  HostSettings settings_;
  ComponentInstance ci_ = nullptr;
  ImageDescriptionHandle desc_ = nullptr;
  CodecCapabilities caps_{};
  ImageSubCodecDecompressCapabilities subCaps_{};
  ComponentMPWorkFunctionUPP workFunction_ = nullptr;
  void* workRefCon_ = nullptr;
  std::vector<OSType> offered_;
  OSType destination_ = 0;
  std::vector<FrameLoader> loaders_;
  struct Slot;
  std::vector<std::unique_ptr<Slot>> slots_;  // per frame in flight: record and destination, reused
  const FrameLoader* lastLoader_ = nullptr;
};

}  // namespace varno::platform
