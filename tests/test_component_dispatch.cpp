// The generic component's entry: Target, Version and the stand-in's calling
// convention. (The selector and CanDo table of every component is in
// test_component_suite.cpp.)
#include <gtest/gtest.h>

#include "component/any_codec.h"
#include "support/component_fixture.h"

namespace {

namespace vp = varno::platform;
using varno::component::CodecInstance;

using ComponentEntry = ComponentTest;

// Each Target call must overwrite only the record's target, so the last value given wins. The
// delegate keeps the instance it was given at open. The Version call afterwards shows that the
// entry still answers after two retargets.
TEST_F(ComponentEntry, TargetReplacesTheTargetOnlyInTheRecord) {
  vp::ComponentInstance ci = open();
  CodecInstance* s = record(ci);
  EXPECT_EQ(s->target, ci);
  // The two targets are arbitrary distinct non-null pointer values that the test only compares, so
  // they need not name real instances.
  auto* first = reinterpret_cast<vp::ComponentInstance>(uintptr_t(0x1000));
  auto* second = reinterpret_cast<vp::ComponentInstance>(uintptr_t(0x2000));
  EXPECT_EQ(vp::callComponent(ci, vp::kComponentTargetSelect, first), 0);
  EXPECT_EQ(s->target, first);
  EXPECT_EQ(vp::callComponent(ci, vp::kComponentTargetSelect, second), 0);
  EXPECT_EQ(s->target, second);
  EXPECT_EQ(vp::instanceTarget(s->delegate), ci) << "the delegate keeps the target Open gave it";
  EXPECT_EQ(vp::callComponent(ci, vp::kComponentVersionSelect), 0x280);
  CloseComponent(ci);
}

// The procInfo values are fixed at compile time by static_assert, so a changed routine signature
// fails the build here rather than at run time.
TEST_F(ComponentEntry, TheStandInCallsARoutineOnlyWithItsOwnProcInfoAndSlots) {
  constexpr auto& routine = vp::kComponentRoutine<&varno::component::AnyCodecRequestGammaLevel>;
  static_assert(routine.procInfo == 0x3FF0);
  static_assert(vp::kProcInfoOf<&varno::component::AnyCodecEndBand> == 0x3BF0);
  static_assert(vp::kProcInfoOf<&varno::component::AnyCodecCanDo> == 0x2F0);
  static_assert(vp::kProcInfoOf<&varno::component::AnyCodecGetCompressedImageSize> == 0x3FFF0);
  vp::ComponentParameters p = vp::makeParams(0x028, {0, 0, 0});
  EXPECT_EQ(vp::CallComponentFunctionWithStorageProcInfo(nullptr, &p, &routine, 0x3FF0), paramErr);
  EXPECT_EQ(varno::platform::misuseCount(), 0);
  // A procInfo that differs from the routine's own is refused and counted as misuse, and so is a
  // block one slot short, which brings the count to 2.
  EXPECT_EQ(vp::CallComponentFunctionWithStorageProcInfo(nullptr, &p, &routine, 0x3F0), paramErr);
  vp::ComponentParameters shorter = vp::makeParams(0x028, {0, 0});
  EXPECT_EQ(vp::CallComponentFunctionWithStorageProcInfo(nullptr, &shorter, &routine, 0x3FF0), paramErr);
  EXPECT_EQ(varno::platform::misuseCount(), 2);
  // Clears the misuse count and recorded calls so the next test starts at zero.
  varno::platform::reset();
}

}  // namespace
