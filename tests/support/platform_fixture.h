// A fixture that starts every test from a clean platform stand-in and fails
// it when the test leaves a handle or object behind or misused one.
#pragma once

#include <gtest/gtest.h>

#include "platform/control.h"

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::reset(); }
  void TearDown() override {
    EXPECT_EQ(platform::liveHandles(), 0) << "handles leaked";
    EXPECT_EQ(platform::liveObjects(), 0) << "dictionaries or numbers leaked";
    EXPECT_EQ(platform::misuseCount(), 0) << "dead or foreign handle or object passed";
    platform::reset();
  }
};

// A four-character code from its text, e.g. fourcc("colr").
constexpr uint32_t fourcc(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
         uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}
