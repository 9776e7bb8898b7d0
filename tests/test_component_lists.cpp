// The generic component's destination lists for every stream kind, host
// mode and pair of conditions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <sstream>
#include <string>

#include "component/any_codec.h"
#include "decode/formats.h"
#include "support/platform_fixture.h"

namespace {

using varno::Kind;
using varno::kindInfo;
using varno::component::AnyCodecDestinationList;
using varno::component::HostMode;

constexpr HostMode kModes[] = {HostMode::Default, HostMode::AppleOnly, HostMode::RGBOnly};

std::vector<uint32_t> list(uint32_t streamFormat, HostMode mode, int high, int cross) {
  std::array<uint32_t, 128> block;
  block.fill(0xFFFFFFFF);
  const uint32_t n = AnyCodecDestinationList(streamFormat, mode, high, cross, block.data());
  EXPECT_EQ(block[n], 0u) << "terminator";
  EXPECT_EQ(block[n + 1], 0xFFFFFFFFu) << "nothing written past it";
  return {block.begin(), block.begin() + n};
}

// Codes as text, numbers for 16 and 32: "32 VRGB F10k ...".
std::string text(const std::vector<uint32_t>& codes) {
  std::ostringstream out;
  for (uint32_t c : codes) {
    if (out.tellp() > 0) out << ' ';
    if (c == 16 || c == 32)
      out << c;
    else
      out << char(c >> 24) << char(c >> 16) << char(c >> 8) << char(c);
  }
  return out.str();
}

uint32_t code(Kind k) { return kindInfo(k).progressiveCode; }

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

TEST(DestinationLists, CountsOfTheLongestAndShortestLists) {
  for (Kind k : {Kind::RGB8bf, Kind::RGBA8bf, Kind::RGB10bf})
    EXPECT_EQ(list(code(k), HostMode::Default, 0, 1).size(), 38u) << kindInfo(k).tag;
  const auto rgba10 = list(code(Kind::RGBA10bf), HostMode::Default, 0, 1);
  EXPECT_EQ(rgba10.size(), 31u);
  EXPECT_EQ(std::count(rgba10.begin(), rgba10.end(), fourcc("yuvs")), 0) << "no yuvs group";
  EXPECT_EQ(std::count(rgba10.end() - 8, rgba10.end(), fourcc("2vuy")), 1) << "ends with the 2vuy group";
  const auto apple = list(code(Kind::RGBA10bf), HostMode::AppleOnly, 0, 1);
  EXPECT_EQ(std::count(apple.begin(), apple.end(), fourcc("yuvs")), 1);
  for (Kind k : {Kind::YCbCr10bv444, Kind::YCbCrA10bv4444})
    EXPECT_EQ(list(code(k), HostMode::AppleOnly, 1, 1).size(), 2u) << kindInfo(k).tag;
  for (HostMode mode : kModes)
    EXPECT_EQ(text(list(code(Kind::YCbCr8bw422), mode, 1, 1)), "yuvu yuv2");
}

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
          EXPECT_EQ(l, list(info.interlacedCode, mode, high, cross));
          EXPECT_EQ(std::set<uint32_t>(l.begin(), l.end()).size(), l.size()) << "no code twice";
          EXPECT_GE(l.size(), 2u);
          longest = std::max(longest, l.size());
          const bool hasB48r = std::count(l.begin(), l.end(), fourcc("b48r")) != 0;
          EXPECT_EQ(hasB48r, rgb);
          if (!rgb) {
            EXPECT_EQ(std::count(l.begin(), l.end(), 16u), 0);
          }
          EXPECT_EQ(std::count(l.begin(), l.end(), fourcc("yuvu")) != 0, w);
          EXPECT_EQ(std::count(l.begin(), l.end(), fourcc("yuv2")) != 0, w);
          if (mode == HostMode::RGBOnly && !w) {
            for (uint32_t c : l) EXPECT_TRUE(rgbFormats.count(c)) << text({c});
            EXPECT_EQ(l, list(info.progressiveCode, mode, high, 1 - cross)) << "cross not consulted";
          }
          if (mode != HostMode::RGBOnly && high == 1 && cross == 0) {
            EXPECT_EQ(l, list(info.progressiveCode, mode, 0, 0));
          }
          if (!rgb && mode == HostMode::Default && cross == 0) {
            for (uint32_t c : l) EXPECT_FALSE(rgbFormats.count(c)) << "other model only with cross " << text({c});
          }
        }
      }
    }
  }
  EXPECT_EQ(longest, 38u);
}

TEST(DestinationLists, AStreamFormatOfNoKindGivesTheEmptyList) {
  for (HostMode mode : kModes)
    for (uint32_t unknown : {0u, 0x12345678u, 0x20524742u})
      EXPECT_TRUE(list(unknown, mode, 0, 1).empty());
}

}  // namespace

namespace {

TEST(DestinationLists, AShortBlockTakesTheListsHeadAndTheTerminatorOnly) {
  static constexpr varno::component::KindLists kOne[] = {{Kind::RGB8bf, {"32 VRGB b48r | 16", "32", "32"}}};
  static_assert(varno::component::validLists(kOne));
  std::array<uint32_t, 4> block;
  block.fill(0xFFFFFFFF);
  EXPECT_EQ(varno::component::writeDestinationList(kOne, code(Kind::RGB8bf), HostMode::Default, false, false,
                                                   block.data(), 3),
            4u);
  EXPECT_EQ(block, (std::array<uint32_t, 4>{32, fourcc("VRGB"), 0, 0xFFFFFFFF}));
  static constexpr varno::component::KindLists kBad[] = {{Kind::RGB8bf, {"32 VRGBX", "32", "32"}}};
  static constexpr varno::component::KindLists kTwice[] = {{Kind::RGB8bf, {"32 | 32", "32", "32"}}};
  static_assert(!varno::component::validLists(kBad) && !varno::component::validLists(kTwice));
}

}  // namespace
