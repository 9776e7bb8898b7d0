// The generic component's entry: which selectors reach a handler, which are
// answered at once and which go to the delegate; CanDo, Version, Target.
#include <gtest/gtest.h>

#include <optional>

#include "component/any_codec.h"
#include "support/component_fixture.h"

namespace {

namespace vp = varno::platform;
using varno::component::CodecInstance;

constexpr int32_t kDelegateAnswer = int32_t(0x8000BEEF);  // bit for bit through the entry

enum class Outcome { Handler, NoErr, Unimplemented, Delegated };

struct SelectorCase {
  int16_t what;
  Outcome outcome;
  std::optional<int32_t> answer;  // the handler's, with null arguments
  vp::ProcInfoType procInfo = 0;  // the handler's: the slots the request carries
};

const SelectorCase kSelectorCases[] = {
    {-32768, Outcome::Delegated, {}},
    {-9, Outcome::Delegated, {}},
    {-8, Outcome::Handler, {}, 0xFF0},  // GetMPWorkFunction
    {-7, Outcome::Unimplemented, {}},
    {-6, Outcome::Handler, 0, 0x3F0},  // Target
    {-5, Outcome::Unimplemented, {}},
    {-4, Outcome::Handler, 0x280, 0xF0},
    {-3, Outcome::Handler, 1, 0x2F0},  // CanDo of selector 0
    {0x000, Outcome::Handler, paramErr, 0x3F0},
    {0x001, Outcome::Delegated, {}},
    {0x007, Outcome::Delegated, {}},
    {0x008, Outcome::Handler, paramErr, 0x3FFF0},
    {0x009, Outcome::Delegated, {}},
    {0x027, Outcome::Delegated, {}},
    {0x028, Outcome::Handler, paramErr, 0x3FF0},
    {0x029, Outcome::Handler, paramErr, 0x3F0},
    {0x02A, Outcome::Delegated, {}},
    {0x03C, Outcome::Delegated, {}},
    {0x03D, Outcome::Delegated, {}},
    {0x0FF, Outcome::Delegated, {}},
    {0x100, Outcome::Delegated, {}},
    {0x1FF, Outcome::Delegated, {}},
    {0x200, Outcome::Handler, paramErr, 0x3F0},
    {0x201, Outcome::Handler, {}, 0x3F0},
    {0x202, Outcome::Handler, {}, 0x3FF0},
    {0x203, Outcome::Handler, {}, 0x3F0},
    {0x204, Outcome::Handler, {}, 0x3BF0},
    {0x205, Outcome::NoErr, {}},
    {0x206, Outcome::NoErr, {}},
    {0x207, Outcome::Delegated, {}},
    {0x20F, Outcome::Delegated, {}},
    {0x210, Outcome::Delegated, {}},
    {0x2FF, Outcome::Delegated, {}},
    {0x300, Outcome::Delegated, {}},
    {0x7FFF, Outcome::Delegated, {}},
};

using ComponentEntry = ComponentTest;

TEST_F(ComponentEntry, EverySelectorReachesItsHandlerItsAnswerOrTheDelegate) {
  vp::ComponentInstance ci = open();
  for (const SelectorCase& c : kSelectorCases) vp::setBaseAnswer(c.what, kDelegateAnswer);
  for (const SelectorCase& c : kSelectorCases) {
    SCOPED_TRACE(testing::Message() << "selector " << c.what);
    const size_t before = vp::baseRequests().size();
    const int32_t result = vp::callComponentSlots(
        ci, c.what, std::vector<uintptr_t>(size_t(vp::procInfoArgumentCount(c.procInfo)), 0));
    const auto requests = vp::baseRequests();
    switch (c.outcome) {
      case Outcome::Delegated:
        EXPECT_EQ(result, kDelegateAnswer);
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().what, c.what);
        break;
      case Outcome::Handler:
        EXPECT_EQ(requests.size(), before);
        EXPECT_NE(result, kDelegateAnswer);
        EXPECT_NE(result, vp::badComponentSelector);
        if (c.answer) {
          EXPECT_EQ(result, *c.answer);
        }
        break;
      case Outcome::NoErr:
        EXPECT_EQ(requests.size(), before);
        EXPECT_EQ(result, 0);
        break;
      case Outcome::Unimplemented:
        EXPECT_EQ(requests.size(), before);
        EXPECT_EQ(result, vp::badComponentSelector);
        break;
    }
  }
  EXPECT_EQ(varno::platform::misuseCount(), 0) << "a handler was called with slots its ProcInfo does not describe";
  CloseComponent(ci);
}

TEST_F(ComponentEntry, WithoutStorageHandlersRunAndNothingIsDelegated) {
  struct Case {
    int16_t what;
    int32_t answer;
  } cases[] = {{-4, 0x280}, {0x000, paramErr}, {-6, paramErr}, {0x001, vp::badComponentSelector},
               {-9, vp::badComponentSelector}, {0x300, vp::badComponentSelector}, {0x205, 0}};
  for (const Case& c : cases) {
    vp::ComponentParameters p = vp::makeParams(c.what, {0});
    if (c.what == -4) p = vp::makeParams(c.what, {});
    EXPECT_EQ(Qd_(&p, nullptr), c.answer) << c.what;
  }
  EXPECT_EQ(varno::platform::callCount(varno::platform::Call::DelegateComponentCall), 0);
}

TEST_F(ComponentEntry, CanDoAnswersForItsOwnSelectorsAndAsksTheDelegateForTheRest) {
  vp::ComponentInstance ci = open();
  vp::setBaseCanDo({-5, 0x001, 0x300});
  CodecInstance withoutDelegate{};
  struct Case {
    int16_t what;
    int32_t withDelegate;
    int32_t withoutDelegate;
  } cases[] = {
      {-1, 1, 1},     {-2, 1, 1},     {-3, 1, 1},     {-4, 1, 1},     {-6, 1, 1},     {-8, 1, 1},
      {0x000, 1, 1},  {0x008, 1, 1},  {0x028, 1, 1},  {0x029, 1, 1},  {0x200, 1, 1},  {0x204, 1, 1},
      {0x205, 1, 1},  {0x206, 1, 1},  {-5, 1, 0},     {-7, 0, 0},     {0x001, 1, 0},  {0x002, 0, 0},
      {-9, 0, 0},     {0x03D, 0, 0},  {0x100, 0, 0},  {0x207, 0, 0},  {0x300, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vp::callComponent(ci, vp::kComponentCanDoSelect, c.what), c.withDelegate) << c.what;
    EXPECT_EQ(varno::component::AnyCodecCanDo(&withoutDelegate, c.what), c.withoutDelegate) << c.what;
    EXPECT_EQ(varno::component::AnyCodecCanDo(nullptr, c.what), c.withoutDelegate) << c.what;
  }
  CloseComponent(ci);
}

TEST_F(ComponentEntry, TargetReplacesTheTargetOnlyInTheRecord) {
  vp::ComponentInstance ci = open();
  CodecInstance* s = record(ci);
  EXPECT_EQ(s->target, ci);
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

TEST_F(ComponentEntry, TheStandInCallsARoutineOnlyWithItsOwnProcInfoAndSlots) {
  constexpr auto& routine = vp::kComponentRoutine<&varno::component::AnyCodecRequestGammaLevel>;
  static_assert(routine.procInfo == 0x3FF0);
  static_assert(vp::kProcInfoOf<&varno::component::AnyCodecEndBand> == 0x3BF0);
  static_assert(vp::kProcInfoOf<&varno::component::AnyCodecCanDo> == 0x2F0);
  static_assert(vp::kProcInfoOf<&varno::component::AnyCodecGetCompressedImageSize> == 0x3FFF0);
  vp::ComponentParameters p = vp::makeParams(0x028, {0, 0, 0});
  EXPECT_EQ(vp::CallComponentFunctionWithStorageProcInfo(nullptr, &p, &routine, 0x3FF0), paramErr);
  EXPECT_EQ(varno::platform::misuseCount(), 0);
  EXPECT_EQ(vp::CallComponentFunctionWithStorageProcInfo(nullptr, &p, &routine, 0x3F0), paramErr);
  vp::ComponentParameters shorter = vp::makeParams(0x028, {0, 0});
  EXPECT_EQ(vp::CallComponentFunctionWithStorageProcInfo(nullptr, &shorter, &routine, 0x3FF0), paramErr);
  EXPECT_EQ(varno::platform::misuseCount(), 2);
  varno::platform::reset();
}

}  // namespace
