// The Y'CbCr 8-bit 4:2:2 decompressor component: YCbCr8bv422 and
// YCbCrA8bv4224 frames, both signature forms, through that family's
// decode entry.
#include "component/family_codecs.h"
#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::YCbCr8bv422, Kind::YCbCrA8bv4224};

// Per kind: the default, AppleOnly and RGBOnly lists; the Y'CbCr formats
// are offered whatever the conditions, so the second segment is empty.
constexpr KindLists kLists[] = {
    {Kind::YCbCr8bv422,
     {"@2vuy @yuvs v210 V210 v216 Y216 v408 VUYA v410 V416 r408 r4fl | | @R10S @R16A | VRGB 32",
      "@2vuy @yuvs v210 V210 v408 r408 r4fl | | b64a | 32",
      "@R10S @R16A | VRGB 32"}},
    {Kind::YCbCrA8bv4224,
     {"v408 VUYA V416 r408 r4fl @2vuy @yuvs v210 V210 v216 Y216 v410 | | @R16A @R10S | VRGB 32",
      "v408 r408 r4fl @2vuy @yuvs v210 V210 | | b64a | 32",
      "@R16A | VRGB 32 @R10S"}},
};
static_assert(validLists(kLists));

}  // namespace

const ComponentDescriptor kYCbCrA8bv4224Codec = fullComponent(kKinds, 21288, kLists, Entry::YCbCr8v422);

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(YCbCrA8bv4224Codec, kYCbCrA8bv4224Codec)

VARNO_DEFINE_COMPONENT_ENTRY(YCbCrA8bv4224Codec, Qd5)
