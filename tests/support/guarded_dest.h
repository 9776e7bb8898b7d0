// A destination buffer for decode and store tests: `height` rows of
// |rowBytes| bytes between two guard zones, every byte preset to a sentinel,
// so a test can prove that nothing outside the stored rows was written. The
// picture starts `misalign` bytes past a 64-byte boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varno::test {

class GuardedDest {
 public:
  GuardedDest(int32_t height, int32_t rowBytes, size_t guard = 64, uint8_t sentinel = 0xA5, size_t misalign = 0);

  // The lowest address of the picture (the decode argument baseAddr).
  uint8_t* base() { return buf_.data() + start_; }
  int32_t rowBytes() const { return rowBytes_; }

  // The first n bytes of picture row r (0 = top row): rows lie bottom-up in
  // memory when rowBytes is negative.
  std::vector<uint8_t> row(int32_t r, size_t n) const;

  // How many bytes differ from the sentinel anywhere but the first `stored`
  // bytes of each row: in the guards or in the gaps between rows.
  size_t strayWrites(size_t stored) const;

 private:
  size_t rowOffset(int32_t r) const;

  std::vector<uint8_t> buf_;
  size_t start_;
  int32_t height_;
  int32_t rowBytes_;
  uint8_t sentinel_;
};

}  // namespace varno::test
