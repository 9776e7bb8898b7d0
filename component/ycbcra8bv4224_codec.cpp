// The Y'CbCr 8-bit 4:2:2 decompressor component: YCbCr8bv422 and
// YCbCrA8bv4224 frames, both signature forms, through that family's
// decode entry.
#include "component/family_codecs.h"
#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::YCbCr8bv422, Kind::YCbCrA8bv4224};

constexpr auto kLists = listsOf(kKinds);

}  // namespace

const ComponentDescriptor kYCbCrA8bv4224Codec = fullComponent(kKinds, 21288, kLists, Entry::YCbCr8v422);

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(YCbCrA8bv4224Codec, kYCbCrA8bv4224Codec)

VARNO_DEFINE_COMPONENT_ENTRY(YCbCrA8bv4224Codec, Qd5)
