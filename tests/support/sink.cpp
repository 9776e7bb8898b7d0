// The decode sink: the library's row decoder of any kind, recording the
// decoded units instead of storing them.
#include <vector>

#include "decode/sizes.h"
#include "support/frame_encoder.h"
#include "support/sink_impl.h"

namespace varno::test {

namespace sink_detail {

SinkFn sinkFor(Kind kind, Scan scan, bool keepAlpha) {
  SinkFn (*const parts[4])(int) = {sinkForKinds0, sinkForKinds1, sinkForKinds2, sinkForKinds3};
  int part = 0;
  while (int(kind) >= kSinkSplit[part + 1]) ++part;
  return parts[part](4 * (int(kind) - kSinkSplit[part]) + 2 * int(scan) + keepAlpha);
}

}  // namespace sink_detail

SinkResult decodeSamples(Kind kind, Scan scan, int width, int height, const uint8_t* frame,
                         size_t frameBytes, int32_t wordOffset, uint32_t bitOffset,
                         const SinkOptions& options) {
  SinkResult out;
  out.samples = FrameSamples(kind, width, height);
  out.wordOffset = wordOffset;
  out.bitOffset = bitOffset;
  // The sink ignores its destination rows; one byte per row keeps the row
  // bounds real.
  std::vector<uint8_t> dest(size_t(height) + 1);
  const Kind lineKind = options.keepAlpha ? kind : withoutAlpha(kind);
  std::vector<uint8_t> line(lineBufferBytes(lineKind, uint32_t(width)) + 4);
  RoutineArgs a{};
  a.width = width;
  a.height = height;
  a.rowBytes = options.bottomUp ? -1 : 1;
  a.baseAddr = dest.data();
  a.wordOffset = &out.wordOffset;
  a.bitOffset = &out.bitOffset;
  a.frame = frame;
  a.frameEnd = frame + frameBytes;
  a.lineBuffer = line.data();
  const sink_detail::Recorder rec{&out.samples, &out.rowsDecoded};
  out.result = sink_detail::sinkFor(kind, scan, options.keepAlpha)(a, rec);
  return out;
}

}  // namespace varno::test
