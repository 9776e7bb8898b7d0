// The RGB 8-bit decompressor component: RGB8bf and RGBA8bf frames, both
// signature forms, through the RGB 8-bit decode entry.
#include "component/family_codecs.h"
#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::RGB8bf, Kind::RGBA8bf};

// Per kind: the default, AppleOnly and RGBOnly lists, always led by 32.
constexpr KindLists kLists[] = {
    {Kind::RGB8bf,
     {"32 VRGB @R10F b48r @R16A | 16 | r4fl v410 V416 | r408 v408 VUYA v210 V210 v216 Y216 @2vuy @yuvs",
      "32 b48r b64a | 16 | r4fl | r408 v408 v210 V210 @2vuy @yuvs",
      "32 VRGB @R10F b48r @R16A | 16"}},
    {Kind::RGBA8bf,
     {"32 @R16A VRGB @R10F b48r | 16 | r4fl V416 v410 | r408 v408 VUYA v210 V210 v216 Y216 @2vuy @yuvs",
      "32 b64a b48r | 16 | r4fl | r408 v408 v210 V210 @2vuy @yuvs",
      "32 @R16A VRGB @R10F b48r | 16"}},
};
static_assert(validLists(kLists));

}  // namespace

const ComponentDescriptor kRGBA8bfCodec = fullComponent(kKinds, 21282, kLists, Entry::RGB8);

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(RGBA8bfCodec, kRGBA8bfCodec)

VARNO_DEFINE_COMPONENT_ENTRY(RGBA8bfCodec, Qd1)
