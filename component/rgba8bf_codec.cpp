// The RGB 8-bit decompressor component: RGB8bf and RGBA8bf frames, both
// signature forms, through the RGB 8-bit decode entry.
#include "component/family_codecs.h"
#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::RGB8bf, Kind::RGBA8bf};

constexpr auto kLists = listsOf(kKinds);

}  // namespace

const ComponentDescriptor kRGBA8bfCodec = fullComponent(kKinds, 21282, kLists, Entry::RGB8);

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(RGBA8bfCodec, kRGBA8bfCodec)

VARNO_DEFINE_COMPONENT_ENTRY(RGBA8bfCodec, Qd1)
