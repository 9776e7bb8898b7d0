// The Y'CbCr 10-bit 4:4:4 decompressor component: YCbCr10bv444 and
// YCbCrA10bv4444 frames, the first signature form only, through that
// family's decode entry.
#include "component/family_codecs.h"
#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::YCbCr10bv444, Kind::YCbCrA10bv4444};

// The alpha kind puts 'v410' before 'r4fl', and 'v408' in the AppleOnly
// list's first segment.
constexpr auto kLists = listsOf(
    kKinds,
    {{Kind::YCbCrA10bv4444, HostMode::Default,
      "V416 v410 r4fl | v408 VUYA r408 v210 V210 v216 Y216 @2vuy @yuvs | @R16A | VRGB 32 @R10S"},
     {Kind::YCbCrA10bv4444, HostMode::AppleOnly, "r4fl v408 | r408 v210 V210 @2vuy @yuvs | b64a | 32"}});
static_assert(validLists(kLists));

}  // namespace

const ComponentDescriptor kYCbCrA10bv4444Codec = fullComponent(kKinds, 21294, kLists, Entry::YCbCr10_444);

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(YCbCrA10bv4444Codec, kYCbCrA10bv4444Codec)

VARNO_DEFINE_COMPONENT_ENTRY(YCbCrA10bv4444Codec, Qd2)
