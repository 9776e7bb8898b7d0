// The decode sink: the library's row decoder of any kind, composed with a
// writer that records the decoded units instead of storing them.
#include <array>
#include <utility>
#include <vector>

#include "decode/row_core.h"
#include "decode/sizes.h"
#include "support/frame_encoder.h"

namespace varno::test {
namespace {

struct Recorder {
  FrameSamples* out;
  int* rows;
};

template <Kind K, bool KeepAlpha>
struct SinkWriter {
  static constexpr bool kAlpha = KeepAlpha;
  using Context = Recorder;
  static Context context(const RoutineArgs&) { return {}; }

  SinkWriter(uint8_t*, const Context& c) : rec(c), row(*c.rows) {}
  template <class Unit>
  void put(const Unit& u) {
    constexpr StreamRules r = streamRules(K);
    for (int s = 0; s < r.samples; ++s)
      rec.out->at(row, unit, s) = uint16_t(u.*core_detail::Fields<Unit>::m[r.s[s].field]);
    ++unit;
  }
  void finish() { ++*rec.rows; }

  Recorder rec;
  int row;
  int unit = 0;
};

using SinkFn = int32_t (*)(const RoutineArgs&, const Recorder&);

template <Kind K, Scan S, bool KeepAlpha>
int32_t sinkRows(const RoutineArgs& a, const Recorder& rec) {
  return decodeRows<K, S, SinkWriter<K, KeepAlpha>>(a, rec, 0, "sink");
}

// [kind][scan][keepAlpha]
constexpr auto kSinks = []<int... I>(std::integer_sequence<int, I...>) {
  return std::array<SinkFn, sizeof...(I)>{
      sinkRows<Kind(I / 4), Scan((I / 2) % 2), bool(I % 2)>...};
}(std::make_integer_sequence<int, 4 * kKindCount>{});

}  // namespace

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
  const Recorder rec{&out.samples, &out.rowsDecoded};
  out.result = kSinks[4 * int(kind) + 2 * int(scan) + options.keepAlpha](a, rec);
  return out;
}

}  // namespace varno::test
