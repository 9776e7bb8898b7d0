// Expectations of the RGB stream kinds.
#include "support/expected_rows_impl.h"

namespace varno::test::expected_detail {

RowFn rowFnRgb(Kind k, int dest) { return rowFnIn<Kind::RGB8bf, Kind::RGBA10bf>(k, dest); }

}  // namespace varno::test::expected_detail
