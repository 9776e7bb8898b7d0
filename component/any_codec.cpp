// The generic decompressor component.
#include "component/any_codec.h"

#include <array>

#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kAllKinds[] = {
    Kind::RGB8bf,        Kind::RGBA8bf,        Kind::RGB10bf,       Kind::RGBA10bf,
    Kind::YCbCr8bv444,   Kind::YCbCrA8bv4444,  Kind::YCbCr8bu444,   Kind::YCbCrA8bu4444,
    Kind::YCbCr10bv444,  Kind::YCbCrA10bv4444, Kind::YCbCr8bv422,   Kind::YCbCrA8bv4224,
    Kind::YCbCr8bw422,   Kind::YCbCr10bv422,   Kind::YCbCrA10bv4224,
};

// Per kind: the default, AppleOnly and RGBOnly lists, segments A | B | C | D
// (RGBOnly: A | B).
constexpr KindLists kLists[] = {
    {Kind::RGB8bf,
     {"32 VRGB @R10F b48r @R16A | 16 | r4fl v410 V416 | r408 v408 VUYA v210 V210 v216 Y216 @2vuy @yuvs",
      "32 b48r b64a | 16 | r4fl | r408 v408 v210 V210 @2vuy @yuvs",
      "32 VRGB @R10F b48r @R16A | 16"}},
    {Kind::RGBA8bf,
     {"32 @R16A VRGB @R10F b48r | 16 | r4fl V416 v410 | r408 v408 VUYA v210 V210 v216 Y216 @2vuy @yuvs",
      "32 b64a b48r | 16 | r4fl | r408 v408 v210 V210 @2vuy @yuvs",
      "32 @R16A VRGB @R10F b48r | 16"}},
    {Kind::RGB10bf,
     {"@R10F b48r @R16A | 32 VRGB 16 | r4fl V416 | v410 r408 v408 VUYA v216 Y216 v210 V210 @2vuy @yuvs",
      "b48r b64a | 32 16 | r4fl | r408 v408 v210 V210 @2vuy @yuvs",
      "@R10F b48r @R16A | 32 VRGB 16"}},
    {Kind::RGBA10bf,
     {"@R16A b48r @R10F | 32 VRGB 16 | r4fl V416 | r408 v408 VUYA v410 v216 Y216 v210 V210 @2vuy",
      "b64a b48r | 32 16 | r4fl | r408 v408 v210 V210 @2vuy @yuvs",
      "@R16A b48r @R10F | 32 VRGB 16"}},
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
    {Kind::YCbCr10bv444,
     {"v410 V416 r4fl | v408 VUYA r408 v210 V210 v216 Y216 @2vuy @yuvs | @R16A | @R10S VRGB 32",
      "r4fl | v408 r408 v210 V210 @2vuy @yuvs | b64a | 32",
      "@R16A | @R10S VRGB 32"}},
    {Kind::YCbCrA10bv4444,
     {"V416 r4fl v410 | v408 VUYA r408 v210 V210 v216 Y216 @2vuy @yuvs | @R16A | VRGB 32 @R10S",
      "r4fl | v408 r408 v210 V210 @2vuy @yuvs | b64a | 32",
      "@R16A | VRGB 32 @R10S"}},
    {Kind::YCbCr8bv422,
     {"@2vuy @yuvs v210 V210 v216 Y216 v408 VUYA v410 V416 r408 r4fl | | @R10S @R16A | VRGB 32",
      "@2vuy @yuvs v210 V210 v408 r408 r4fl | | b64a | 32",
      "@R10S @R16A | VRGB 32"}},
    {Kind::YCbCrA8bv4224,
     {"v408 VUYA V416 r408 r4fl @2vuy @yuvs v210 V210 v216 Y216 v410 | | @R16A @R10S | VRGB 32",
      "v408 r408 r4fl @2vuy @yuvs v210 V210 | | b64a | 32",
      "@R16A | VRGB 32 @R10S"}},
    {Kind::YCbCr8bw422, {"yuvu yuv2", "yuvu yuv2", "yuvu yuv2"}},
    {Kind::YCbCr10bv422,
     {"v210 V210 v216 Y216 v410 V416 r4fl | @2vuy @yuvs v408 VUYA r408 | @R16A | @R10S VRGB 32",
      "v210 V210 r4fl | @2vuy @yuvs v408 r408 | b64a | 32",
      "@R16A | @R10S VRGB 32"}},
    {Kind::YCbCrA10bv4224,
     {"V416 r4fl v210 V210 v216 Y216 v410 | v408 VUYA r408 @2vuy @yuvs | @R16A | VRGB 32 @R10S",
      "r4fl v210 V210 | v408 r408 @2vuy @yuvs | b64a | 32",
      "@R16A | VRGB 32 @R10S"}},
};
static_assert(validLists(kLists));

}  // namespace

const ComponentDescriptor kAnyCodec = fullComponent(kAllKinds, 21280, kLists, Entry::Any);

uint32_t AnyCodecDestinationList(uint32_t streamFormat, HostMode mode, int32_t highAccuracy,
                                 int32_t crossModelFormats, uint32_t* list) {
  return writeDestinationList(kLists, streamFormat, mode, highAccuracy != 0, crossModelFormats != 0, list,
                              uint32_t(kAnyCodec.listHandleBytes / 4));
}

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(AnyCodec, kAnyCodec)

VARNO_DEFINE_COMPONENT_ENTRY(AnyCodec, Qd_)
