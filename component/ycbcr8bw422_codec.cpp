// The Y'CbCr 8-bit 4:2:2 'w' decompressor component.
#include "component/ycbcr8bw422_codec.h"

#include "varno/components.h"

namespace varno::component {
namespace {

constexpr Kind kKinds[] = {Kind::YCbCr8bw422};

// Its one kind's lists; every other stream format gets the empty list.
constexpr auto kLists = listsOf(kKinds);

}  // namespace

const ComponentDescriptor kYCbCr8bw422Codec = {
    .kinds = kKinds,
    .codecInfoId = 21292,
    .version = 0x280,
    .lists = kLists,
    .listHandleBytes = 16,
    .preferredSizeFormat = 0x79757675,  // 'yuvu', whatever the list
    .inlineLineBufferBytes = 4104,
    .inlineAreaBytes = 4108,
    .decodeEntry = Entry::YCbCr8w422,
    .features = {.hostPolicy = false,
                 .registersPixelFormats = false,
                 .videoStandard = false,
                 .listConditions = false,
                 .listLengthLimit = false},
};

}  // namespace varno::component

VARNO_DEFINE_COMPONENT_HANDLERS(YCbCr8bw422Codec, kYCbCr8bw422Codec)

VARNO_DEFINE_COMPONENT_ENTRY(YCbCr8bw422Codec, Qd6)
