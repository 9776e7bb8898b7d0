// Host-application policy and processor tests, through the stand-in's
// process and CPUID services.
#include <gtest/gtest.h>

#include "component/host.h"
#include "support/component_fixture.h"

namespace {

namespace vp = varno::platform;
using varno::platform::Call;

using HostPolicy = ComponentTest;

TEST_F(HostPolicy, SignatureAndNameSelectTheHostMode) {
  struct Case {
    uint32_t signature;
    std::string name;
    int16_t status;
    int32_t rgbOnly, appleOnly;
  } cases[] = {
      {fourcc("FXTC"), "Final Cut", 0, 1, 0},
      {fourcc("Hway"), "anything", 0, 0, 1},
      {fourcc("TVOD"), "", 0, 0, 1},
      {fourcc("????"), "QTPlayerHelper", 0, 0, 1},
      {fourcc("????"), "QTPlayerHelperX", 0, 0, 0},
      {fourcc("????"), "QTPlayerHelpe", 0, 0, 0},
      {fourcc("????"), "qtplayerhelper", 0, 0, 0},
      {fourcc("????"), "", 0, 0, 0},
      {fourcc("TVOX"), "QTPlayerHelper", 0, 0, 0},
      {fourcc("fxtc"), "", 0, 0, 0},
      {fourcc("hway"), "", 0, 0, 0},
      {fourcc("FXTC"), "", -600, 0, 0},
      {fourcc("TVOD"), "", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.signature << std::dec << " '" << c.name << "' status " << c.status);
    // Reset clears recorded calls and any armed failure, so each case's query count and status
    // stand alone.
    varno::platform::reset();
    vp::setProcess(c.signature, c.name);
    if (c.status != 0) varno::platform::failCall(Call::GetProcessInformation, c.status, 0, varno::platform::kAlways);
    EXPECT_EQ(suX(), c.rgbOnly);
    EXPECT_EQ(ApplePixelFormatsOnly(), c.appleOnly);
    const auto queries = varno::platform::calls(Call::GetProcessInformation);
    ASSERT_EQ(queries.size(), 2u) << "one query each";
    // The first query's code must carry the record's declared length.
    EXPECT_EQ(queries[0].code, 60u) << "the record's declared length";
  }
  // This runs after the loop, while the last case's failing query is still armed.
  EXPECT_EQ(suM(), 0);
}

// Zero and negative speed figures come back as given, with no clamping.
TEST_F(HostPolicy, SpeedFigurePassesUnchanged) {
  for (long speed : {0L, -5L, 2400L}) {
    vp::setCPUSpeed(speed);
    EXPECT_EQ(suB(), speed);
  }
}

// Leaf 1 and leaf 0x80000000 are always asked. Leaf 0x80000001 is asked only when the highest
// extended leaf is at least 0x80000001, so a highest leaf of 5 or 0x80000000 never reaches it. SSE
// is reported for EDX bit 25 of leaf 1 or bit 22 of the extended EDX. The SSE2 answer follows bit
// 26 of leaf 1: 3u << 25 sets bits 25 and 26, and ~(1u << 25) keeps bit 26.
TEST_F(HostPolicy, ProcessorTestsAskCpuidAsDescribed) {
  struct Case {
    const char* name;
    uint32_t standardEdx, highestExtended, extendedEdx;
    int32_t sse;
    bool extendedAsked;
    int32_t sse2;
  } cases[] = {
      {"SSE, no extended leaves", 1u << 25, 0x80000000u, 0, 1, false, 0},
      {"AMD MMX extensions", 0, 0x80000001u, 1u << 22, 1, true, 0},
      {"neither bit", ~(1u << 25), 0x80000008u, ~(1u << 22), 0, true, 1},
      {"extended bit not asked below 0x80000001", 0, 0x80000000u, 1u << 22, 0, false, 0},
      {"small highest leaf", 0, 5, 1u << 22, 0, false, 0},
      {"both bits", 1u << 25, 0x80000001u, 1u << 22, 1, true, 0},
      {"SSE2 and SSE", 3u << 25, 0x80000001u, 0, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    varno::platform::reset();
    vp::setCpuidHook([&](uint32_t leaf) {
      vp::CpuidRegisters r{};
      if (leaf == 1) r.edx = c.standardEdx;
      if (leaf == 0x80000000u) r.eax = c.highestExtended;
      if (leaf == 0x80000001u) r.edx = c.extendedEdx;
      return r;
    });
    EXPECT_EQ(IsSSEAvailable(), c.sse);
    std::vector<uint32_t> leaves;
    for (const auto& r : varno::platform::calls(Call::Cpuid)) leaves.push_back(r.code);
    std::vector<uint32_t> expected = {1, 0x80000000u};
    if (c.extendedAsked) expected.push_back(0x80000001u);
    EXPECT_EQ(leaves, expected);
    // MMX is expected to be reported in every case, even when the hook returns zero in every
    // register.
    EXPECT_EQ(IsMMXAvailable(), 1);
    EXPECT_EQ(varno::component::processorExecutesSSE2(), c.sse2);
  }
}

}  // namespace
