// Destination stores: each writes one unit of a destination layout and moves on.
#pragma once

#include <cstdint>

namespace varno {

// '2vuy': per pixel pair the bytes Cb, Y0, Cr, Y1 (low 8 bits of each value).
class Store2vuy {
 public:
  explicit Store2vuy(uint8_t* row) : p_(row) {}
  void put(uint32_t y0, uint32_t cb, uint32_t y1, uint32_t cr) {
    p_[0] = uint8_t(cb);
    p_[1] = uint8_t(y0);
    p_[2] = uint8_t(cr);
    p_[3] = uint8_t(y1);
    p_ += 4;
  }
  void finish() {}

 private:
  uint8_t* p_;
};

}  // namespace varno
