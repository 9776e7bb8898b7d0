// Open and Close of the generic component, and its information requests.
// (Open failures of every component: test_component_suite.cpp.)
#include <gtest/gtest.h>

#include "component/any_codec.h"
#include "support/component_fixture.h"

namespace {

namespace vp = varno::platform;
using varno::platform::Call;
using varno::component::CodecInstance;

using ComponentLifecycle = ComponentTest;

// The hook sets only EDX bit 26 of leaf 1. With it, Open is expected to record MMX, vector use and
// SSE all as available.
TEST_F(ComponentLifecycle, OpenFillsTheRecordAndASecondInstanceDescribesNothingNew) {
  vp::setCpuidHook([](uint32_t leaf) { return vp::CpuidRegisters{0, 0, 0, leaf == 1 ? 1u << 26 : 0}; });
  vp::ComponentInstance a = open();
  CodecInstance* s = record(a);
  EXPECT_EQ(s->self, a);
  EXPECT_EQ(s->target, a);
  EXPECT_TRUE(vp::isBaseDecompressor(s->delegate));
  EXPECT_EQ(vp::instanceTarget(s->delegate), a);
  EXPECT_EQ(GetHandleSize(s->wantedPixelTypes), 512);
  EXPECT_EQ(s->hasMMX, 1);
  EXPECT_EQ(s->vectorAllowed, 1);
  EXPECT_EQ(s->hasSSE, 1);
  EXPECT_EQ(s->extraDecodeFlag, 0);
  EXPECT_EQ(s->pixelFormatVariant, 0);
  EXPECT_EQ(s->quickTimeVersion, varno::platform::kDefaultFrameworkVersion);
  EXPECT_EQ(s->sourceGamma, 0);
  EXPECT_EQ(s->poolSlotSize, 0u);
  // This counts the pixel-format descriptions made by the first Open; the second Open must add
  // none, while still getting its own record.
  const int described = varno::platform::callCount(Call::ICMSetPixelFormatInfo);
  EXPECT_GT(described, 0);

  vp::ComponentInstance b = open();
  EXPECT_NE(record(b), s);
  EXPECT_EQ(varno::platform::callCount(Call::ICMSetPixelFormatInfo), described);
  EXPECT_EQ(CloseComponent(a), noErr);
  EXPECT_EQ(CloseComponent(b), noErr);
  EXPECT_EQ(varno::platform::callCount(Call::CloseComponent), 4) << "each instance and its delegate";
}

// With null storage, Close returns 0 without freeing anything.
TEST_F(ComponentLifecycle, CloseWithoutStorageDoesNothing) {
  EXPECT_EQ(varno::component::AnyCodecClose(nullptr, nullptr), 0);
  EXPECT_EQ(varno::platform::callCount(Call::Free), 0);
}

// The 0x5A fill gives a known pattern, so a failed request can be shown to leave every byte of
// info as it was.
TEST_F(ComponentLifecycle, GetCodecInfoCopiesTheComponentsOwnRecord) {
  vp::ComponentInstance ci = open();
  vp::CodecInfo info;
  std::memset(&info, 0x5A, sizeof info);
  const vp::CodecInfo untouched = info;

  varno::platform::clearCalls();
  // A null destination is refused before the component reads its resource.
  EXPECT_EQ(vp::callComponent(ci, 0x000, static_cast<vp::CodecInfo*>(nullptr)), paramErr);
  EXPECT_EQ(varno::platform::callCount(Call::GetComponentResource), 0);

  EXPECT_EQ(vp::callComponent(ci, 0x000, &info), 0);
  // The copy must equal the component's own info resource, which holds exactly 72 bytes here.
  const auto resource = vp::componentResource(vp::kCodecInfoResourceType, 21280);
  ASSERT_TRUE(resource && resource->size() == 72);
  EXPECT_EQ(std::memcmp(&info, resource->data(), 72), 0);

  // A resource longer than 72 bytes is still accepted, and the first 72 bytes of it land in info.
  std::vector<uint8_t> longer(80, 7);
  vp::setComponentResource(vp::kCodecInfoResourceType, 21280, longer);
  EXPECT_EQ(vp::callComponent(ci, 0x000, &info), 0);
  EXPECT_EQ(std::memcmp(&info, longer.data(), 72), 0);

  // Both an absent resource and one a byte short of 72 must make the call fail and leave info
  // unchanged.
  struct Missing {
    const char* name;
    std::optional<std::vector<uint8_t>> bytes;
  } missing[] = {{"absent", std::nullopt}, {"71 bytes", std::vector<uint8_t>(71, 1)}};
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.name);
    info = untouched;
    if (m.bytes)
      vp::setComponentResource(vp::kCodecInfoResourceType, 21280, *m.bytes);
    else
      vp::removeComponentResource(vp::kCodecInfoResourceType, 21280);
    EXPECT_NE(vp::callComponent(ci, 0x000, &info), 0);
    EXPECT_EQ(std::memcmp(&info, &untouched, sizeof info), 0);
  }
  CloseComponent(ci);
}

// Qd_ is called directly with null storage. Selector 0x008 reads the description handle from slot
// 0 and the size pointer from slot 4, and the stored dataSize comes back unchanged, even when
// negative.
TEST_F(ComponentLifecycle, CompressedImageSizeIsTheStoredDataSizeEvenWithoutStorage) {
  ImageDescriptionHandle desc = varno::platform::newImageDescription(0, 8, 8);
  int32_t size = -1;
  for (int32_t stored : {0, 123456, -5}) {
    (*desc)->dataSize = stored;
    vp::ComponentParameters p = vp::makeParams(
        0x008, {reinterpret_cast<uintptr_t>(desc), 0, 0, 0, reinterpret_cast<uintptr_t>(&size)});
    EXPECT_EQ(Qd_(&p, nullptr), 0);
    EXPECT_EQ(size, stored);
  }
  ImageDescription* empty = nullptr;
  // A null handle, a handle to a null description, and a null size pointer are each refused with
  // paramErr, and size keeps its 77.
  const uintptr_t args[][2] = {{0, reinterpret_cast<uintptr_t>(&size)},
                               {reinterpret_cast<uintptr_t>(&empty), reinterpret_cast<uintptr_t>(&size)},
                               {reinterpret_cast<uintptr_t>(desc), 0}};
  for (const auto& a : args) {
    size = 77;
    vp::ComponentParameters p = vp::makeParams(0x008, {a[0], 0, 0, 0, a[1]});
    EXPECT_EQ(Qd_(&p, nullptr), paramErr);
    EXPECT_EQ(size, 77);
  }
  DisposeHandle(reinterpret_cast<Handle>(desc));
}

// A match needs source and destination both equal to the recorded source gamma. Two equal gammas
// of 0x00020000 still do not match, because they differ from the source gamma.
TEST_F(ComponentLifecycle, GammaMatchesOnlyTheSourceGamma) {
  vp::ComponentInstance ci = open();
  int32_t canMatch = -1;
  Fixed gamma = -1;
  EXPECT_EQ(vp::callComponent(ci, 0x029, &gamma), 0);
  EXPECT_EQ(gamma, 0) << "before any Preflight";
  EXPECT_EQ(vp::callComponent(ci, 0x028, 0, 0, &canMatch), 0);
  EXPECT_EQ(canMatch, 1) << "no 'gama' seen: 0 matches 0";

  record(ci)->sourceGamma = 0x0001CCCD;
  struct Case {
    Fixed src, dst;
    int32_t match;
  } cases[] = {{0x0001CCCD, 0x0001CCCD, 1}, {0x00020000, 0x00020000, 0}, {0x0001CCCD, 0x00010000, 0},
               {0x00010000, 0x0001CCCD, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(vp::callComponent(ci, 0x028, c.src, c.dst, &canMatch), 0);
    EXPECT_EQ(canMatch, c.match) << c.src << " " << c.dst;
  }
  EXPECT_EQ(vp::callComponent(ci, 0x029, &gamma), 0);
  EXPECT_EQ(gamma, 0x0001CCCD);
  EXPECT_EQ(vp::callComponent(ci, 0x028, 0, 0, static_cast<int32_t*>(nullptr)), paramErr);
  EXPECT_EQ(vp::callComponent(ci, 0x029, static_cast<Fixed*>(nullptr)), paramErr);
  // With null storage, the gamma request fails even though the out pointer is valid.
  vp::ComponentParameters p = vp::makeParams(0x029, {reinterpret_cast<uintptr_t>(&gamma)});
  EXPECT_EQ(Qd_(&p, nullptr), paramErr);
  CloseComponent(ci);
}

}  // namespace
