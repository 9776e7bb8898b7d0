// Expectations of the 4:2:2 Y'CbCr stream kinds.
#include "support/expected_rows_impl.h"

namespace varno::test::expected_detail {

RowFn rowFn422(Kind k, int dest) {
  constexpr int first = int(Kind::YCbCr8bv422), count = int(Kind::YCbCrA10bv4224) - first + 1;
  static constexpr auto kFns = rowFnsOf<first, count>();
  return kFns[size_t(int(k) - first) * kDestCount + size_t(dest)];
}

}  // namespace varno::test::expected_detail
