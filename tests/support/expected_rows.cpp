#include "support/expected_rows.h"

#include <stdexcept>

#include "colour/layouts.h"

namespace varno::test {
namespace {

expected_detail::RowFn rowFn(Kind k, uint32_t dest) {
  const int d = destIndex(dest);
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
  if (rows < 0 || rows > picture.height) rows = picture.height;
  const size_t stored = size_t(storedRowBytes(destOf(dest), picture.width));
  std::vector<uint8_t> out(stored * size_t(rows));
  for (int y = 0; y < rows; ++y) fn(picture, y, videoStandard, opaqueAlpha, out.data() + stored * size_t(y));
  return out;
}

}  // namespace varno::test
