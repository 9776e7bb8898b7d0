// Expectations of the 4:2:2 Y'CbCr stream kinds.
#include "support/expected_rows_impl.h"

namespace varno::test::expected_detail {

RowFn rowFn422(Kind k, int dest) { return rowFnIn<Kind::YCbCr8bv422, Kind::YCbCrA10bv4224>(k, dest); }

}  // namespace varno::test::expected_detail
