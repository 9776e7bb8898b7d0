// A fixture that starts every test from a clean platform stand-in and fails
// it when the test leaves a handle or object behind or misused one.
#pragma once

#include <gtest/gtest.h>

#include "platform/control.h"

// The tests call the stand-in as the library does, by its platform names.
using namespace varno::platform;

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { varno::platform::reset(); }
  void TearDown() override {
    EXPECT_EQ(varno::platform::liveHandles(), 0) << "handles leaked";
    EXPECT_EQ(varno::platform::liveObjects(), 0) << "dictionaries or numbers leaked";
    EXPECT_EQ(varno::platform::misuseCount(), 0) << "dead or foreign handle or object passed";
    varno::platform::reset();
  }
};

// A four-character code from its text, e.g. fourcc("colr").
constexpr uint32_t fourcc(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
         uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}
