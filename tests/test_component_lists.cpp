// Destination lists: the generic component's for every stream kind, host
// mode and pair of conditions; every family component's as its own table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <sstream>
#include <string>

#include "component/any_codec.h"
#include "decode/formats.h"
#include "support/component_table.h"
#include "support/platform_fixture.h"

namespace {

using varno::Kind;
using varno::kindInfo;
using varno::component::AnyCodecDestinationList;
using varno::component::HostMode;
using varno::test::components::text;

// The three modes in this order also index the rows of ListCase::counts.
constexpr HostMode kModes[] = {HostMode::Default, HostMode::AppleOnly, HostMode::RGBOnly};

// The block is pre-filled with 0xFFFFFFFF so the checks can see a zero terminator at index n and
// an untouched entry right after it. The n codes before the terminator are returned.
std::vector<uint32_t> list(uint32_t streamFormat, HostMode mode, int high, int cross) {
  std::array<uint32_t, 128> block;
  block.fill(0xFFFFFFFF);
  const uint32_t n = AnyCodecDestinationList(streamFormat, mode, high, cross, block.data());
  EXPECT_EQ(block[n], 0u) << "terminator";
  EXPECT_EQ(block[n + 1], 0xFFFFFFFFu) << "nothing written past it";
  return {block.begin(), block.begin() + n};
}

// Lists are looked up by the progressive code; the rules test checks that the interlaced code
// gives the same list.
uint32_t code(Kind k) { return kindInfo(k).progressiveCode; }

// For RGB8bf in default mode, cross without high gives the full 38 codes. High cuts YCbCr10bv422
// to 10 codes. RGBOnly gives YCbCr10bv444 the same three codes with or without cross.
TEST(DestinationLists, TheFourCompleteListsOfTheirCases) {
  EXPECT_EQ(text(list(code(Kind::RGB8bf), HostMode::Default, 0, 1)),
            "32 VRGB F10k F210 R10k r210 S10k S210 b48r b64a L64A A46L 16 r4fl v410 V416 r408 v408 VUYA "
            "v210 V210 v216 Y216 2vuy 2Vuy 2VUY uyvy CYDH 224Y VNYU YVYU yuvs YUYV 224V VNUY 2YUY VYUY UYVY");
  EXPECT_EQ(text(list(code(Kind::YCbCr10bv422), HostMode::Default, 1, 1)),
            "v210 V210 v216 Y216 v410 V416 r4fl b64a L64A A46L");
  EXPECT_EQ(text(list(code(Kind::YCbCrA10bv4444), HostMode::AppleOnly, 1, 1)), "r4fl b64a");
  for (int cross : {0, 1})
    EXPECT_EQ(text(list(code(Kind::YCbCr10bv444), HostMode::RGBOnly, 1, cross)), "b64a L64A A46L");
  EXPECT_EQ(text(list(code(Kind::RGB8bf), HostMode::RGBOnly, 1, 0)),
            "32 VRGB F10k F210 R10k r210 S10k S210 b48r b64a L64A A46L");
}

// 38 is the longest any list gets. RGBA10bf in default mode drops the seven codes of the 4:2:2
// group from 'yuvs' on, leaving 31, while AppleOnly keeps 'yuvs'.
TEST(DestinationLists, CountsOfTheLongestAndShortestLists) {
  for (Kind k : {Kind::RGB8bf, Kind::RGBA8bf, Kind::RGB10bf})
    EXPECT_EQ(list(code(k), HostMode::Default, 0, 1).size(), 38u) << kindInfo(k).tag;
  const auto rgba10 = list(code(Kind::RGBA10bf), HostMode::Default, 0, 1);
  EXPECT_EQ(rgba10.size(), 31u);
  EXPECT_EQ(std::count(rgba10.begin(), rgba10.end(), fourcc("yuvs")), 0) << "no yuvs group";
  // The last eight entries are '2vuy' through 'YVYU', the part of the 4:2:2 group that stays when
  // the seven codes from 'yuvs' on are dropped.
  EXPECT_EQ(std::count(rgba10.end() - 8, rgba10.end(), fourcc("2vuy")), 1) << "ends with the 2vuy group";
  const auto apple = list(code(Kind::RGBA10bf), HostMode::AppleOnly, 0, 1);
  EXPECT_EQ(std::count(apple.begin(), apple.end(), fourcc("yuvs")), 1);
  for (Kind k : {Kind::YCbCr10bv444, Kind::YCbCrA10bv4444})
    EXPECT_EQ(list(code(k), HostMode::AppleOnly, 1, 1).size(), 2u) << kindInfo(k).tag;
  // The w kind's list is 'yuvu yuv2' whatever the mode and conditions.
  for (HostMode mode : kModes)
    EXPECT_EQ(text(list(code(Kind::YCbCr8bw422), mode, 1, 1)), "yuvu yuv2");
}

// The first entry depends only on kind and mode, never on high or cross.
TEST(DestinationLists, FirstEntriesByKindAndMode) {
  struct Case {
    Kind kind;
    HostMode mode;
    uint32_t first;
  } cases[] = {
      {Kind::RGB10bf, HostMode::Default, fourcc("F10k")},   {Kind::RGB10bf, HostMode::RGBOnly, fourcc("F10k")},
      {Kind::RGB10bf, HostMode::AppleOnly, fourcc("b48r")}, {Kind::YCbCr10bv444, HostMode::Default, fourcc("v410")},
      {Kind::YCbCr10bv444, HostMode::AppleOnly, fourcc("r4fl")},
      {Kind::YCbCr10bv444, HostMode::RGBOnly, fourcc("b64a")},
  };
  for (const Case& c : cases)
    for (int high : {0, 1})
      for (int cross : {0, 1}) EXPECT_EQ(list(code(c.kind), c.mode, high, cross).front(), c.first);
}

// Every kind, mode and condition pair: the rules that hold across the lists.
TEST(DestinationLists, EveryListKeepsTheRulesOfItsKindAndMode) {
  // These are the thirteen RGB-model destinations, with 16 and 32 given as depth numbers rather
  // than four-character codes.
  const std::set<uint32_t> rgbFormats = {16, 32, fourcc("VRGB"), fourcc("b48r"), fourcc("b64a"), fourcc("L64A"),
                                         fourcc("A46L"), fourcc("F10k"), fourcc("F210"), fourcc("R10k"),
                                         fourcc("r210"), fourcc("S10k"), fourcc("S210")};
  size_t longest = 0;
  for (int i = 0; i < varno::kKindCount; ++i) {
    const Kind k = Kind(i);
    const auto& info = kindInfo(k);
    const bool rgb = info.model == varno::Model::RGB;
    const bool w = k == Kind::YCbCr8bw422;
    for (HostMode mode : kModes) {
      for (int high : {0, 1}) {
        for (int cross : {0, 1}) {
          SCOPED_TRACE(testing::Message() << info.tag << " mode " << int(mode) << " high " << high << " cross "
                                          << cross);
          const auto l = list(info.progressiveCode, mode, high, cross);
          // Progressive and interlaced codes of a kind must give identical lists.
          EXPECT_EQ(l, list(info.interlacedCode, mode, high, cross));
          EXPECT_EQ(std::set<uint32_t>(l.begin(), l.end()).size(), l.size()) << "no code twice";
          EXPECT_GE(l.size(), 2u);
          longest = std::max(longest, l.size());
          const bool hasB48r = std::count(l.begin(), l.end(), fourcc("b48r")) != 0;
          // 'b48r' appears exactly for RGB-model kinds, and 16 never appears for the others.
          EXPECT_EQ(hasB48r, rgb);
          if (!rgb) {
            EXPECT_EQ(std::count(l.begin(), l.end(), 16u), 0);
          }
          EXPECT_EQ(std::count(l.begin(), l.end(), fourcc("yuvu")) != 0, w);
          EXPECT_EQ(std::count(l.begin(), l.end(), fourcc("yuv2")) != 0, w);
          // In RGBOnly mode every kind except w gets only RGB codes, and cross is not consulted.
          if (mode == HostMode::RGBOnly && !w) {
            for (uint32_t c : l) EXPECT_TRUE(rgbFormats.count(c)) << text({c});
            EXPECT_EQ(l, list(info.progressiveCode, mode, high, 1 - cross)) << "cross not consulted";
          }
          // Outside RGBOnly, high without cross gives the same list as neither condition.
          if (mode != HostMode::RGBOnly && high == 1 && cross == 0) {
            EXPECT_EQ(l, list(info.progressiveCode, mode, 0, 0));
          }
          // In default mode, a non-RGB kind gets RGB destinations only when cross is set.
          if (!rgb && mode == HostMode::Default && cross == 0) {
            for (uint32_t c : l) EXPECT_FALSE(rgbFormats.count(c)) << "other model only with cross " << text({c});
          }
        }
      }
    }
  }
  EXPECT_EQ(longest, 38u);
}

// A stream format of no kind writes only the terminator, so n is 0 and block[0] is 0.
TEST(DestinationLists, AStreamFormatOfNoKindGivesTheEmptyList) {
  for (HostMode mode : kModes)
    for (uint32_t unknown : {0u, 0x12345678u, 0x20524742u})
      EXPECT_TRUE(list(unknown, mode, 0, 1).empty());
}

}  // namespace

namespace {

// With a capacity of 3, only the first two codes and the terminator fit, and the fourth entry
// stays untouched. The call still returns 4.
TEST(DestinationLists, AShortBlockTakesTheListsHeadAndTheTerminatorOnly) {
  static constexpr varno::component::KindLists kOne[] = {{Kind::RGB8bf, {"32 VRGB b48r | 16", "32", "32"}}};
  static_assert(varno::component::validLists(kOne));
  std::array<uint32_t, 4> block;
  block.fill(0xFFFFFFFF);
  EXPECT_EQ(varno::component::writeDestinationList(kOne, code(Kind::RGB8bf), HostMode::Default, false, false,
                                                   block.data(), 3),
            4u);
  EXPECT_EQ(block, (std::array<uint32_t, 4>{32, fourcc("VRGB"), 0, 0xFFFFFFFF}));
  // validLists rejects a code longer than four characters and a code that appears on both sides of
  // the '|'.
  static constexpr varno::component::KindLists kBad[] = {{Kind::RGB8bf, {"32 VRGBX", "32", "32"}}};
  static constexpr varno::component::KindLists kTwice[] = {{Kind::RGB8bf, {"32 | 32", "32", "32"}}};
  static_assert(!varno::component::validLists(kBad) && !varno::component::validLists(kTwice));
}

}  // namespace

namespace {

using namespace varno::test::components;

// The 4:2:2 group, as offered.
const std::string k422 = "2vuy 2Vuy 2VUY uyvy CYDH 224Y VNYU YVYU yuvs YUYV 224V VNUY 2YUY VYUY UYVY";

// The capacity is the descriptor's listHandleBytes divided by 4, so lists are cut exactly as the
// component's own handle would cut them.
std::vector<uint32_t> listOf(const Component& comp, Kind k, HostMode mode, bool high, bool cross,
                             Scan scan = Scan::Progressive) {
  std::array<uint32_t, 128> block;
  block.fill(0xFFFFFFFF);
  const uint32_t n = vc::writeDestinationList(comp.descriptor->lists, codeOf(k, scan), mode, high, cross,
                                              block.data(), uint32_t(comp.descriptor->listHandleBytes / 4));
  EXPECT_EQ(block[n], 0u);
  return {block.begin(), block.begin() + n};
}

struct ListCase {
  const char* component;
  Kind kind;
  // Entries per host mode (Default, AppleOnly, RGBOnly), for neither
  // condition, highAccuracy only, crossModelFormats only, both.
  std::array<std::array<size_t, 4>, 3> counts;
  std::string defaultLongest;  // Default, crossModelFormats without highAccuracy
  std::string defaultBoth;     // Default, both conditions
  std::string appleLongest;    // AppleOnly, crossModelFormats without highAccuracy
  std::string appleBoth;       // AppleOnly, both conditions
  std::string rgbOnly;         // RGBOnly without highAccuracy
};

// kR10S holds the same six codes as kR10F, with the pairs in reverse order.
const std::string kR10F = "F10k F210 R10k r210 S10k S210", kR10S = "S10k S210 R10k r210 F10k F210",
                  kR16A = "b64a L64A A46L";

// Each counts row is a mode and each column a condition pair. For example, Qd0 with RGB10bf in
// default mode gives 13 codes with neither condition, 13 with high, 38 with cross and 12 with
// both. Qd6 gives 2 everywhere.
const ListCase kListCases[] = {
    {"Qd0", Kind::RGB10bf, {{{13, 13, 38, 12}, {4, 4, 24, 3}, {13, 10, 13, 10}}},
     kR10F + " b48r " + kR16A + " 32 VRGB 16 r4fl V416 v410 r408 v408 VUYA v216 Y216 v210 V210 " + k422,
     kR10F + " b48r " + kR16A + " r4fl V416", "b48r b64a 32 16 r4fl r408 v408 v210 V210 " + k422,
     "b48r b64a r4fl", kR10F + " b48r " + kR16A + " 32 VRGB 16"},
    {"Qd0", Kind::RGBA10bf, {{{13, 13, 38, 12}, {4, 4, 24, 3}, {13, 10, 13, 10}}},
     kR16A + " b48r " + kR10F + " 32 VRGB 16 r4fl V416 r408 v408 VUYA v410 v216 Y216 v210 V210 " + k422,
     kR16A + " b48r " + kR10F + " r4fl V416", "b64a b48r 32 16 r4fl r408 v408 v210 V210 " + k422,
     "b64a b48r r4fl", kR16A + " b48r " + kR10F + " 32 VRGB 16"},
    {"Qd1", Kind::RGB8bf, {{{13, 13, 38, 15}, {4, 4, 24, 4}, {13, 12, 13, 12}}},
     "32 VRGB " + kR10F + " b48r " + kR16A + " 16 r4fl v410 V416 r408 v408 VUYA v210 V210 v216 Y216 " + k422,
     "32 VRGB " + kR10F + " b48r " + kR16A + " r4fl v410 V416",
     "32 b48r b64a 16 r4fl r408 v408 v210 V210 " + k422, "32 b48r b64a r4fl",
     "32 VRGB " + kR10F + " b48r " + kR16A + " 16"},
    {"Qd1", Kind::RGBA8bf, {{{13, 13, 38, 15}, {4, 4, 24, 4}, {13, 12, 13, 12}}},
     "32 " + kR16A + " VRGB " + kR10F + " b48r 16 r4fl V416 v410 r408 v408 VUYA v210 V210 v216 Y216 " + k422,
     "32 " + kR16A + " VRGB " + kR10F + " b48r r4fl V416 v410",
     "32 b64a b48r 16 r4fl r408 v408 v210 V210 " + k422, "32 b64a b48r r4fl",
     "32 " + kR16A + " VRGB " + kR10F + " b48r 16"},
    {"Qd2", Kind::YCbCr10bv444, {{{25, 25, 36, 6}, {20, 20, 22, 2}, {11, 3, 11, 3}}},
     "v410 V416 r4fl v408 VUYA r408 v210 V210 v216 Y216 " + k422 + " " + kR16A + " " + kR10S + " VRGB 32",
     "v410 V416 r4fl " + kR16A, "r4fl v408 r408 v210 V210 " + k422 + " b64a 32", "r4fl b64a",
     kR16A + " " + kR10S + " VRGB 32"},
    {"Qd2", Kind::YCbCrA10bv4444, {{{25, 25, 36, 6}, {20, 20, 22, 3}, {11, 3, 11, 3}}},
     "V416 v410 r4fl v408 VUYA r408 v210 V210 v216 Y216 " + k422 + " " + kR16A + " VRGB 32 " + kR10S,
     "V416 v410 r4fl " + kR16A, "r4fl v408 r408 v210 V210 " + k422 + " b64a 32", "r4fl v408 b64a",
     kR16A + " VRGB 32 " + kR10S},
    {"Qd3", Kind::YCbCr8bv444, {{{25, 25, 36, 15}, {20, 20, 22, 4}, {11, 9, 11, 9}}},
     "v408 VUYA v410 V416 r4fl r408 " + k422 + " v210 V210 v216 Y216 " + kR16A + " " + kR10S + " VRGB 32",
     "v408 VUYA v410 V416 r4fl r408 " + kR16A + " " + kR10S, "v408 r408 r4fl " + k422 + " v210 V210 b64a 32",
     "v408 r408 r4fl b64a", kR10S + " " + kR16A + " VRGB 32"},
    {"Qd3", Kind::YCbCrA8bv4444, {{{25, 25, 36, 15}, {20, 20, 22, 4}, {11, 9, 11, 9}}},
     "v408 VUYA V416 r408 r4fl v410 " + k422 + " v210 V210 v216 Y216 " + kR16A + " " + kR10S + " VRGB 32",
     "v408 VUYA V416 r408 r4fl v410 " + kR16A + " " + kR10S, "v408 r408 r4fl " + k422 + " v210 V210 b64a 32",
     "v408 r408 r4fl b64a", kR16A + " " + kR10S + " VRGB 32"},
    {"Qd3", Kind::YCbCr8bu444, {{{25, 25, 36, 15}, {20, 20, 22, 4}, {11, 9, 11, 9}}},
     "r408 v408 VUYA v410 V416 r4fl " + k422 + " v210 V210 v216 Y216 " + kR16A + " " + kR10S + " VRGB 32",
     "r408 v408 VUYA v410 V416 r4fl " + kR16A + " " + kR10S, "r408 v408 r4fl " + k422 + " v210 V210 b64a 32",
     "r408 v408 r4fl b64a", kR10S + " " + kR16A + " VRGB 32"},
    {"Qd3", Kind::YCbCrA8bu4444, {{{25, 25, 36, 15}, {20, 20, 22, 4}, {11, 9, 11, 9}}},
     "r408 v408 VUYA V416 r4fl v410 " + k422 + " v210 V210 v216 Y216 " + kR16A + " " + kR10S + " VRGB 32",
     "r408 v408 VUYA V416 r4fl v410 " + kR16A + " " + kR10S, "r408 v408 r4fl " + k422 + " v210 V210 b64a 32",
     "r408 v408 r4fl b64a", kR16A + " " + kR10S + " VRGB 32"},
    {"Qd4", Kind::YCbCr10bv422, {{{25, 25, 36, 10}, {20, 20, 21, 4}, {11, 3, 11, 3}}},
     "v210 V210 v216 Y216 v410 V416 r4fl " + k422 + " v408 VUYA r408 " + kR16A + " " + kR10S + " VRGB 32",
     "v210 V210 v216 Y216 v410 V416 r4fl " + kR16A, "v210 V210 r4fl " + k422 + " v408 r408 b64a",
     "v210 V210 r4fl b64a", kR16A + " " + kR10S + " VRGB 32"},
    {"Qd4", Kind::YCbCrA10bv4224, {{{25, 25, 36, 10}, {20, 20, 22, 4}, {11, 3, 11, 3}}},
     "V416 r4fl v210 V210 v216 Y216 v410 v408 VUYA r408 " + k422 + " " + kR16A + " VRGB 32 " + kR10S,
     "V416 r4fl v210 V210 v216 Y216 v410 " + kR16A, "r4fl v210 V210 v408 r408 " + k422 + " b64a 32",
     "r4fl v210 V210 b64a", kR16A + " VRGB 32 " + kR10S},
    {"Qd5", Kind::YCbCrA8bv4224, {{{25, 25, 36, 34}, {20, 20, 22, 21}, {11, 3, 11, 3}}},
     "v408 VUYA V416 r408 r4fl " + k422 + " v210 V210 v216 Y216 v410 " + kR16A + " " + kR10S + " VRGB 32",
     "v408 VUYA V416 r408 r4fl " + k422 + " v210 V210 v216 Y216 v410 " + kR16A + " " + kR10S,
     "v408 r408 r4fl " + k422 + " v210 V210 b64a 32", "v408 r408 r4fl " + k422 + " v210 V210 b64a",
     kR16A + " VRGB 32 " + kR10S},
    {"Qd5", Kind::YCbCr8bv422, {{{25, 25, 36, 34}, {20, 20, 22, 21}, {11, 9, 11, 9}}},
     k422 + " v210 V210 v216 Y216 v408 VUYA v410 V416 r408 r4fl " + kR10S + " " + kR16A + " VRGB 32",
     k422 + " v210 V210 v216 Y216 v408 VUYA v410 V416 r408 r4fl " + kR10S + " " + kR16A,
     k422 + " v210 V210 v408 r408 r4fl b64a 32", k422 + " v210 V210 v408 r408 r4fl b64a",
     kR10S + " " + kR16A + " VRGB 32"},
    {"Qd6", Kind::YCbCr8bw422, {{{2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}}}, "yuvu yuv2", "yuvu yuv2", "yuvu yuv2",
     "yuvu yuv2", "yuvu yuv2"},
};

// Every family component's lists: every case's count, the longest and the
// shortest list of each mode in full, the same lists for both scans, every
// shorter list an ordered part of its mode's longest, nothing for another
// family's stream.
TEST(ComponentLists, EveryComponentsListsAsItsOwnTable) {
  for (const ListCase& c : kListCases) {
    const Component& comp = component(c.component);
    SCOPED_TRACE(testing::Message() << c.component << " " << varno::kindInfo(c.kind).tag);
    EXPECT_EQ(text(listOf(comp, c.kind, HostMode::Default, false, true)), c.defaultLongest);
    EXPECT_EQ(text(listOf(comp, c.kind, HostMode::Default, true, true)), c.defaultBoth);
    EXPECT_EQ(text(listOf(comp, c.kind, HostMode::AppleOnly, false, true)), c.appleLongest);
    EXPECT_EQ(text(listOf(comp, c.kind, HostMode::AppleOnly, true, true)), c.appleBoth);
    EXPECT_EQ(text(listOf(comp, c.kind, HostMode::RGBOnly, false, false)), c.rgbOnly);
    for (size_t m = 0; m < 3; ++m) {
      // A mode's longest list is cross without high, except in RGBOnly, where cross is left off
      // since that mode ignores it.
      const auto longest = listOf(comp, c.kind, kModes[m], false, kModes[m] != HostMode::RGBOnly);
      for (int cond = 0; cond < 4; ++cond) {
        const bool high = cond == 1 || cond == 3, cross = cond >= 2;
        SCOPED_TRACE(testing::Message() << "mode " << m << " high " << high << " cross " << cross);
        const auto l = listOf(comp, c.kind, kModes[m], high, cross);
        EXPECT_EQ(l.size(), c.counts[m][size_t(cond)]);
        EXPECT_EQ(l, listOf(comp, c.kind, kModes[m], high, cross, Scan::Interlaced));
        EXPECT_EQ(std::set<uint32_t>(l.begin(), l.end()).size(), l.size()) << "no code twice";
        // Each code is searched from where the previous one was found. With a longest list of 'a b
        // c' and a shorter list of 'c a', 'a' is searched from 'c' onward and is not found, so
        // 'at' reaches the end and the order check fails.
        auto at = longest.begin();
        for (uint32_t code : l) at = std::find(at, longest.end(), code);
        EXPECT_NE(at, longest.end()) << "in the order of the longest list";
      }
    }
    // foreign names another family's kind, whose stream this component must not accept at all.
    if (comp.foreign) {
      EXPECT_TRUE(listOf(comp, *comp.foreign, HostMode::Default, false, true).empty());
    }
  }
}

// Where a family component's list is not the generic component's for the
// same kind, mode and conditions.
TEST(ComponentLists, TheFourListsThatDifferFromTheGenericComponents) {
  const Component& any = component("Qd_");
  {
    SCOPED_TRACE("RGBA10bf, default, crossModelFormats without highAccuracy: the 'yuvs' group too");
    const auto family = listOf(component("Qd0"), Kind::RGBA10bf, HostMode::Default, false, true);
    const auto generic = listOf(any, Kind::RGBA10bf, HostMode::Default, false, true);
    EXPECT_EQ(family.size(), 38u);
    EXPECT_EQ(generic.size(), 31u);
    // The family list is the generic one with the seven codes from 'yuvs' on appended.
    EXPECT_EQ(std::vector<uint32_t>(family.begin(), family.begin() + 31), generic);
  }
  {
    SCOPED_TRACE("YCbCrA10bv4444, default: 'V416' 'v410' 'r4fl'");
    for (int cond = 0; cond < 4; ++cond) {
      // The low bit of cond is highAccuracy and the high bit is crossModelFormats, as in the
      // departures table below.
      const auto family = listOf(component("Qd2"), Kind::YCbCrA10bv4444, HostMode::Default, cond & 1, cond >> 1);
      const auto generic = listOf(any, Kind::YCbCrA10bv4444, HostMode::Default, cond & 1, cond >> 1);
      EXPECT_EQ(text({family.begin(), family.begin() + 3}), "V416 v410 r4fl");
      EXPECT_EQ(text({generic.begin(), generic.begin() + 3}), "V416 r4fl v410");
      EXPECT_EQ(std::vector<uint32_t>(family.begin() + 3, family.end()),
                std::vector<uint32_t>(generic.begin() + 3, generic.end()));
    }
  }
  {
    SCOPED_TRACE("YCbCrA10bv4444, AppleOnly: 'v408' whatever the conditions");
    EXPECT_EQ(text(listOf(component("Qd2"), Kind::YCbCrA10bv4444, HostMode::AppleOnly, true, true)),
              "r4fl v408 b64a");
    EXPECT_EQ(text(listOf(any, Kind::YCbCrA10bv4444, HostMode::AppleOnly, true, true)), "r4fl b64a");
  }
  {
    SCOPED_TRACE("YCbCr10bv422, AppleOnly, crossModelFormats without highAccuracy: no 32");
    const auto family = listOf(component("Qd4"), Kind::YCbCr10bv422, HostMode::AppleOnly, false, true);
    const auto generic = listOf(any, Kind::YCbCr10bv422, HostMode::AppleOnly, false, true);
    EXPECT_EQ(family.back(), fourcc("b64a"));
    EXPECT_EQ(generic.back(), 32u);
    // The family list is the generic list with its final 32 removed.
    EXPECT_EQ(family, std::vector<uint32_t>(generic.begin(), generic.end() - 1));
  }
}

// Everywhere else the generic component offers the lists of the family
// component of the kind, so the family table above holds its lists too.
TEST(ComponentLists, TheGenericComponentOffersTheFamilyListsElsewhere) {
  // The cases of the test above (cond: highAccuracy + 2 crossModelFormats,
  // -1 every pair).
  const struct {
    Kind kind;
    HostMode mode;
    int cond;
  } departures[] = {
      {Kind::RGBA10bf, HostMode::Default, 2},
      {Kind::YCbCrA10bv4444, HostMode::Default, -1},
      {Kind::YCbCrA10bv4444, HostMode::AppleOnly, 3},
      {Kind::YCbCr10bv422, HostMode::AppleOnly, 2},
  };
  const Component& any = component("Qd_");
  std::set<Kind> seen;
  size_t compared = 0;
  // The generic component is skipped by address. Every other component is compared only on the
  // kinds whose default cross list is non-empty.
  for (const Component& comp : kComponents) {
    if (&comp == &any) continue;
    for (int k = 0; k < varno::kKindCount; ++k) {
      const Kind kind = Kind(k);
      if (listOf(comp, kind, HostMode::Default, false, true).empty()) continue;  // not its kind
      seen.insert(kind);
      for (HostMode mode : kModes)
        for (int cond = 0; cond < 4; ++cond) {
          bool departs = false;
          for (const auto& d : departures)
            departs |= d.kind == kind && d.mode == mode && (d.cond < 0 || d.cond == cond);
          if (departs) continue;
          SCOPED_TRACE(testing::Message() << comp.name << " " << varno::kindInfo(kind).tag << " mode " << int(mode)
                                          << " high " << (cond & 1) << " cross " << (cond >> 1));
          EXPECT_EQ(text(listOf(any, kind, mode, cond & 1, cond >> 1)),
                    text(listOf(comp, kind, mode, cond & 1, cond >> 1)));
          ++compared;
        }
    }
  }
  EXPECT_EQ(seen.size(), size_t(varno::kKindCount));
  // Every kind is checked over 3 modes and 4 pairs, less the seven departures: 1 for RGBA10bf, 4
  // for YCbCrA10bv4444 in default mode, and 1 each for the two AppleOnly cases. The total holds
  // only if each kind belongs to exactly one family component.
  EXPECT_EQ(compared, size_t(varno::kKindCount * 3 * 4 - 1 - 4 - 1 - 1));
}

}  // namespace
