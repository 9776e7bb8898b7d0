/*
 * Decodes one frame with one route into a GuardedDest, either through a decode entry or through
 * the scalar routine with RoutineArgs, and then gathers the rows' stored bytes, the stray writes,
 * the line buffer and the read position. The other helpers map kind and scan to a route, give a
 * family's buffer size, and build or decode rows given by value.
 */
#include "support/route_run.h"

#include <algorithm>

#include "decode/dispatch.h"
#include "decode/sizes.h"
#include "support/guarded_dest.h"
#include "varno/varno.h"

namespace varno::test {

RouteResult runRoute(int route, int w, int h, const EncodedFrame& f, const RouteRun& o) {
  const Route& p = kRoutes[route];
  const int64_t stored = storedRowBytes(p.d(), w);
  // The stride is the stored bytes plus rowGap, negated for bottom-up; e.g. 48 stored and gap 4
  // give 52, or -52.
  const int32_t rowBytes = o.rowSign * int32_t(stored + o.rowGap);
  GuardedDest dest(h, rowBytes);
  std::vector<uint8_t> frame = f.bytes;
  // Zero-pads the frame to the 20-byte header plus the kind's readable span that the entries rely
  // on; a frame that is already longer is left as it is.
  frame.resize(std::max<size_t>(frame.size(), 20 + readableSpanBytes(p.kind, w, h)), 0);
  const uint32_t lineBytes = o.lineBytes ? o.lineBytes : lineBufferBytes(p.kind, uint32_t(w));
  std::vector<uint8_t> line(o.lineMisalign + lineBytes, 0x5A);
  RouteResult r;
  uint8_t* target = dest.base() + o.baseMisalign;
  void* lineBuffer = o.nullLine ? nullptr : line.data() + o.lineMisalign;
  if (o.viaEntry) {
    r.result = (o.entry ? o.entry : VarnoAnyDecode)(p.d().code, w, h, rowBytes, target, o.videoStandard, &r.word,
                                                     &r.bit, frame.data(), 0, lineBuffer);
  } else {
    // Unless startWord is set, direct calls start at bitsStart split into a word and a bit; e.g.
    // bitsStart 170 gives word 5, bit 10.
    r.word = o.startWord >= 0 ? o.startWord : int32_t(f.bitsStart / 32);
    r.bit = o.startWord >= 0 ? o.startBit : uint32_t(f.bitsStart % 32);
    RoutineArgs a{};
    a.width = w;
    a.height = h;
    a.rowBytes = rowBytes;
    a.baseAddr = target;
    a.videoStandard = o.videoStandard;
    a.wordOffset = &r.word;
    a.bitOffset = &r.bit;
    a.frame = frame.data();
    a.frameEnd = frame.data() + frame.size();
    a.lineBuffer = lineBuffer;
    a.opaqueAlpha = o.opaqueAlpha;
    r.result = scalarRoutine(route)(a);
  }
  // Each row is read from its picture start, so the count includes baseMisalign, and the stray
  // check treats those leading bytes as stored; the copy below then drops them again.
  const size_t n = size_t(stored) + o.baseMisalign;
  for (int y = 0; y < h; ++y) {
    const std::vector<uint8_t> row = dest.row(y, n);
    r.rows.insert(r.rows.end(), row.begin() + ptrdiff_t(o.baseMisalign), row.end());
  }
  r.stray = dest.strayWrites(n);
  r.line = std::move(line);
  r.stored = size_t(stored);
  return r;
}

int routeOf(Kind k, Scan s, uint32_t dest) { return routeIndex(dest, streamCode(k, s)); }

uint32_t familyImageBufferSize(Family f, int32_t hasAlpha, int32_t width) {
  switch (f) {
    case Family::RGB8: return VarnoRGBA8bfImageBufferSize(hasAlpha, width);
    case Family::RGB10: return VarnoRGBA10bfImageBufferSize(hasAlpha, width);
    case Family::YCbCr8_444: return VarnoYCbCrA8bv4444ImageBufferSize(hasAlpha, width);
    case Family::YCbCr10_444: return VarnoYCbCrA10bv4444ImageBufferSize(hasAlpha, width);
    case Family::YCbCr8v422: return VarnoYCbCrA8bv4224ImageBufferSize(hasAlpha, width);
    case Family::YCbCr8w422: return VarnoYCbCr8bw422ImageBufferSize(hasAlpha, width);
    case Family::YCbCr10_422: return VarnoYCbCrA10bv4224ImageBufferSize(hasAlpha, width);
  }
  // Reached only for a value outside the listed families.
  return 0;
}

std::vector<RowCoding> rowCodings(int h, int layout) {
  std::vector<RowCoding> rows(size_t(h), RowCoding::Coded);
  for (int y = 0; y < h; ++y) {
    if (layout == 1) rows[y] = RowCoding::Raw;
    if (layout == 2 && y % 2) rows[y] = RowCoding::Raw;
  }
  return rows;
}

RouteResult runNamed(const char* routine, int width, const std::vector<RowValues>& rows, const RouteRun& o) {
  const RoutineRef ref = findRoutine(routine);
  if (ref.route < 0) return {};
  const Route& p = kRoutes[ref.route];
  return runRoute(ref.route, width, int(rows.size()), encodeRows(p.kind, p.scan, rows), o);
}

}  // namespace varno::test
