// The Y'CbCr 10-bit 4:2:2 decompressor component: YCbCr10bv422 and
// YCbCrA10bv4224 frames, the first signature form only, through that
// family's decode entry.
#include "component/family_codecs.h"
#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::YCbCr10bv422, Kind::YCbCrA10bv4224};

// Per kind: the default, AppleOnly and RGBOnly lists. An AppleOnly host
// gets 32 for the alpha kind only.
constexpr KindLists kLists[] = {
    {Kind::YCbCr10bv422,
     {"v210 V210 v216 Y216 v410 V416 r4fl | @2vuy @yuvs v408 VUYA r408 | @R16A | @R10S VRGB 32",
      "v210 V210 r4fl | @2vuy @yuvs v408 r408 | b64a",
      "@R16A | @R10S VRGB 32"}},
    {Kind::YCbCrA10bv4224,
     {"V416 r4fl v210 V210 v216 Y216 v410 | v408 VUYA r408 @2vuy @yuvs | @R16A | VRGB 32 @R10S",
      "r4fl v210 V210 | v408 r408 @2vuy @yuvs | b64a | 32",
      "@R16A | VRGB 32 @R10S"}},
};
static_assert(validLists(kLists));

}  // namespace

const ComponentDescriptor kYCbCrA10bv4224Codec = fullComponent(kKinds, 21296, kLists, Entry::YCbCr10_422);

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(YCbCrA10bv4224Codec, kYCbCrA10bv4224Codec)

VARNO_DEFINE_COMPONENT_ENTRY(YCbCrA10bv4224Codec, Qd4)
