// Decode-sink instantiations of one range of stream kinds.
#include "support/sink_impl.h"

namespace varno::test::sink_detail {

SinkFn sinkForKinds3(int index) {
  static constexpr auto kSinks = sinksOf<kSinkSplit[3], kSinkSplit[4] - kSinkSplit[3]>();
  return kSinks[size_t(index)];
}

}  // namespace varno::test::sink_detail
