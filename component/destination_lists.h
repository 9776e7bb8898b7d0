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

// Writes the list for a canonical stream format into out (at most
// capacityWords words, the 0 terminator included, never more) and returns
// the number of entries the list has. A stream format of no listed kind
// gives the empty list.
uint32_t writeDestinationList(std::span<const KindLists> lists, uint32_t streamFormat, HostMode mode,
                              bool highAccuracy, bool crossModelFormats, uint32_t* out,
                              uint32_t capacityWords);

}  // namespace varno::component
