// The decode sink's pieces: the library's row decoder of any kind, composed
// with a writer that records the decoded units instead of storing them. The
// instantiations are spread over several translation units (sink_kinds_*.cpp)
// so they build in parallel.
#pragma once

#include <array>
#include <utility>

#include "decode/row_decoder.h"
#include "support/frame_encoder.h"

namespace varno::test::sink_detail {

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
      rec.out->at(row, unit, s) = uint16_t(u.*unit_steps::Fields<Unit>::m[r.s[s].field]);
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

// Sinks of kinds [First, First + Count), indexed [kind - First][scan][keepAlpha].
template <int First, int Count>
constexpr auto sinksOf() {
  return []<int... I>(std::integer_sequence<int, I...>) {
    return std::array<SinkFn, sizeof...(I)>{sinkRows<Kind(First + I / 4), Scan((I / 2) % 2), bool(I % 2)>...};
  }(std::make_integer_sequence<int, 4 * Count>{});
}

// The sink of one (kind, scan, keepAlpha); defined by the translation unit
// that instantiates its kind.
SinkFn sinkFor(Kind kind, Scan scan, bool keepAlpha);
SinkFn sinkForKinds0(int index);
SinkFn sinkForKinds1(int index);
SinkFn sinkForKinds2(int index);
SinkFn sinkForKinds3(int index);

// The kinds each translation unit instantiates start at these.
inline constexpr int kSinkSplit[5] = {0, 4, 8, 11, kKindCount};

}  // namespace varno::test::sink_detail
