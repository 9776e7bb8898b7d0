// The Y'CbCr 8-bit 4:4:4 decompressor component: the four 8-bit 4:4:4
// kinds, both signature forms, through that family's decode entry.
#include "component/family_codecs.h"
#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::YCbCr8bv444, Kind::YCbCrA8bv4444, Kind::YCbCr8bu444, Kind::YCbCrA8bu4444};

// Per kind: the default, AppleOnly and RGBOnly lists; the kinds differ in
// their own 4:4:4 formats and in where the 16-bit RGB formats stand.
constexpr KindLists kLists[] = {
    {Kind::YCbCr8bv444,
     {"v408 VUYA v410 V416 r4fl r408 | @2vuy @yuvs v210 V210 v216 Y216 | @R16A @R10S | VRGB 32",
      "v408 r408 r4fl | @2vuy @yuvs v210 V210 | b64a | 32",
      "@R10S @R16A | VRGB 32"}},
    {Kind::YCbCrA8bv4444,
     {"v408 VUYA V416 r408 r4fl v410 | @2vuy @yuvs v210 V210 v216 Y216 | @R16A @R10S | VRGB 32",
      "v408 r408 r4fl | @2vuy @yuvs v210 V210 | b64a | 32",
      "@R16A @R10S | VRGB 32"}},
    {Kind::YCbCr8bu444,
     {"r408 v408 VUYA v410 V416 r4fl | @2vuy @yuvs v210 V210 v216 Y216 | @R16A @R10S | VRGB 32",
      "r408 v408 r4fl | @2vuy @yuvs v210 V210 | b64a | 32",
      "@R10S @R16A | VRGB 32"}},
    {Kind::YCbCrA8bu4444,
     {"r408 v408 VUYA V416 r4fl v410 | @2vuy @yuvs v210 V210 v216 Y216 | @R16A @R10S | VRGB 32",
      "r408 v408 r4fl | @2vuy @yuvs v210 V210 | b64a | 32",
      "@R16A @R10S | VRGB 32"}},
};
static_assert(validLists(kLists));

}  // namespace

const ComponentDescriptor kYCbCrA8bv4444Codec = fullComponent(kKinds, 21284, kLists, Entry::YCbCr8_444);

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(YCbCrA8bv4444Codec, kYCbCrA8bv4444Codec)

VARNO_DEFINE_COMPONENT_ENTRY(YCbCrA8bv4444Codec, Qd3)
