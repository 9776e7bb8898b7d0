// The platform stand-in itself: the guarantees other tests lean on.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/control.h"
#include "platform/platform.h"
#include "support/platform_fixture.h"

namespace {

using varno::platform::Call;
using Bytes = std::vector<uint8_t>;

using PlatformStandIn = PlatformTest;

// A grown handle keeps its leading bytes. A negative size fails with paramErr and leaves the size
// as it was. A nil handle reports size 0 with nilHandleErr. Disposing of nil is not misuse, but
// disposing of a handle twice counts as one.
TEST_F(PlatformStandIn, HandlesKeepTheirBytesAcrossResizes) {
  Handle h = NewHandleClear(3);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(varno::platform::handleBytes(h), (Bytes{0, 0, 0}));
  (*h)[0] = 7;
  SetHandleSize(h, 5);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(GetHandleSize(h), 5);
  EXPECT_EQ((*h)[0], 7);
  SetHandleSize(h, -1);
  EXPECT_EQ(MemError(), paramErr);
  EXPECT_EQ(GetHandleSize(h), 5);
  DisposeHandle(h);

  EXPECT_EQ(GetHandleSize(nullptr), 0);
  EXPECT_EQ(MemError(), nilHandleErr);
  DisposeHandle(nullptr);
  EXPECT_EQ(varno::platform::misuseCount(), 0);
  DisposeHandle(h);  // twice
  EXPECT_EQ(MemError(), memWZErr);
  EXPECT_EQ(varno::platform::misuseCount(), 1);
  // Clears the deliberate misuse before the fixture's teardown.
  varno::platform::reset();
}

TEST_F(PlatformStandIn, InjectedFailuresSkipThenFailTheirCount) {
  // Skip 1, fail 2: the first call succeeds, the next two fail and the fourth succeeds again.
  varno::platform::failCall(Call::NewHandleClear, memFullErr, 1, 2);
  std::vector<bool> made;
  for (int i = 0; i < 4; ++i) {
    Handle h = NewHandleClear(1);
    made.push_back(h != nullptr);
    EXPECT_EQ(MemError(), h != nullptr ? noErr : memFullErr);
    DisposeHandle(h);
  }
  EXPECT_EQ(made, (std::vector<bool>{true, false, false, true}));

  // kAlways fails every call until clearFailures.
  varno::platform::failCall(Call::Gestalt, -1, 0, varno::platform::kAlways);
  SInt32 version = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Gestalt(gestaltQuickTime, &version), -1);
  varno::platform::clearFailures();
  varno::platform::setFrameworkVersion(0x07000000);
  EXPECT_EQ(Gestalt(gestaltQuickTime, &version), noErr);
  EXPECT_EQ(version, 0x07000000);
  EXPECT_EQ(Gestalt(0x73797376, &version), gestaltUndefSelectorErr);
  // Failed calls are counted too: three failures plus two successful queries.
  EXPECT_EQ(varno::platform::callCount(Call::Gestalt), 5);
}

// Each extension is stored as its own copy, in the order added, and duplicate types are kept. The
// index counts only the entries of the requested type, starting from 1.
TEST_F(PlatformStandIn, ExtensionsAreOrderedCopies) {
  ImageDescriptionHandle desc = varno::platform::newImageDescription(0x56726E31, 64, 32);
  const uint32_t kA = fourcc("aaaa"), kB = fourcc("bbbb");
  Handle ext = varno::platform::newHandleWithBytes("one", 3);
  EXPECT_EQ(AddImageDescriptionExtension(desc, ext, long(kA)), noErr);
  std::memcpy(*ext, "two", 3);  // the description holds its own copy
  EXPECT_EQ(AddImageDescriptionExtension(desc, ext, long(kB)), noErr);
  EXPECT_EQ(AddImageDescriptionExtension(desc, ext, long(kA)), noErr);
  DisposeHandle(ext);
  EXPECT_EQ((**desc).width, 64);
  EXPECT_EQ((**desc).height, 32);

  Handle copy = nullptr;
  ASSERT_EQ(GetImageDescriptionExtension(desc, &copy, long(kA), 2), noErr);
  EXPECT_EQ(varno::platform::handleBytes(copy), (Bytes{'t', 'w', 'o'}));
  (*copy)[0] = 'X';
  DisposeHandle(copy);
  copy = nullptr;
  // Past the last entry of that type, the call fails and leaves the output handle null.
  EXPECT_EQ(GetImageDescriptionExtension(desc, &copy, long(kA), 3), kStandInNoExtensionErr);
  EXPECT_EQ(copy, nullptr);

  const auto all = varno::platform::extensions(desc);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].type, kA);
  EXPECT_EQ(all[0].bytes, (Bytes{'o', 'n', 'e'}));
  EXPECT_EQ(all[1].type, kB);
  EXPECT_EQ(all[2].bytes, (Bytes{'t', 'w', 'o'}));
  DisposeHandle(reinterpret_cast<Handle>(desc));
}

// Setting a value retains it, and replacing a value releases the old one. The live count covers
// the dictionary and both numbers.
TEST_F(PlatformStandIn, DictionariesHoldTheirOwnReferences) {
  CFMutableDictionaryRef dict = CFDictionaryCreateMutable(
      kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  const int32_t one = 1, two = 2;
  CFNumberRef a = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &one);
  CFNumberRef b = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &two);
  CFDictionarySetValue(dict, kCVPixelFormatBlockWidth, a);
  CFRelease(a);
  EXPECT_EQ(varno::platform::liveObjects(), 3);  // a lives on in the dictionary
  CFDictionarySetValue(dict, kCVPixelFormatBlockWidth, b);
  CFRelease(b);
  EXPECT_EQ(varno::platform::liveObjects(), 2);  // a was released when replaced
  CVPixelFormatDescriptionRegisterDescriptionWithPixelFormatType(dict, 42);
  // Registration keeps the entries, not the dictionary; the entry's 3 is the value of
  // kCFNumberSInt32Type. Releasing the dictionary afterwards leaves nothing alive.
  EXPECT_EQ(*varno::platform::pixelFormatDescription(42),
            (std::vector<varno::platform::DescriptionEntry>{{"kCVPixelFormatBlockWidth", 3, 2}}));
  CFRelease(dict);
  EXPECT_EQ(varno::platform::liveObjects(), 0);

  CFRelease(dict);  // twice
  EXPECT_EQ(varno::platform::misuseCount(), 1);
  varno::platform::reset();
}

// Four threads each make 500 handle and number calls at once. The call count must come out at
// exactly 2000, with no call lost.
TEST_F(PlatformStandIn, CallsFromSeveralThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 500; ++i) {
        Handle h = NewHandleClear(i % 17);
        SetHandleSize(h, i % 5);
        EXPECT_EQ(MemError(), noErr);
        DisposeHandle(h);
        CFNumberRef n = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &i);
        CFRelease(n);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(varno::platform::callCount(Call::NewHandleClear), 2000);
}

}  // namespace
