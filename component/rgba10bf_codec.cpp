// The RGB 10-bit decompressor component: RGB10bf and RGBA10bf frames, the
// first signature form only, through the RGB 10-bit decode entry.
#include "component/family_codecs.h"
#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::RGB10bf, Kind::RGBA10bf};

constexpr auto kLists = listsOf(kKinds);

}  // namespace

const ComponentDescriptor kRGBA10bfCodec = fullComponent(kKinds, 21302, kLists, Entry::RGB10);

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(RGBA10bfCodec, kRGBA10bfCodec)

VARNO_DEFINE_COMPONENT_ENTRY(RGBA10bfCodec, Qd0)
