// Expectations of the 4:4:4 Y'CbCr stream kinds.
#include "support/expected_rows_impl.h"

namespace varno::test::expected_detail {

RowFn rowFn444(Kind k, int dest) { return rowFnIn<Kind::YCbCr8bv444, Kind::YCbCrA10bv4444>(k, dest); }

}  // namespace varno::test::expected_detail
