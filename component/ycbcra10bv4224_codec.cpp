// The Y'CbCr 10-bit 4:2:2 decompressor component: YCbCr10bv422 and
// YCbCrA10bv4224 frames, the first signature form only, through that
// family's decode entry.
#include "component/family_codecs.h"
#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::YCbCr10bv422, Kind::YCbCrA10bv4224};

// An AppleOnly host gets 32 for the alpha kind only.
constexpr auto kLists = listsOf(
    kKinds, {{Kind::YCbCr10bv422, HostMode::AppleOnly, "v210 V210 r4fl | @2vuy @yuvs v408 r408 | b64a"}});
static_assert(validLists(kLists));

}  // namespace

const ComponentDescriptor kYCbCrA10bv4224Codec = fullComponent(kKinds, 21296, kLists, Entry::YCbCr10_422);

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(YCbCrA10bv4224Codec, kYCbCrA10bv4224Codec)

VARNO_DEFINE_COMPONENT_ENTRY(YCbCrA10bv4224Codec, Qd4)
