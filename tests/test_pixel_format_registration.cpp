// Registration of the custom pixel formats with the platform stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "colour/format_registration.h"
#include "platform/control.h"
#include "support/platform_fixture.h"
#include "varno/varno.h"

namespace {

using varno::platform::Call;
using varno::platform::DescriptionEntry;

// The gamma level expected in the records of the formats from 'V416' on in kExpected; the formats
// before it expect 0.
constexpr Fixed kGamma22 = 0x00023333;

// The values one custom format must register: the record fields, and the block width and bits per
// block of its description.
struct ExpectedFormat {
  uint32_t code;
  bool alpha;
  int16_t bitsPerPixel, components, componentSize;
  Fixed gamma;
  int64_t blockWidth, bitsPerBlock;
};
// Order matters: the registered codes are compared as whole vectors against this order, so a new
// format must go where the registration adds it.
const ExpectedFormat kExpected[] = {
    {fourcc("F10k"), false, 30, 3, 10, 0, 1, 32},
    {fourcc("R10k"), false, 30, 3, 10, 0, 1, 32},
    {fourcc("S10k"), false, 30, 3, 10, 0, 1, 32},
    {fourcc("F210"), false, 30, 3, 10, 0, 1, 32},
    {fourcc("r210"), false, 30, 3, 10, 0, 1, 32},
    {fourcc("S210"), false, 30, 3, 10, 0, 1, 32},
    {fourcc("VRGB"), true, 32, 4, 8, 0, 1, 32},
    {fourcc("V416"), true, 64, 4, 16, kGamma22, 1, 64},
    {fourcc("v410"), false, 30, 3, 10, kGamma22, 1, 32},
    {fourcc("VUYA"), true, 32, 4, 8, kGamma22, 1, 32},
    {fourcc("v210"), false, 20, 3, 10, kGamma22, 6, 128},
    {fourcc("v216"), false, 32, 3, 16, kGamma22, 2, 64},
    {fourcc("Y216"), false, 32, 3, 16, kGamma22, 2, 64},
    {fourcc("2Vuy"), false, 16, 3, 8, kGamma22, 2, 32},
};

// The codes of kExpected in table order, used for exact vector comparisons against what the
// platform recorded.
std::vector<uint32_t> expectedCodes() {
  std::vector<uint32_t> codes;
  for (const ExpectedFormat& f : kExpected) codes.push_back(f.code);
  return codes;
}

// Builds the whole record that is compared byte for byte with memcmp, so every field not set here
// must be zero. subsampling and components switch on the fields that only some framework versions
// fill.
ICMPixelFormatInfo expectedRecord(const ExpectedFormat& f, bool subsampling, bool components) {
  ICMPixelFormatInfo r;
  // Zeroing covers padding too; without it memcmp would compare indeterminate bytes.
  std::memset(&r, 0, sizeof r);
  r.size = 100;
  // 0x80 is set only for formats with alpha.
  r.formatFlags = f.alpha ? 0x80 : 0;
  r.bitsPerPixel[0] = f.bitsPerPixel;
  r.defaultGammaLevel = f.gamma;
  r.horizontalSubsampling[0] = r.verticalSubsampling[0] = subsampling ? 1 : 0;
  r.cmpCount = components ? f.components : 0;
  r.cmpSize = components ? f.componentSize : 0;
  return r;
}

// The four entries in the order the description is checked. Block height is always 1. For example,
// 'v210' gives block width 6 and 128 bits per block, and 'v216' gives 2 and 64.
std::vector<DescriptionEntry> expectedDescription(const ExpectedFormat& f) {
  return {{"kCVPixelFormatConstant", kCFNumberSInt32Type, f.code},
          {"kCVPixelFormatBlockWidth", kCFNumberSInt32Type, f.blockWidth},
          {"kCVPixelFormatBlockHeight", kCFNumberSInt32Type, 1},
          {"kCVPixelFormatBitsPerBlock", kCFNumberSInt32Type, f.bitsPerBlock}};
}

using RegistrationTest = PlatformTest;

// Each threshold is tested with the versions either side of it. Below 0x06000000 the record has
// neither subsampling nor components. Subsampling starts at 0x06000000, components at 0x06500000,
// and descriptions at 0x07000000.
TEST_F(RegistrationTest, RecordsAtEachVersionThreshold) {
  struct Case {
    uint32_t version;
    bool subsampling, components, description;
  };
  const Case cases[] = {
      {0x00000000, false, false, false}, {0x05FFFFFF, false, false, false},
      {0x06000000, true, false, false},  {0x064FFFFF, true, false, false},
      {0x06500000, true, true, false},   {0x06FFFFFF, true, true, false},
      {0x07000000, true, true, true},    {0xFFFFFFFF, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.version);
    // Clears earlier registrations so that each case's sqk finds no format known.
    varno::platform::reset();
    varno::platform::setFrameworkVersion(c.version);
    sqk();
    EXPECT_EQ(varno::platform::pixelFormatsSet(), expectedCodes());
    for (const ExpectedFormat& f : kExpected) {
      SCOPED_TRACE(testing::Message() << std::hex << f.code);
      const auto record = varno::platform::pixelFormatInfo(f.code);
      ASSERT_TRUE(record.has_value());
      const ICMPixelFormatInfo want = expectedRecord(f, c.subsampling, c.components);
      EXPECT_EQ(std::memcmp(&*record, &want, sizeof want), 0);
      const auto description = varno::platform::pixelFormatDescription(f.code);
      EXPECT_EQ(description.has_value(), c.description);
      if (description) {
        EXPECT_EQ(*description, expectedDescription(f));
      }
    }
    EXPECT_EQ(varno::platform::pixelFormatDescriptionsRegistered(),
              c.description ? expectedCodes() : std::vector<uint32_t>{});
    // Every object created while describing must be released by the end of the registration.
    EXPECT_EQ(varno::platform::liveObjects(), 0);
  }
}

// A format the platform already knows gets neither a record nor a description, and the order of
// the rest is kept.
TEST_F(RegistrationTest, KnownFormatsAreSkipped) {
  varno::platform::addKnownPixelFormat(fourcc("v210"));
  varno::platform::addKnownPixelFormat(fourcc("2Vuy"));
  sqk();
  std::vector<uint32_t> codes = expectedCodes();
  std::erase(codes, fourcc("v210"));
  std::erase(codes, fourcc("2Vuy"));
  EXPECT_EQ(varno::platform::pixelFormatsSet(), codes);
  EXPECT_EQ(varno::platform::pixelFormatDescriptionsRegistered(), codes);

  // A second call finds every format known.
  varno::platform::clearCalls();
  sqk();
  // clearCalls zeroes the counters, so only the second sqk is counted here.
  EXPECT_EQ(varno::platform::callCount(Call::ICMGetPixelFormatInfo), 15);
  EXPECT_EQ(varno::platform::callCount(Call::ICMSetPixelFormatInfo), 0);
  EXPECT_EQ(varno::platform::callCount(Call::CFDictionaryCreateMutable), 0);
  EXPECT_EQ(varno::platform::callCount(Call::CVPixelFormatDescriptionRegisterDescriptionWithPixelFormatType), 0);
}

// Before 7, a refused record returns its status (-50) and nothing more is done. From 7, a refused
// record still leaves the description registered and returns 0. skip picks which CFNumberCreate
// fails: 0 to 3 are the format, block width, block height and bits per block numbers. Every
// failure path must release all it created and must never release anything twice.
TEST_F(RegistrationTest, FailuresGiveTheirStatusAndReleaseEverything) {
  struct Case {
    const char* what;
    uint32_t version;
    Call call;
    int skip;
    int32_t result;
    bool recordSet, described;
  };
  const Case cases[] = {
      {"record refused before 7", 0x06FFFFFF, Call::ICMSetPixelFormatInfo, 0, -50, false, false},
      {"record refused from 7", 0x07000000, Call::ICMSetPixelFormatInfo, 0, 0, false, true},
      {"no dictionary", 0x07000000, Call::CFDictionaryCreateMutable, 0, -4960, true, false},
      {"no format number", 0x07000000, Call::CFNumberCreate, 0, -4960, true, false},
      {"no block width", 0x07000000, Call::CFNumberCreate, 1, -4960, true, false},
      {"no block height", 0x07000000, Call::CFNumberCreate, 2, -4960, true, false},
      {"no bits per block", 0x07000000, Call::CFNumberCreate, 3, -4960, true, false},
      {"description refused", 0x07000000,
       Call::CVPixelFormatDescriptionRegisterDescriptionWithPixelFormatType, 0, 0, true, false},
  };
  // The index is tied to the table order; the ASSERT stops the loop from testing the wrong format.
  const varno::CustomPixelFormatSpec& v416 = varno::kCustomPixelFormats[7];
  ASSERT_EQ(v416.code, fourcc("V416"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    varno::platform::reset();
    // skip lets that many calls succeed before the injected failure.
    varno::platform::failCall(c.call, paramErr, c.skip);
    EXPECT_EQ(varno::registerPixelFormat(v416, c.version), c.result);
    EXPECT_EQ(varno::platform::pixelFormatInfo(v416.code).has_value(), c.recordSet);
    EXPECT_EQ(varno::platform::pixelFormatDescription(v416.code).has_value(), c.described);
    EXPECT_EQ(varno::platform::liveObjects(), 0);
    EXPECT_EQ(varno::platform::misuseCount(), 0);
  }
}

// At 0x06FFFFFF no descriptions are made. A record refused once is tried again within the same
// sqk, so every format still ends up set and '2Vuy' shows two attempts.
TEST_F(RegistrationTest, RepeatedEntryRetriesAFailedFormat) {
  varno::platform::setFrameworkVersion(0x06FFFFFF);
  varno::platform::failCall(Call::ICMSetPixelFormatInfo, memFullErr, 13);  // the first '2Vuy'
  sqk();
  EXPECT_EQ(varno::platform::pixelFormatsSet(), expectedCodes());
  int tries = 0;
  for (const varno::platform::CallRecord& r : varno::platform::calls(Call::ICMSetPixelFormatInfo))
    tries += r.code == fourcc("2Vuy");
  EXPECT_EQ(tries, 2);
}

// The version set here would allow descriptions. When the version query fails, the formats are
// registered as for the oldest framework: no subsampling, no components and no descriptions.
TEST_F(RegistrationTest, FailedVersionQueryDescribesForTheOldestFramework) {
  varno::platform::setFrameworkVersion(0x07600000);
  varno::platform::failCall(Call::Gestalt, gestaltUndefSelectorErr);
  sqk();
  EXPECT_EQ(varno::platform::pixelFormatsSet(), expectedCodes());
  const ICMPixelFormatInfo want = expectedRecord(kExpected[0], false, false);
  const auto record = varno::platform::pixelFormatInfo(kExpected[0].code);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(std::memcmp(&*record, &want, sizeof want), 0);
  EXPECT_TRUE(varno::platform::pixelFormatDescriptionsRegistered().empty());
}

}  // namespace
