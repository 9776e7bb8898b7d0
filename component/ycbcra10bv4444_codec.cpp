// The Y'CbCr 10-bit 4:4:4 decompressor component: YCbCr10bv444 and
// YCbCrA10bv4444 frames, the first signature form only, through that
// family's decode entry.
#include "component/family_codecs.h"
#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::YCbCr10bv444, Kind::YCbCrA10bv4444};

// Per kind: the default, AppleOnly and RGBOnly lists, the deep Y'CbCr
// formats first.
constexpr KindLists kLists[] = {
    {Kind::YCbCr10bv444,
     {"v410 V416 r4fl | v408 VUYA r408 v210 V210 v216 Y216 @2vuy @yuvs | @R16A | @R10S VRGB 32",
      "r4fl | v408 r408 v210 V210 @2vuy @yuvs | b64a | 32",
      "@R16A | @R10S VRGB 32"}},
    {Kind::YCbCrA10bv4444,
     {"V416 v410 r4fl | v408 VUYA r408 v210 V210 v216 Y216 @2vuy @yuvs | @R16A | VRGB 32 @R10S",
      "r4fl v408 | r408 v210 V210 @2vuy @yuvs | b64a | 32",
      "@R16A | VRGB 32 @R10S"}},
};
static_assert(validLists(kLists));

}  // namespace

const ComponentDescriptor kYCbCrA10bv4444Codec = fullComponent(kKinds, 21294, kLists, Entry::YCbCr10_444);

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(YCbCrA10bv4444Codec, kYCbCrA10bv4444Codec)

VARNO_DEFINE_COMPONENT_ENTRY(YCbCrA10bv4444Codec, Qd2)
