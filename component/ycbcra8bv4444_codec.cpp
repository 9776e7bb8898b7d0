// The Y'CbCr 8-bit 4:4:4 decompressor component: the four 8-bit 4:4:4
// kinds, both signature forms, through that family's decode entry.
#include "component/family_codecs.h"
#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::YCbCr8bv444, Kind::YCbCrA8bv4444, Kind::YCbCr8bu444, Kind::YCbCrA8bu4444};

constexpr auto kLists = listsOf(kKinds);

}  // namespace

const ComponentDescriptor kYCbCrA8bv4444Codec = fullComponent(kKinds, 21284, kLists, Entry::YCbCr8_444);

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(YCbCrA8bv4444Codec, kYCbCrA8bv4444Codec)

VARNO_DEFINE_COMPONENT_ENTRY(YCbCrA8bv4444Codec, Qd3)
