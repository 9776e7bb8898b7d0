// Tests of the decompressor components: a clean stand-in per test, the
// generic component opened as a host would, and checks that nothing was
// left behind (handles, instances, heap blocks) or misused.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "component/instance.h"
#include "platform/component_control.h"
#include "support/platform_fixture.h"
#include "varno/components.h"

class ComponentTest : public PlatformTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(varno::platform::liveInstances(), 0) << "component instances left open";
    EXPECT_EQ(varno::platform::liveBlocks(), 0) << "heap blocks leaked";
    PlatformTest::TearDown();
  }

  // Opens a component, by default the generic one; fails the test when
  // Open fails.
  varno::platform::ComponentInstance open(varno::platform::ComponentEntry entry = &Qd_) {
    varno::platform::ComponentInstance ci = nullptr;
    EXPECT_EQ(varno::platform::openComponent(entry, &ci), 0);
    return ci;
  }
  static varno::component::CodecInstance* record(varno::platform::ComponentInstance ci) {
    return reinterpret_cast<varno::component::CodecInstance*>(varno::platform::instanceStorage(ci));
  }
};

// An image description of a width and height carrying a stream-format
// extension with the code's stored (little-endian) bytes.
inline ImageDescriptionHandle describeStream(uint32_t streamFormat, int16_t width, int16_t height) {
  ImageDescriptionHandle desc = varno::platform::newImageDescription(0, width, height);
  const uint8_t bytes[4] = {uint8_t(streamFormat), uint8_t(streamFormat >> 8), uint8_t(streamFormat >> 16),
                            uint8_t(streamFormat >> 24)};
  Handle ext = varno::platform::newHandleWithBytes(bytes, 4);
  sqo(reinterpret_cast<VarnoImageDescriptionHandle>(desc), ext);
  DisposeHandle(ext);
  return desc;
}

// Appends an extension of a type with the given bytes.
inline void addExtension(ImageDescriptionHandle desc, uint32_t type, std::vector<uint8_t> bytes) {
  Handle ext = varno::platform::newHandleWithBytes(bytes.data(), Size(bytes.size()));
  AddImageDescriptionExtension(desc, ext, long(type));
  DisposeHandle(ext);
}

// The 0-terminated list a handle holds, terminator excluded.
inline std::vector<uint32_t> listIn(Handle h) {
  std::vector<uint32_t> out;
  const auto bytes = varno::platform::handleBytes(h);
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + i, 4);
    if (v == 0) break;
    out.push_back(v);
  }
  return out;
}
