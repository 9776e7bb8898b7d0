/*
 * Builds a sentinel-filled buffer with a guard zone on each side and a picture start aligned to 64
 * bytes, maps picture rows to buffer offsets in either row direction, and counts changed bytes
 * outside each row's stored prefix.
 */
#include "support/guarded_dest.h"

#include <cstdint>
#include <cstdlib>

namespace varno::test {

GuardedDest::GuardedDest(int32_t height, int32_t rowBytes, size_t guard, uint8_t sentinel, size_t misalign)
    : buf_(2 * guard + 64 + misalign + size_t(height) * size_t(std::abs(rowBytes)), sentinel),
      height_(height),
      rowBytes_(rowBytes),
      sentinel_(sentinel) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(buf_.data()) + guard;
  // Rounds the address just past the front guard up to a 64-byte boundary and then adds misalign;
  // e.g. at 0x1009 adds 55, which the 64 spare bytes always cover.
  start_ = guard + size_t((0 - at) & 63) + misalign;
}

size_t GuardedDest::rowOffset(int32_t r) const {
  const int32_t slot = rowBytes_ < 0 ? height_ - 1 - r : r;
  return start_ + size_t(slot) * size_t(std::abs(rowBytes_));
}

std::vector<uint8_t> GuardedDest::row(int32_t r, size_t n) const {
  const auto* p = buf_.data() + rowOffset(r);
  return std::vector<uint8_t>(p, p + n);
}

size_t GuardedDest::strayWrites(size_t stored) const {
  std::vector<bool> inRow(buf_.size(), false);
  for (int32_t r = 0; r < height_; ++r)
    for (size_t i = 0; i < stored; ++i) inRow[rowOffset(r) + i] = true;
  size_t n = 0;
  for (size_t i = 0; i < buf_.size(); ++i) n += !inRow[i] && buf_[i] != sentinel_;
  return n;
}

}  // namespace varno::test
