// The stand-in's services for the components: what the component tests
// lean on.
#include <gtest/gtest.h>

#include <cstring>

#include "support/component_fixture.h"

namespace {

namespace vp = varno::platform;
using varno::platform::Call;

using ComponentServices = ComponentTest;

// malloc and calloc return 16-aligned blocks counted by liveBlocks; calloc zeroes all 5 x 7 = 35
// bytes and returns null when count x size overflows; failCall makes the next malloc fail;
// free(nullptr) counts as no misuse.
TEST_F(ComponentServices, HeapBlocksAreAlignedCountedAndCanFail) {
  void* a = vp::malloc(3);
  auto* b = static_cast<uint8_t*>(vp::calloc(5, 7));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
  for (int i = 0; i < 35; ++i) EXPECT_EQ(b[i], 0);
  EXPECT_EQ(vp::liveBlocks(), 2);
  EXPECT_EQ(vp::calloc(SIZE_MAX / 2, 4), nullptr);
  varno::platform::failCall(Call::Malloc, 0);
  EXPECT_EQ(vp::malloc(8), nullptr);
  vp::free(a);
  vp::free(b);
  vp::free(nullptr);
  EXPECT_EQ(vp::liveBlocks(), 0);
  EXPECT_EQ(varno::platform::misuseCount(), 0);
}

TEST_F(ComponentServices, BlockMoveAndPixelSizes) {
  uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  // Overlapping ranges copy as with memmove: moving four bytes from the start to offset 2 gives 1
  // 2 1 2 3 4.
  vp::BlockMove(bytes, bytes + 2, 4);
  EXPECT_EQ(std::memcmp(bytes, "\x01\x02\x01\x02\x03\x04", 6), 0);
  varno::platform::failCall(Call::BlockMove, 0);
  vp::BlockMove(bytes + 2, bytes, 4);
  EXPECT_EQ(bytes[0], 1) << "a failed move moves nothing";

  struct Case {
    uint32_t format;
    int16_t bits;
  } cases[] = {{0, 0}, {16, 16}, {32, 32}, {fourcc("2vuy"), 16}, {fourcc("yuvu"), 16},
               {fourcc("b64a"), 64}, {fourcc("b48r"), 48}, {fourcc("r4fl"), 128}, {fourcc("v410"), 32}};
  // Codes 16 and 32 give themselves, and each four-character code gives its own bits per pixel.
  for (const Case& c : cases) EXPECT_EQ(vp::QTGetPixelSize(c.format), c.bits) << c.format;
}

TEST_F(ComponentServices, PortsProcessesAndInstances) {
  vp::PixMap pixels{};
  pixels.baseAddr = reinterpret_cast<vp::Ptr>(uintptr_t(0x80000000));
  vp::PixMap* pixelsPtr = &pixels;
  vp::CGrafPort port{&pixelsPtr};
  EXPECT_EQ(vp::GetPixBaseAddr(vp::GetPortPixMap(&port)), pixels.baseAddr);
  varno::platform::failCall(Call::GetPortPixMap, 0);
  EXPECT_EQ(vp::GetPortPixMap(&port), nullptr);

  vp::setProcess(fourcc("TVOD"), "Player");
  uint8_t name[256] = {};
  vp::ProcessInfoRec info{};
  info.processName = name;
  // Only the current process is known; serial 7 is refused.
  const vp::ProcessSerialNumber current = {0, vp::kCurrentProcess}, other = {0, 7};
  EXPECT_EQ(vp::GetProcessInformation(&current, &info), noErr);
  EXPECT_EQ(info.processSignature, fourcc("TVOD"));
  // processName is filled as a length byte followed by the characters.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Player");
  EXPECT_NE(vp::GetProcessInformation(&other, &info), noErr);

  vp::ComponentInstance base = nullptr;
  EXPECT_NE(vp::OpenADefaultComponent(fourcc("imdc"), fourcc("jpeg"), &base), noErr);
  EXPECT_EQ(vp::OpenADefaultComponent(fourcc("imdc"), fourcc("base"), &base), noErr);
  EXPECT_EQ(vp::liveInstances(), 1);
  vp::setBaseCanDo({0x10});
  EXPECT_EQ(vp::CallComponentCanDo(base, 0x10), 1);
  EXPECT_EQ(vp::CallComponentCanDo(base, 0x11), 0);
  EXPECT_EQ(vp::CloseComponent(base), noErr);
  EXPECT_EQ(vp::liveInstances(), 0);
  // A second close returns badComponentInstance and counts one misuse; reset then clears the
  // recorded state.
  EXPECT_EQ(vp::CloseComponent(base), OSErr(vp::badComponentInstance)) << "closed already";
  EXPECT_EQ(varno::platform::misuseCount(), 1);
  varno::platform::reset();
}

}  // namespace
