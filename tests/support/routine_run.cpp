/*
 * Decodes one frame with one route into a GuardedDest, through the family's exported entry or the
 * scalar routine called directly, and then gathers the rows' stored bytes, the stray writes, the
 * line buffer and the read position. The other helpers map kind and scan to a route, build row
 * layouts, and decode named rows.
 */
#include "support/routine_run.h"

#include <algorithm>

#include "decode/dispatch.h"
#include "decode/sizes.h"
#include "support/guarded_dest.h"
#include "varno/varno.h"

namespace varno::test {
namespace {

using ExportedEntry = int32_t (*)(uint32_t, int32_t, int32_t, int32_t, void*, int32_t, int32_t*, uint32_t*,
                                  const void*, uint32_t, void*);

// Fits the w-chroma entry to the common ExportedEntry shape by dropping the unnamed videoStandard
// argument, which that entry is not passed.
int32_t wEntry(uint32_t dest, int32_t w, int32_t h, int32_t rowBytes, void* base, int32_t, int32_t* word,
               uint32_t* bit, const void* frame, uint32_t flags, void* line) {
  return VarnoYCbCr8bw422Decode(dest, w, h, rowBytes, base, word, bit, frame, flags, line);
}

ExportedEntry entryOf(Family f) {
  switch (f) {
    case Family::RGB8: return VarnoRGBA8bfDecode;
    case Family::RGB10: return VarnoRGBA10bfDecode;
    case Family::YCbCr8_444: return VarnoYCbCrA8bv4444Decode;
    case Family::YCbCr10_444: return VarnoYCbCrA10bv4444Decode;
    case Family::YCbCr8v422: return VarnoYCbCrA8bv4224Decode;
    case Family::YCbCr8w422: return wEntry;
    case Family::YCbCr10_422: return VarnoYCbCrA10bv4224Decode;
  }
  // Reached only for a Family value outside the switch; it falls back to the any-kind entry.
  return VarnoAnyDecode;
}

}  // namespace

RunResult runRoute(int route, int w, int h, const EncodedFrame& f, const RunOptions& o) {
  const Route& p = kRoutes[route];
  const int64_t stored = storedRowBytes(p.d(), w);
  // The stride is the stored bytes plus rowGap, negated for bottom-up; e.g. 48 stored and gap 4
  // give 52, or -52.
  const int32_t rowBytes = o.rowSign * int32_t(stored + o.rowGap);
  GuardedDest dest(h, rowBytes);
  std::vector<uint8_t> frame = f.bytes;
  // Zero-pads the frame to the 20-byte header plus the kind's readable span; a longer frame is
  // kept whole.
  frame.resize(std::max<size_t>(frame.size(), 20 + readableSpanBytes(p.kind, uint32_t(w), uint32_t(h))), 0);
  std::vector<uint8_t> line(o.lineMisalign + lineBufferBytes(p.kind, uint32_t(w)), 0x5A);
  RunResult r;
  uint8_t* target = dest.base() + o.baseMisalign;
  void* lineBuffer = line.data() + o.lineMisalign;
  if (o.viaEntry) {
    // Word and bit keep RunResult's defaults of 0, the header's position, on this path.
    r.result = entryOf(p.k().family)(p.d().code, w, h, rowBytes, target, int32_t(o.videoStandard), &r.word, &r.bit,
                                     frame.data(), 0, lineBuffer);
  } else {
    // Unless startWord is set, the start is bitsStart split into a word and a bit; e.g. bitsStart
    // 170 gives word 5, bit 10.
    r.word = o.startWord >= 0 ? o.startWord : int32_t(f.bitsStart / 32);
    r.bit = o.startWord >= 0 ? o.startBit : uint32_t(f.bitsStart % 32);
    RoutineArgs a{};
    a.width = w;
    a.height = h;
    a.rowBytes = rowBytes;
    a.baseAddr = target;
    a.videoStandard = int32_t(o.videoStandard);
    a.wordOffset = &r.word;
    a.bitOffset = &r.bit;
    a.frame = frame.data();
    a.frameEnd = frame.data() + frame.size();
    a.lineBuffer = lineBuffer;
    a.opaqueAlpha = o.opaqueAlpha;
    r.result = scalarRoutine(route)(a);
  }
  // The copy starts at each row's picture start, so the count includes baseMisalign, which the
  // stray check then treats as stored; the copy drops those bytes again.
  const size_t n = size_t(stored) + o.baseMisalign;
  for (int y = 0; y < h; ++y) {
    const std::vector<uint8_t> row = dest.row(y, n);
    r.rows.insert(r.rows.end(), row.begin() + ptrdiff_t(o.baseMisalign), row.end());
  }
  r.stray = dest.strayWrites(n);
  r.line = line;
  r.stored = size_t(stored);
  return r;
}

int routeOf(Kind k, Scan s, uint32_t dest) { return routeIndex(dest, streamCode(k, s)); }

// Layout 1 marks every row raw and layout 2 the odd rows, while any other value leaves all rows
// coded; e.g. height 4 with layout 2 gives coded, raw, coded, raw.
std::vector<RowCoding> rowCodings(int h, int layout) {
  std::vector<RowCoding> rows(size_t(h), RowCoding::Coded);
  for (int y = 0; y < h; ++y) {
    if (layout == 1) rows[y] = RowCoding::Raw;
    if (layout == 2 && y % 2) rows[y] = RowCoding::Raw;
  }
  return rows;
}

RunResult runNamed(const char* routine, int width, const std::vector<RowValues>& rows, const RunOptions& o) {
  const RoutineRef ref = findRoutine(routine);
  // An unknown name gives a default RunResult, whose result is -1.
  if (ref.route < 0) return {};
  const Route& p = kRoutes[ref.route];
  return runRoute(ref.route, width, int(rows.size()), encodeRows(p.kind, p.scan, rows), o);
}

}  // namespace varno::test
