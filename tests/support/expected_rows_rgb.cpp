// Expectations of the RGB stream kinds.
#include "support/expected_rows_impl.h"

namespace varno::test::expected_detail {

RowFn rowFnRgb(Kind k, int dest) {
  constexpr int first = int(Kind::RGB8bf), count = int(Kind::RGBA10bf) - first + 1;
  static constexpr auto kFns = rowFnsOf<first, count>();
  return kFns[size_t(int(k) - first) * kDestCount + size_t(dest)];
}

}  // namespace varno::test::expected_detail
