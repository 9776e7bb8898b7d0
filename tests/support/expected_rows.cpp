/*
 * Finds the row function of a stream kind and destination from the unit that instantiated its
 * colour model, and runs it row by row into padded buffers. Each row's stores are checked to stay
 * inside the row. A destination or pair with no routine yields no function, which hasExpectedRows
 * reports and expectedRows rejects.
 */
#include "support/expected_rows.h"

#include <algorithm>
#include <stdexcept>

#include "colour/layouts.h"

namespace varno::test {
namespace {

expected_detail::RowFn rowFn(Kind k, uint32_t dest) {
  const int d = destIndex(dest);
  // A code outside the known destinations has no routine at all.
  if (d < 0) return nullptr;
  switch (kindInfo(k).model) {
    case Model::RGB: return expected_detail::rowFnRgb(k, d);
    case Model::YCbCr444: return expected_detail::rowFn444(k, d);
    case Model::YCbCr422: return expected_detail::rowFn422(k, d);
  }
  return nullptr;
}

}  // namespace

bool hasExpectedRows(Kind k, uint32_t dest) { return rowFn(k, dest) != nullptr; }

std::vector<uint8_t> expectedRows(const FrameSamples& picture, uint32_t dest, uint32_t videoStandard,
                                  uint32_t opaqueAlpha, int rows) {
  const expected_detail::RowFn fn = rowFn(picture.kind, dest);
  if (!fn) throw std::invalid_argument("no routine writes this stream kind to this destination");
  // Any out-of-range count, the default -1 included, means the whole picture.
  if (rows < 0 || rows > picture.height) rows = picture.height;
  const size_t stored = size_t(storedRowBytes(destOf(dest), picture.width));
  std::vector<uint8_t> out;
  // Each row goes to a buffer with room past its end, which the stores it
  // is built from must leave alone.
  constexpr size_t kSlack = 32;
  constexpr uint8_t kUntouched = 0xA5;
  for (int y = 0; y < rows; ++y) {
    std::vector<uint8_t> row(stored + kSlack, kUntouched);
    fn(picture, y, videoStandard, opaqueAlpha, row.data());
    // A slack byte that no longer holds the fill shows a store past the row's end.
    if (std::count(row.begin() + ptrdiff_t(stored), row.end(), kUntouched) != ptrdiff_t(kSlack))
      throw std::logic_error("a store wrote past the end of its row");
    out.insert(out.end(), row.begin(), row.begin() + ptrdiff_t(stored));
  }
  return out;
}

}  // namespace varno::test
