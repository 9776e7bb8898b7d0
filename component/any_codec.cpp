// The generic decompressor component.
#include "component/any_codec.h"

#include <array>

#include "varno/components.h"

namespace varno::component {
namespace {

// Every kind listed here is one BeginBand accepts, because componentKind looks a stream's kind up
// in the descriptor's kinds, which is this array.
constexpr Kind kAllKinds[] = {
    Kind::RGB8bf,        Kind::RGBA8bf,        Kind::RGB10bf,       Kind::RGBA10bf,
    Kind::YCbCr8bv444,   Kind::YCbCrA8bv4444,  Kind::YCbCr8bu444,   Kind::YCbCrA8bu4444,
    Kind::YCbCr10bv444,  Kind::YCbCrA10bv4444, Kind::YCbCr8bv422,   Kind::YCbCrA8bv4224,
    Kind::YCbCr8bw422,   Kind::YCbCr10bv422,   Kind::YCbCrA10bv4224,
};

// Every kind's lists but one: its Default-mode RGBA10bf list leaves out the
// 'yuvs' group.
constexpr auto kLists = listsOf(
    kAllKinds,
    {{Kind::RGBA10bf, HostMode::Default,
      "@R16A b48r @R10F | 32 VRGB 16 | r4fl V416 | r408 v408 VUYA v410 v216 Y216 v210 V210 @2vuy"}});
// If validLists rejects the lists, the build stops here.
static_assert(validLists(kLists));

}  // namespace

// fullComponent gives every feature, a 512-byte list handle and version 0x280; 21280 is the id of
// its 'cdci' resource.
const ComponentDescriptor kAnyCodec = fullComponent(kAllKinds, 21280, kLists, Entry::Any);

uint32_t AnyCodecDestinationList(uint32_t streamFormat, HostMode mode, int32_t highAccuracy,
                                 int32_t crossModelFormats, uint32_t* list) {
  // The capacity passed is the handle's size in 32-bit entries: 512 / 4 = 128. Any nonzero flag
  // counts as true.
  return writeDestinationList(kLists, streamFormat, mode, highAccuracy != 0, crossModelFormats != 0, list,
                              uint32_t(kAnyCodec.listHandleBytes / 4));
}

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(AnyCodec, kAnyCodec)

VARNO_DEFINE_COMPONENT_ENTRY(AnyCodec, Qd_)
