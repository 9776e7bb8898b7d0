// Destination lists: per stream kind and host mode, up to four segments of
// pixel-format codes, written as text so a component's table reads like its
// list of codes. Tokens are separated by spaces; segments by '|'. A token is
// a four-character code, the number 16 or 32, or a group: @2vuy, @yuvs,
// @R10F (10-bit RGB, full range first), @R10S (studio range first), @R16A
// (16-bit RGB with alpha).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "decode/formats.h"

namespace varno::component {

enum class HostMode : uint8_t { Default, AppleOnly, RGBOnly };

// The lists of one stream kind; segments by host mode. Default and
// AppleOnly: A | B | C | D; RGBOnly: A | B.
struct KindLists {
  Kind kind;
  std::array<std::string_view, 3> byMode;
};

namespace list_detail {

inline constexpr std::array<std::string_view, 5> kGroupNames = {"@2vuy", "@yuvs", "@R10F", "@R10S", "@R16A"};
inline constexpr std::array<std::string_view, 5> kGroups = {
    "2vuy 2Vuy 2VUY uyvy CYDH 224Y VNYU YVYU",
    "yuvs YUYV 224V VNUY 2YUY VYUY UYVY",
    "F10k F210 R10k r210 S10k S210",
    "S10k S210 R10k r210 F10k F210",
    "b64a L64A A46L",
};

// Calls code(c) for each code of a list of tokens, groups expanded; false
// when a token is none of the forms above.
template <typename F>
constexpr bool forEachCode(std::string_view tokens, F code) {
  while (!tokens.empty()) {
    const size_t start = tokens.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    tokens.remove_prefix(start);
    const size_t end = std::min(tokens.find(' '), tokens.size());
    const std::string_view t = tokens.substr(0, end);
    tokens.remove_prefix(end);
    if (t == "16" || t == "32") {
      code(uint32_t(t[0] - '0') * 10 + uint32_t(t[1] - '0'));
    } else if (t[0] == '@') {
      size_t g = 0;
      while (g < kGroupNames.size() && kGroupNames[g] != t) ++g;
      if (g == kGroupNames.size() || !forEachCode(kGroups[g], code)) return false;
    } else if (t.size() == 4) {
      code(uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint32_t(uint8_t(t[3])));
    } else {
      return false;
    }
  }
  return true;
}

// Segment i of a mode's text (empty when absent).
constexpr std::string_view segment(std::string_view text, int i) {
  for (; i > 0; --i) {
    const size_t bar = text.find('|');
    if (bar == std::string_view::npos) return {};
    text.remove_prefix(bar + 1);
  }
  return text.substr(0, std::min(text.find('|'), text.size()));
}

constexpr int segmentCount(std::string_view text) {
  int n = 1;
  for (char c : text) n += c == '|';
  return n;
}

}  // namespace list_detail

// Every stream kind's lists as the components offer them, in Kind order;
// a component departs from them only where it spells out its own
// (listsOf). Per kind: the Default, AppleOnly and RGBOnly lists.
inline constexpr std::array<KindLists, kKindCount> kDefaultLists = {{
    // RGB 8-bit: always led by 32.
    {Kind::RGB8bf,
     {"32 VRGB @R10F b48r @R16A | 16 | r4fl v410 V416 | r408 v408 VUYA v210 V210 v216 Y216 @2vuy @yuvs",
      "32 b48r b64a | 16 | r4fl | r408 v408 v210 V210 @2vuy @yuvs",
      "32 VRGB @R10F b48r @R16A | 16"}},
    {Kind::RGBA8bf,
     {"32 @R16A VRGB @R10F b48r | 16 | r4fl V416 v410 | r408 v408 VUYA v210 V210 v216 Y216 @2vuy @yuvs",
      "32 b64a b48r | 16 | r4fl | r408 v408 v210 V210 @2vuy @yuvs",
      "32 @R16A VRGB @R10F b48r | 16"}},
    // RGB 10-bit: RGB formats lead; the Y'CbCr formats follow only for a
    // final destination.
    {Kind::RGB10bf,
     {"@R10F b48r @R16A | 32 VRGB 16 | r4fl V416 | v410 r408 v408 VUYA v216 Y216 v210 V210 @2vuy @yuvs",
      "b48r b64a | 32 16 | r4fl | r408 v408 v210 V210 @2vuy @yuvs",
      "@R10F b48r @R16A | 32 VRGB 16"}},
    {Kind::RGBA10bf,
     {"@R16A b48r @R10F | 32 VRGB 16 | r4fl V416 | r408 v408 VUYA v410 v216 Y216 v210 V210 @2vuy @yuvs",
      "b64a b48r | 32 16 | r4fl | r408 v408 v210 V210 @2vuy @yuvs",
      "@R16A b48r @R10F | 32 VRGB 16"}},
    // Y'CbCr 8-bit 4:4:4: the kinds differ in their own 4:4:4 formats and in
    // where the 16-bit RGB formats stand.
    {Kind::YCbCr8bv444,
     {"v408 VUYA v410 V416 r4fl r408 | @2vuy @yuvs v210 V210 v216 Y216 | @R16A @R10S | VRGB 32",
      "v408 r408 r4fl | @2vuy @yuvs v210 V210 | b64a | 32",
      "@R10S @R16A | VRGB 32"}},
    {Kind::YCbCrA8bv4444,
     {"v408 VUYA V416 r408 r4fl v410 | @2vuy @yuvs v210 V210 v216 Y216 | @R16A @R10S | VRGB 32",
      "v408 r408 r4fl | @2vuy @yuvs v210 V210 | b64a | 32",
      "@R16A @R10S | VRGB 32"}},
    {Kind::YCbCr8bu444,
     {"r408 v408 VUYA v410 V416 r4fl | @2vuy @yuvs v210 V210 v216 Y216 | @R16A @R10S | VRGB 32",
      "r408 v408 r4fl | @2vuy @yuvs v210 V210 | b64a | 32",
      "@R10S @R16A | VRGB 32"}},
    {Kind::YCbCrA8bu4444,
     {"r408 v408 VUYA V416 r4fl v410 | @2vuy @yuvs v210 V210 v216 Y216 | @R16A @R10S | VRGB 32",
      "r408 v408 r4fl | @2vuy @yuvs v210 V210 | b64a | 32",
      "@R16A @R10S | VRGB 32"}},
    // Y'CbCr 10-bit 4:4:4: the deep Y'CbCr formats first.
    {Kind::YCbCr10bv444,
     {"v410 V416 r4fl | v408 VUYA r408 v210 V210 v216 Y216 @2vuy @yuvs | @R16A | @R10S VRGB 32",
      "r4fl | v408 r408 v210 V210 @2vuy @yuvs | b64a | 32",
      "@R16A | @R10S VRGB 32"}},
    {Kind::YCbCrA10bv4444,
     {"V416 r4fl v410 | v408 VUYA r408 v210 V210 v216 Y216 @2vuy @yuvs | @R16A | VRGB 32 @R10S",
      "r4fl | v408 r408 v210 V210 @2vuy @yuvs | b64a | 32",
      "@R16A | VRGB 32 @R10S"}},
    // Y'CbCr 8-bit 4:2:2: the Y'CbCr formats are offered whatever the
    // conditions, so the second segment is empty.
    {Kind::YCbCr8bv422,
     {"@2vuy @yuvs v210 V210 v216 Y216 v408 VUYA v410 V416 r408 r4fl | | @R10S @R16A | VRGB 32",
      "@2vuy @yuvs v210 V210 v408 r408 r4fl | | b64a | 32",
      "@R10S @R16A | VRGB 32"}},
    {Kind::YCbCrA8bv4224,
     {"v408 VUYA V416 r408 r4fl @2vuy @yuvs v210 V210 v216 Y216 v410 | | @R16A @R10S | VRGB 32",
      "v408 r408 r4fl @2vuy @yuvs v210 V210 | | b64a | 32",
      "@R16A | VRGB 32 @R10S"}},
    // The 'w' kind: 'yuvu' then 'yuv2', whatever the host.
    {Kind::YCbCr8bw422, {"yuvu yuv2", "yuvu yuv2", "yuvu yuv2"}},
    // Y'CbCr 10-bit 4:2:2.
    {Kind::YCbCr10bv422,
     {"v210 V210 v216 Y216 v410 V416 r4fl | @2vuy @yuvs v408 VUYA r408 | @R16A | @R10S VRGB 32",
      "v210 V210 r4fl | @2vuy @yuvs v408 r408 | b64a | 32",
      "@R16A | @R10S VRGB 32"}},
    {Kind::YCbCrA10bv4224,
     {"V416 r4fl v210 V210 v216 Y216 v410 | v408 VUYA r408 @2vuy @yuvs | @R16A | VRGB 32 @R10S",
      "r4fl v210 V210 | v408 r408 @2vuy @yuvs | b64a | 32",
      "@R16A | VRGB 32 @R10S"}},
}};
static_assert([] {
  for (int k = 0; k < kKindCount; ++k)
    if (kDefaultLists[size_t(k)].kind != Kind(k)) return false;
  return true;
}(), "kDefaultLists is in Kind order");

// One host mode's list of one kind where a component departs from
// kDefaultLists.
struct OwnList {
  Kind kind;
  HostMode mode;
  std::string_view text;
};

// The lists of `kinds`, in that order: kDefaultLists' but where `own` spells
// out a component's own. An own list of a kind not in `kinds` does not
// compile (the search runs past the array).
template <size_t N>
constexpr std::array<KindLists, N> listsOf(const Kind (&kinds)[N], std::initializer_list<OwnList> own = {}) {
  std::array<KindLists, N> lists{};
  for (size_t i = 0; i < N; ++i) lists[i] = kDefaultLists[size_t(kinds[i])];
  for (const OwnList& o : own) {
    size_t i = 0;
    while (lists[i].kind != o.kind) ++i;
    lists[i].byMode[size_t(o.mode)] = o.text;
  }
  return lists;
}

// True when every token of every list is well formed, no list repeats a
// code, and the RGBOnly lists have at most two segments.
constexpr bool validLists(std::span<const KindLists> lists) {
  for (const KindLists& k : lists) {
    for (size_t mode = 0; mode < 3; ++mode) {
      const std::string_view text = k.byMode[mode];
      if (list_detail::segmentCount(text) > (mode == size_t(HostMode::RGBOnly) ? 2 : 4)) return false;
      std::array<uint32_t, 128> seen{};
      size_t n = 0;
      bool unique = true;
      auto note = [&](uint32_t c) {
        for (size_t i = 0; i < n; ++i) unique = unique && seen[i] != c;
        if (n < seen.size()) seen[n++] = c;
      };
      for (int s = 0; s < 4; ++s)
        if (!list_detail::forEachCode(list_detail::segment(text, s), note)) return false;
      if (!unique) return false;
    }
  }
  return true;
}
static_assert(validLists(kDefaultLists));

// Writes the list for a canonical stream format into out (at most
// capacityWords words, the 0 terminator included, never more) and returns
// the number of entries the list has. A stream format of no listed kind
// gives the empty list.
uint32_t writeDestinationList(std::span<const KindLists> lists, uint32_t streamFormat, HostMode mode,
                              bool highAccuracy, bool crossModelFormats, uint32_t* out,
                              uint32_t capacityWords);

}  // namespace varno::component
