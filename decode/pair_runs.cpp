// The gradient rows in runs of 8-bit 4:2:2 progressive routines, compiled
// once here for every routine of the kind (see decode/pair_runs.h).
#include "decode/pair_runs.h"

namespace varno::pair_runs {

#define VARNO_PAIR_RUNS_DEFINE(order, pump, unchecked)                                           \
  template PumpedRow gradientRunsRow<RowShape<Kind::YCbCr8bv422, Scan::Progressive, false, order>, \
                                     pump, unchecked>(BitReader, uint8_t*, const RunSink&, uint32_t,    \
                                                      RunsAhead&, bool);
VARNO_PAIR_RUNS(VARNO_PAIR_RUNS_DEFINE)

}  // namespace varno::pair_runs
