// Destination bytes written out by hand in tests: 16- and 32-bit
// little-endian words, 16-bit big-endian words and little-endian
// single-precision floats; and words read back from stored bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace varno::test {

inline std::vector<uint8_t> le16(std::initializer_list<uint32_t> v) {
  std::vector<uint8_t> out;
  for (uint32_t x : v) out.push_back(uint8_t(x)), out.push_back(uint8_t(x >> 8));
  return out;
}

inline std::vector<uint8_t> be16(std::initializer_list<uint32_t> v) {
  std::vector<uint8_t> out;
  for (uint32_t x : v) out.push_back(uint8_t(x >> 8)), out.push_back(uint8_t(x));
  return out;
}

inline std::vector<uint8_t> le32(std::initializer_list<uint32_t> v) {
  std::vector<uint8_t> out;
  for (uint32_t x : v)
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(x >> (8 * i)));
  return out;
}

inline std::vector<uint8_t> floats(std::initializer_list<float> v) {
  std::vector<uint8_t> out;
  for (float x : v)
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(std::bit_cast<uint32_t>(x) >> (8 * i)));
  return out;
}

// The big- or little-endian word of `bytes` bytes (at most 4) at b[at].
inline uint32_t readBe(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b.at(at + size_t(i));
  return v;
}

inline uint32_t readLe(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + size_t(i));
  return v;
}

}  // namespace varno::test
