// Destination writers of the 8-bit 4:2:2 v kinds.
#pragma once

#include <array>
#include <cstdint>

#include "colour/stores.h"
#include "decode/routine.h"
#include "decode/stream_rules.h"

namespace varno::ycbcr8_422 {

// '2vuy' holds the decoded pair unchanged; alpha is dropped.
struct To2vuy {
  static constexpr bool kAlpha = false;
  // The line buffer holds each pair as stored: Cb Y0 Cr Y1 (fields 1 0 3 2).
  static constexpr std::array<int8_t, 6> kLineOrder = {1, 0, 3, 2, 4, 5};
  struct Context {};
  static Context context(const RoutineArgs&) { return {}; }
  To2vuy(uint8_t* row, const Context&) : store(row) {}
  void put(const Pair422& p) { store.put(p.y0, p.cb, p.y1, p.cr); }
  void finish() { store.finish(); }
  Store2vuy store;
};

}  // namespace varno::ycbcr8_422
