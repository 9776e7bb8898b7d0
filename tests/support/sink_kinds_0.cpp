// Decode-sink instantiations of one range of stream kinds.
#include "support/sink_impl.h"

namespace varno::test::sink_detail {

SinkFn sinkForKinds0(int index) {
  static constexpr auto kSinks = sinksOf<kSinkSplit[0], kSinkSplit[1] - kSinkSplit[0]>();
  return kSinks[size_t(index)];
}

}  // namespace varno::test::sink_detail
