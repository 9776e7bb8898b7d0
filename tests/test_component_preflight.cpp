// Preflight of the generic component: arguments, the image description's
// extensions, the capability answers, the list's conditions and the
// line-buffer pool.
#include <gtest/gtest.h>

#include "colour/description_extensions.h"
#include "component/any_codec.h"
#include "support/component_fixture.h"

namespace {

namespace vp = varno::platform;
using varno::platform::Call;
using varno::component::CodecInstance;

// The stream format that every description here uses unless a case replaces it; the list sizes
// below are counted for this format.
constexpr uint32_t kRGB8bfP = 0x42475220;
// The extension type that Preflight reads the source gamma from; addExtension attaches it with the
// raw bytes each test gives.
constexpr OSType kGama = 0x67616D61;

// Each test opens one instance, keeps its record in s and a 640x480 description in desc, then
// preflights through the component entry so the record's fields can be checked afterwards.
class ComponentPreflight : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    ci = open();
    s = record(ci);
    desc = describeStream(kRGB8bfP, 640, 480);
    // The -1 markers show whether Preflight wrote an answer, because a refused preflight must
    // leave them as they are.
    caps.flags = -1;
    caps.bandMin = caps.bandInc = -1;
    params.imageDescription = desc;
    params.capabilities = &caps;
    params.accuracy = 0x200;
  }
  // The description is disposed and the instance closed before the base fixture's teardown runs.
  void TearDown() override {
    DisposeHandle(reinterpret_cast<Handle>(desc));
    CloseComponent(ci);
    ComponentTest::TearDown();
  }
  // p goes to the entry unchanged and may be null, which the argument test uses.
  int32_t preflight(vp::CodecDecompressParams* p) { return vp::callComponent(ci, 0x200, p); }
  // Writes the width into the shared description, so later calls see it, and the record keeps its
  // pool from earlier calls, which the pool tests build on.
  int32_t preflightWidth(int16_t width) {
    (*desc)->width = width;
    return preflight(&params);
  }

  vp::ComponentInstance ci = nullptr;
  CodecInstance* s = nullptr;
  ImageDescriptionHandle desc = nullptr;
  vp::CodecCapabilities caps{};
  vp::CodecDecompressParams params{};
};

// Each spoilt argument must get paramErr before Preflight sets the list pointer or touches the
// capabilities.
TEST_F(ComponentPreflight, RefusesMissingArgumentsBeforeWritingAnything) {
  ImageDescription* emptyRecord = nullptr;
  struct Case {
    const char* name;
    // The third argument is the address of a null record pointer, so "empty description" gives a
    // handle whose master pointer is null.
    void (*spoil)(vp::CodecDecompressParams&, ImageDescriptionHandle, ImageDescription**);
  } cases[] = {
      {"no description", [](auto& p, auto, auto) { p.imageDescription = nullptr; }},
      {"empty description", [](auto& p, auto, auto e) { p.imageDescription = reinterpret_cast<ImageDescriptionHandle>(e); }},
      {"no capabilities", [](auto& p, auto, auto) { p.capabilities = nullptr; }},
      {"negative width", [](auto&, auto d, auto) { (*d)->width = -1; }},
  };
  // The negative-width case writes into the shared description, so the width is set back to 640
  // after every case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils its own copy, but caps is reached through the shared pointer, so the
    // caps.flags check covers every case.
    vp::CodecDecompressParams p = params;
    c.spoil(p, desc, &emptyRecord);
    EXPECT_EQ(preflight(&p), paramErr);
    EXPECT_EQ(p.wantedDestinationPixelTypes, nullptr);
    EXPECT_EQ(caps.flags, -1);
    (*desc)->width = 640;
  }
  EXPECT_EQ(preflight(nullptr), paramErr);
  EXPECT_EQ(varno::component::AnyCodecPreflight(nullptr, &params), paramErr);
  EXPECT_EQ(caps.flags, -1);
  // No extension was fetched in any of these calls, so the argument checks come before any reading
  // of the description.
  EXPECT_EQ(varno::platform::callCount(Call::GetImageDescriptionExtension), 0);
}

// With stream format 0, Preflight returns the status of its failed extension fetch and leaves the
// caps, the gamma, the video standard and the list pointer untouched.
TEST_F(ComponentPreflight, WithoutStreamFormatItAnswersTheFetchStatusAndWritesNothing) {
  ImageDescriptionHandle bare = varno::platform::newImageDescription(0, 640, 480);
  addExtension(bare, kGama, {0, 2, 0, 0});
  // Preset to 2 so that the check below proves Preflight did not overwrite it.
  s->videoStandard = 2;
  params.imageDescription = bare;
  EXPECT_EQ(preflight(&params), kStandInNoExtensionErr);
  EXPECT_EQ(caps.flags, -1);
  EXPECT_EQ(caps.bandMin, -1);
  EXPECT_EQ(s->sourceGamma, 0);
  EXPECT_EQ(s->videoStandard, 2);
  EXPECT_EQ(params.wantedDestinationPixelTypes, nullptr);
  DisposeHandle(reinterpret_cast<Handle>(bare));
}

TEST_F(ComponentPreflight, FillsTheCapabilitiesAndOffersTheList) {
  // Preset to 9 so that the zeros below prove Preflight writes these fields.
  caps.wantedPixelSize = caps.extendWidth = caps.extendHeight = 9;
  EXPECT_EQ(preflight(&params), 0);
  EXPECT_EQ(caps.flags, 0x12000);
  EXPECT_EQ(caps.wantedPixelSize, 0);
  EXPECT_EQ(caps.extendWidth, 0);
  EXPECT_EQ(caps.extendHeight, 0);
  // Both band values equal the image height, 480, so the whole image is one band.
  EXPECT_EQ(caps.bandMin, 480);
  EXPECT_EQ(caps.bandInc, 480);
  // The handle given back is the record's own list; its first entry, code 32, gives the preferred
  // offscreen pixel size of 32.
  EXPECT_EQ(params.wantedDestinationPixelTypes, s->wantedPixelTypes);
  EXPECT_EQ(listIn(s->wantedPixelTypes).front(), 32u);
  EXPECT_EQ(params.preferredOffscreenPixelSize, 32);

  // A stream format no kind has: only the terminator, and the pixel size of 0.
  ImageDescriptionHandle unknown = describeStream(0x12345678, 640, 480);
  params.imageDescription = unknown;
  EXPECT_EQ(preflight(&params), 0);
  EXPECT_TRUE(listIn(s->wantedPixelTypes).empty());
  // An empty list leaves only the terminator, and QTGetPixelSize(0) is 0.
  EXPECT_EQ(params.preferredOffscreenPixelSize, 0);
  DisposeHandle(reinterpret_cast<Handle>(unknown));
}

TEST_F(ComponentPreflight, SourceGammaComesFromAWholeGamaExtensionAndStays) {
  ImageDescriptionHandle withGamma = describeStream(kRGB8bfP, 64, 64);
  addExtension(withGamma, kGama, {0x00, 0x01, 0xCC, 0xCD});
  params.imageDescription = withGamma;
  EXPECT_EQ(preflight(&params), 0);
  // The four bytes are read big-endian: 00 01 CC CD gives 0x0001CCCD.
  EXPECT_EQ(s->sourceGamma, 0x0001CCCD);

  ImageDescriptionHandle shortGamma = describeStream(kRGB8bfP, 64, 64);
  addExtension(shortGamma, kGama, {0x00, 0x02, 0x00});
  struct Case {
    const char* name;
    ImageDescriptionHandle desc;
    bool handlelessFetch;
  } cases[] = {{"none", desc, false}, {"three bytes", shortGamma, false}, {"status 0, no handle", withGamma, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    params.imageDescription = c.desc;
    // The 'Zavi' fetch runs first; the 'gama' fetch then reports success
    // without giving a copy.
    if (c.handlelessFetch) varno::platform::failCall(Call::GetImageDescriptionExtension, noErr, 1);
    EXPECT_EQ(preflight(&params), 0);
    EXPECT_EQ(s->sourceGamma, 0x0001CCCD);
  }
  DisposeHandle(reinterpret_cast<Handle>(withGamma));
  DisposeHandle(reinterpret_cast<Handle>(shortGamma));
}

TEST_F(ComponentPreflight, UnspecifiedVideoStandardIsStoredAsNtsc) {
  EXPECT_EQ(preflight(&params), 0);
  EXPECT_EQ(s->videoStandard, 0) << "no 'colr': unspecified";
  // 0 comes last, so it must overwrite the 3 stored by the previous pass rather than be skipped.
  for (uint32_t standard : {1u, 2u, 3u, 0u}) {
    ImageDescriptionHandle coloured = describeStream(kRGB8bfP, 64, 64);
    SetImageDescriptionVideoStandard(reinterpret_cast<VarnoImageDescriptionHandle>(coloured), standard);
    params.imageDescription = coloured;
    EXPECT_EQ(preflight(&params), 0);
    EXPECT_EQ(s->videoStandard, int32_t(standard)) << standard;
    DisposeHandle(reinterpret_cast<Handle>(coloured));
  }
}

// Each row sets the version, accuracy, final port base address and frame time, and gives the
// expected list length; accuracy 0x200 alone yields 38 or 13, so the conditions are only decided
// together.
TEST_F(ComponentPreflight, AccuracyAndTheFinalDestinationDecideTheListConditions) {
  // RGB8bf in the default mode: 13 entries without crossModelFormats, 38
  // with it, 15 with both conditions.
  vp::PixMap pixels{};
  vp::PixMap* pixelsPtr = &pixels;
  // The port holds a pointer to pixelsPtr, so changing pixels.baseAddr per case changes what the
  // component reads through the port.
  vp::CGrafPort port{&pixelsPtr};
  // This is an arbitrary non-null address; the cases only switch frameTime between it and null.
  auto* someTime = reinterpret_cast<vp::ICMFrameTimeRecord*>(uintptr_t(0x100));
  struct Case {
    uint32_t version;
    uint32_t accuracy;
    bool hasPort;
    uintptr_t baseAddr;
    bool hasFrameTime;
    size_t entries;
  } cases[] = {
      {0x07000000, 0x200, true, 0x80000000, true, 38},  {0x07000000, 0x200, false, 0, false, 13},
      {0x07000000, 0x201, false, 0, true, 15},          {0x07000000, 0x201, false, 0, false, 13},
      {0x06FFFFFF, 0x200, false, 0, false, 38},         {0x06FFFFFF, 0x200, true, 0x7FFFFFFF, false, 38},
      {0x06FFFFFF, 0x200, true, 0x80000000, true, 13},  {0x06FFFFFF, 0x201, true, 0x7FFFFFFF, false, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.version << " accuracy " << c.accuracy << " base "
                                    << c.baseAddr << " time " << c.hasFrameTime);
    s->quickTimeVersion = c.version;
    params.accuracy = c.accuracy;
    pixels.baseAddr = reinterpret_cast<vp::Ptr>(c.baseAddr);
    params.finalDestinationPort = c.hasPort ? &port : nullptr;
    params.frameTime = c.hasFrameTime ? someTime : nullptr;
    EXPECT_EQ(preflight(&params), 0);
    EXPECT_EQ(listIn(s->wantedPixelTypes).size(), c.entries);
  }
}

// The slot size is 8 x width + 24. At width 2049 that is 16416, which equals the inline buffer, so
// there is no pool; at 2050 it is 16424.
TEST_F(ComponentPreflight, PoolStartsAboveTheInlineBufferAndOnlyGrows) {
  EXPECT_EQ(preflightWidth(2049), 0);
  EXPECT_EQ(s->poolSlotSize, 0u) << "need 16416 fits the inline buffer";
  EXPECT_EQ(varno::platform::callCount(Call::Malloc), 0);

  EXPECT_EQ(preflightWidth(2050), 0);
  EXPECT_EQ(s->poolSlotSize, 16424u);
  char* block = s->poolSlots[0];
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 32; ++i) {
    // Slots are spaced 16432 bytes apart, which is 16424 rounded up to a multiple of 16, and all
    // 32 come from one malloc.
    EXPECT_EQ(s->poolSlots[size_t(i)], block + i * 16432) << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s->poolSlots[size_t(i)]) % 16, 0u) << i;
  }
  EXPECT_EQ(varno::platform::calls(Call::Malloc).at(0).code, 32u * 16432u);

  // Mask 0x5 marks slots 0 and 2 as busy.
  s->poolInUseMask = 0x5;
  EXPECT_EQ(preflightWidth(100), 0);
  EXPECT_EQ(s->poolSlots[0], block) << "never made smaller";
  EXPECT_EQ(s->poolInUseMask, 0x5u);

  // A wider image while slots are busy keeps the old block and slot size, and frees nothing.
  EXPECT_EQ(preflightWidth(3000), 0);
  EXPECT_EQ(s->poolSlots[0], block) << "slots in use keep their block";
  EXPECT_EQ(s->poolSlotSize, 16424u);
  EXPECT_EQ(varno::platform::callCount(Call::Free), 0);

  s->poolInUseMask = 0;
  EXPECT_EQ(preflightWidth(32767), 0);
  // With no slot busy, the pool grows to 8 x 32767 + 24 = 262160, and the old block is freed
  // exactly once.
  EXPECT_EQ(s->poolSlotSize, 8u * 32767 + 24);
  EXPECT_EQ(varno::platform::callCount(Call::Free), 1);
  EXPECT_EQ(s->poolInUseMask, 0u);
}

// The old block is freed before the new allocation is tried, so a failure leaves no pool but keeps
// the caps and the 13-entry list; the retry then succeeds at 8 x 4000 + 24.
TEST_F(ComponentPreflight, AFailedPoolAllocationLeavesNoPool) {
  EXPECT_EQ(preflightWidth(2050), 0);
  // The mask is cleared so that growing may replace the block.
  s->poolInUseMask = 0;
  varno::platform::failCall(Call::Malloc, 0);
  EXPECT_EQ(preflightWidth(4000), memFullErr);
  EXPECT_EQ(s->poolSlotSize, 0u);
  EXPECT_EQ(s->poolSlots[0], nullptr);
  EXPECT_EQ(s->poolInUseMask, 0u);
  EXPECT_EQ(vp::liveBlocks(), 1) << "the record alone: the old block went first";
  EXPECT_EQ(caps.flags, 0x12000) << "the rest of the answers stay";
  EXPECT_EQ(listIn(s->wantedPixelTypes).size(), 13u);
  EXPECT_EQ(preflightWidth(4000), 0);
  EXPECT_EQ(s->poolSlotSize, 8u * 4000 + 24);
}

}  // namespace
