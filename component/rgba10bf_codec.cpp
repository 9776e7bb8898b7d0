// The RGB 10-bit decompressor component: RGB10bf and RGBA10bf frames, the
// first signature form only, through the RGB 10-bit decode entry.
#include "component/family_codecs.h"
#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::RGB10bf, Kind::RGBA10bf};

// Per kind: the default, AppleOnly and RGBOnly lists. RGB formats lead;
// the Y'CbCr formats follow only for a final destination.
constexpr KindLists kLists[] = {
    {Kind::RGB10bf,
     {"@R10F b48r @R16A | 32 VRGB 16 | r4fl V416 | v410 r408 v408 VUYA v216 Y216 v210 V210 @2vuy @yuvs",
      "b48r b64a | 32 16 | r4fl | r408 v408 v210 V210 @2vuy @yuvs",
      "@R10F b48r @R16A | 32 VRGB 16"}},
    {Kind::RGBA10bf,
     {"@R16A b48r @R10F | 32 VRGB 16 | r4fl V416 | r408 v408 VUYA v410 v216 Y216 v210 V210 @2vuy @yuvs",
      "b64a b48r | 32 16 | r4fl | r408 v408 v210 V210 @2vuy @yuvs",
      "@R16A b48r @R10F | 32 VRGB 16"}},
};
static_assert(validLists(kLists));

}  // namespace

const ComponentDescriptor kRGBA10bfCodec = fullComponent(kKinds, 21302, kLists, Entry::RGB10);

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(RGBA10bfCodec, kRGBA10bfCodec)

VARNO_DEFINE_COMPONENT_ENTRY(RGBA10bfCodec, Qd0)
