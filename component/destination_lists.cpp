// Writing a destination list from a component's segment table.
#include "component/destination_lists.h"

namespace varno::component {

uint32_t writeDestinationList(std::span<const KindLists> lists, uint32_t streamFormat, HostMode mode,
                              bool highAccuracy, bool crossModelFormats, uint32_t* out,
                              uint32_t capacityWords) {
  uint32_t n = 0;
  // Counts every code but stores one only while a slot stays free for the terminator: with
  // capacityWords 4 and six codes, out[0] to out[2] hold the first three and n ends at 6.
  auto put = [&](uint32_t code) {
    if (n + 1 < capacityWords) out[n] = code;
    ++n;
  };
  const KindLists* found = nullptr;
  // A later kind whose progressive or interlaced code matches replaces an earlier match, so the
  // last one in lists wins.
  for (const KindLists& k : lists) {
    const KindInfo& info = kindInfo(k.kind);
    if (info.progressiveCode == streamFormat || info.interlacedCode == streamFormat) found = &k;
  }
  if (found != nullptr) {
    const std::string_view text = found->byMode[size_t(mode)];
    // Segment A is always written; for example, outside RGBOnly with highAccuracy and
    // crossModelFormats both true, only A and C are written.
    bool wanted[4];
    if (mode == HostMode::RGBOnly) {
      wanted[0] = true;
      wanted[1] = !highAccuracy;
      wanted[2] = wanted[3] = false;
    } else {
      wanted[0] = true;
      wanted[1] = !(highAccuracy && crossModelFormats);
      wanted[2] = crossModelFormats;
      wanted[3] = crossModelFormats && !highAccuracy;
    }
    for (int s = 0; s < 4; ++s)
      if (wanted[s]) list_detail::forEachCode(list_detail::segment(text, s), put);
  }
  // The terminator follows the last stored code, or takes the final slot when the list was cut
  // short; with capacityWords 0 nothing is written.
  if (capacityWords > 0) out[std::min(n, capacityWords - 1)] = 0;
  return n;
}

}  // namespace varno::component
