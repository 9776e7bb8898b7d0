// Destination stores: the bytes of every layout, the row sizes, bottom-up
// rows and the alpha fills, written into guarded buffers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "colour/stores.h"
#include "support/guarded_dest.h"

namespace varno {
namespace {

using test::GuardedDest;
using U3 = std::array<uint32_t, 3>;
using U4 = std::array<uint32_t, 4>;

std::string hex(const std::vector<uint8_t>& b) {
  std::string s;
  char t[4];
  for (size_t i = 0; i < b.size(); ++i) {
    std::snprintf(t, sizeof t, i ? " %02X" : "%02X", b[i]);
    s += t;
  }
  return s;
}

size_t stored(uint32_t code, int32_t width) { return size_t(storedRowBytes(destOf(code), width)); }

// Stores each row's units through S, top-down and bottom-up, with a gap of
// five bytes after every row; each row must hold exactly the expected bytes
// (as hex, so also exactly StoredRowBytes of them) and nothing else may
// change.
template <class S, class Unit>
void expectRows(uint32_t code, int32_t width, const std::vector<std::vector<Unit>>& rows,
                const std::vector<std::string>& expected) {
  const size_t n = stored(code, width);
  const auto h = int32_t(rows.size());
  for (int sign : {1, -1}) {
    SCOPED_TRACE(sign > 0 ? "top-down" : "bottom-up");
    GuardedDest dest(h, sign * int32_t(n + 5));
    for (int32_t r = 0; r < h; ++r) {
      S s(destRow(dest.base(), dest.rowBytes(), h, r));
      for (const Unit& u : rows[r]) std::apply([&](auto... v) { s.put(v...); }, u);
      s.finish();
    }
    for (int32_t r = 0; r < h; ++r) EXPECT_EQ(hex(dest.row(r, n)), expected[r]) << "row " << r;
    EXPECT_EQ(dest.strayWrites(n), 0u);
  }
}

// 8-bit pairs, width 3: the last pair's Y'1 is the pad luma the caller gives.
TEST(Stores, EightBitPairsStoreWholePairsInTheirByteOrder) {
  const std::vector<std::vector<U4>> rows = {{{0x10, 0x20, 0x30, 0x40}, {0x50, 0x60, 0x70, 0x80}},
                                             {{0x11, 0x21, 0x31, 0x41}, {0x51, 0x61, 0x71, 0x81}}};
  expectRows<Store2vuy>(kVarnoPixel2vuy, 3, rows,
                        {"20 10 40 30 60 50 80 70", "21 11 41 31 61 51 81 71"});
  expectRows<Store<kVarnoPixelyuvs>>(kVarnoPixelyuvs, 3, rows,
                                     {"10 20 30 40 50 60 70 80", "11 21 31 41 51 61 71 81"});
  expectRows<Store<kVarnoPixelUYVY>>(kVarnoPixelUYVY, 3, rows,
                                     {"10 40 30 20 50 80 70 60", "11 41 31 21 51 81 71 61"});
  expectRows<Store<kVarnoPixelyuvu>>(kVarnoPixelyuvu, 3, rows,
                                     {"10 20 30 40 50 60 70 80", "11 21 31 41 51 61 71 81"});
}

TEST(Stores, Store2vuyUsesOnlyTheLowEightBits) {
  uint8_t row[6] = {0, 0, 0, 0, 0xEE, 0xEE};
  Store2vuy s(row);
  s.put(0x1FF, 0x180, 0x201, 0x7F);
  s.finish();
  EXPECT_EQ(hex({row, row + 6}), "80 FF 7F 01 EE EE");
}

}  // namespace
}  // namespace varno
