// The eight decompressor components as the component tests see them: what
// sets each apart, written out from what each must do rather than read from
// its descriptor (the descriptor pointer is there to reach its lists).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "component/any_codec.h"
#include "component/family_codecs.h"
#include "component/ycbcr8bw422_codec.h"
#include "decode/dispatch.h"
#include "support/frame_encoder.h"
#include "support/platform_fixture.h"
#include "varno/components.h"

namespace varno::test::components {

namespace vp = varno::platform;
namespace vc = varno::component;
using varno::Kind;
using varno::Scan;

inline constexpr OSType kYuvu = fourcc("yuvu"), kYuv2 = fourcc("yuv2");

struct KindCase {
  Kind kind;
  OSType dest;  // a destination its frames are decoded into end to end
};

struct Component {
  const char* name;
  vp::ComponentEntry entry;
  const vc::ComponentDescriptor* descriptor;
  std::vector<KindCase> kinds;  // its kinds (the generic component: a few)
  std::optional<Kind> foreign;  // a kind of another family
  bool alternativeSignature;
  int16_t codecInfoId;
  bool reduced;                 // no host policy, no formats described, no colour description
  int poolWidth;                // the narrowest image Preflight makes a pool for
  uint32_t poolSlotSize;        // the slot size at that width
  varno::Entry decodeEntry;
  const vc::ComponentDispatchTable* table;
};

inline const Component kComponents[] = {
    {"Qd_", &Qd_, &vc::kAnyCodec,
     {{Kind::RGB10bf, fourcc("F10k")}, {Kind::YCbCrA8bv4224, fourcc("b64a")}, {Kind::YCbCr8bw422, kYuv2}},
     std::nullopt, true, 21280, false, 2050, 16424, varno::Entry::Any, &vc::AnyCodecDispatchTable},
    {"Qd0", &Qd0, &vc::kRGBA10bfCodec, {{Kind::RGB10bf, fourcc("F10k")}, {Kind::RGBA10bf, fourcc("b64a")}},
     Kind::RGB8bf, false, 21302, false, 2050, 16424, varno::Entry::RGB10, &vc::RGBA10bfCodecDispatchTable},
    {"Qd1", &Qd1, &vc::kRGBA8bfCodec, {{Kind::RGB8bf, 32}, {Kind::RGBA8bf, fourcc("v408")}}, Kind::RGB10bf, true,
     21282, false, 4102, 16420, varno::Entry::RGB8, &vc::RGBA8bfCodecDispatchTable},
    {"Qd2", &Qd2, &vc::kYCbCrA10bv4444Codec,
     {{Kind::YCbCr10bv444, fourcc("v410")}, {Kind::YCbCrA10bv4444, fourcc("r4fl")}}, Kind::YCbCr8bv444, false,
     21294, false, 2050, 16424, varno::Entry::YCbCr10_444, &vc::YCbCrA10bv4444CodecDispatchTable},
    {"Qd3", &Qd3, &vc::kYCbCrA8bv4444Codec,
     {{Kind::YCbCr8bv444, fourcc("v408")},
      {Kind::YCbCrA8bv4444, fourcc("VUYA")},
      {Kind::YCbCr8bu444, fourcc("2vuy")},
      {Kind::YCbCrA8bu4444, 32}},
     Kind::YCbCr10bv444, true, 21284, false, 4102, 16420, varno::Entry::YCbCr8_444, &vc::YCbCrA8bv4444CodecDispatchTable},
    {"Qd4", &Qd4, &vc::kYCbCrA10bv4224Codec,
     {{Kind::YCbCr10bv422, fourcc("v210")}, {Kind::YCbCrA10bv4224, fourcc("v216")}}, Kind::YCbCr8bv422, false,
     21296, false, 2732, 12 * 1366 + 36, varno::Entry::YCbCr10_422, &vc::YCbCrA10bv4224CodecDispatchTable},
    {"Qd5", &Qd5, &vc::kYCbCrA8bv4224Codec,
     {{Kind::YCbCr8bv422, fourcc("2vuy")}, {Kind::YCbCrA8bv4224, fourcc("b64a")}}, Kind::YCbCr8bw422, true, 21288,
     false, 5468, 6 * 2734 + 18, varno::Entry::YCbCr8v422, &vc::YCbCrA8bv4224CodecDispatchTable},
    {"Qd6", &Qd6, &vc::kYCbCr8bw422Codec, {{Kind::YCbCr8bw422, kYuvu}}, Kind::YCbCr8bv422, true, 21292, true, 2047,
     4108, varno::Entry::YCbCr8w422, &vc::YCbCr8bw422CodecDispatchTable},
};

inline const Component& component(const char* name) {
  for (const Component& c : kComponents)
    if (std::strcmp(c.name, name) == 0) return c;
  throw std::invalid_argument(name);
}

inline uint32_t codeOf(Kind k, Scan s = Scan::Progressive) { return varno::streamCode(k, s); }

// A frame of random samples of a kind, in a scan and header form.
inline std::vector<uint8_t> randomFrame(Kind k, Scan scan, int width, int height, uint32_t seed,
                                        varno::test::HeaderForm header = {}) {
  std::mt19937 rng(seed);
  varno::test::FrameLayout layout;
  layout.scan = scan;
  layout.header = header;
  return varno::test::encodeFrame(varno::test::randomSamples(k, width, height, rng), layout).bytes;
}

// The picture a decode entry, called directly, writes for a frame into a
// zeroed 16-byte aligned buffer of `height` rows of |rowBytes|: what a
// component's band cycle must leave. The test fails unless the entry
// answers 0.
inline std::vector<uint8_t> entryPicture(varno::Entry entry, const std::vector<uint8_t>& frame, OSType dest,
                                         int width, int height, int32_t rowBytes, uint32_t flags = 0) {
  const size_t bytes = size_t(std::abs(rowBytes)) * size_t(height);
  std::vector<uint8_t> picture(bytes + 16);
  auto* base = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(picture.data()) + 15) & ~uintptr_t(15));
  std::vector<uint8_t> line(size_t(1) << 20);
  int32_t word = 0;
  uint32_t bit = 0;
  const varno::EntryCall call{dest, width, height, rowBytes, base, 0, &word, &bit, frame.data(), frame.size(),
                              flags, line.data()};
  EXPECT_EQ(varno::runEntry(entry, call), 0);
  return {base, base + bytes};
}

// Codes as text, numbers for 16 and 32.
inline std::string text(const std::vector<uint32_t>& codes) {
  std::ostringstream out;
  for (uint32_t c : codes) {
    if (out.tellp() > 0) out << ' ';
    if (c < 256)
      out << c;
    else
      out << char(c >> 24) << char(c >> 16) << char(c >> 8) << char(c);
  }
  return out.str();
}

}  // namespace varno::test::components
