// Tests of the decompressor components: a clean stand-in per test, the
// generic component opened as a host would, and checks that nothing was
// left behind (handles, instances, heap blocks) or misused.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "component/instance.h"
#include "platform/component_control.h"
#include "platform/host_driver.h"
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

using varno::platform::describeStream;
using varno::platform::listIn;

// Appends an extension of a type with the given bytes.
inline void addExtension(ImageDescriptionHandle desc, uint32_t type, std::vector<uint8_t> bytes) {
  Handle ext = varno::platform::newHandleWithBytes(bytes.data(), Size(bytes.size()));
  AddImageDescriptionExtension(desc, ext, long(type));
  DisposeHandle(ext);
}
