// Stream kinds, destinations and the routes between them (a route is one
// decode routine: kind, scan and destination): the constant facts that the
// entries, the dispatch and every family compose with.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace varno {

enum class Scan : uint8_t { Progressive, Interlaced };

enum class Kind : uint8_t {
  RGB8bf, RGBA8bf,                                          // RGB 8-bit family
  RGB10bf, RGBA10bf,                                        // RGB 10-bit family
  YCbCr8bv444, YCbCrA8bv4444, YCbCr8bu444, YCbCrA8bu4444,   // 8-bit 4:4:4 family
  YCbCr10bv444, YCbCrA10bv4444,                             // 10-bit 4:4:4 family
  YCbCr8bv422, YCbCrA8bv4224,                               // 8-bit 4:2:2 v family
  YCbCr8bw422,                                              // 8-bit 4:2:2 w
  YCbCr10bv422, YCbCrA10bv4224,                             // 10-bit 4:2:2 family
};
inline constexpr int kKindCount = 15;
inline constexpr int kStreamFormatCount = 2 * kKindCount;

// The columns of the dispatch table: kinds that always reach the same
// destinations.
enum class Group : uint8_t { RGB8, RGB10, YCbCr8v444, YCbCr8u444, YCbCr10_444, YCbCr8v422, YCbCr10_422, W };
inline constexpr int kGroupCount = 8;

// The decode entries; each family entry accepts the kinds of its family.
enum class Family : uint8_t { RGB8, RGB10, YCbCr8_444, YCbCr10_444, YCbCr8v422, YCbCr8w422, YCbCr10_422 };
inline constexpr int kFamilyCount = 7;

enum class Model : uint8_t { RGB, YCbCr444, YCbCr422 };

struct KindInfo {
  std::string_view tag;
  uint32_t progressiveCode;
  uint32_t interlacedCode;
  Group group;
  Family family;
  Model model;
  uint8_t bits;            // n: 8 or 10
  uint8_t samplesPerUnit;  // per pixel, or per pair in 4:2:2
  bool alpha;
};

inline constexpr std::array<KindInfo, kKindCount> kKinds = {{
    {"RGB8bf", 0x42475220, 0x42477220, Group::RGB8, Family::RGB8, Model::RGB, 8, 3, false},
    {"RGBA8bf", 0x42475241, 0x42477241, Group::RGB8, Family::RGB8, Model::RGB, 8, 4, true},
    {"RGB10bf", 0x58424752, 0x58424772, Group::RGB10, Family::RGB10, Model::RGB, 10, 3, false},
    {"RGBA10bf", 0x58475241, 0x58477241, Group::RGB10, Family::RGB10, Model::RGB, 10, 4, true},
    {"YCbCr8bv444", 0x52425920, 0x52427920, Group::YCbCr8v444, Family::YCbCr8_444, Model::YCbCr444, 8, 3, false},
    {"YCbCrA8bv4444", 0x52425941, 0x52427941, Group::YCbCr8v444, Family::YCbCr8_444, Model::YCbCr444, 8, 4, true},
    {"YCbCr8bu444", 0x52625920, 0x52627920, Group::YCbCr8u444, Family::YCbCr8_444, Model::YCbCr444, 8, 3, false},
    {"YCbCrA8bu4444", 0x52625941, 0x52627941, Group::YCbCr8u444, Family::YCbCr8_444, Model::YCbCr444, 8, 4, true},
    {"YCbCr10bv444", 0x0A524259, 0x0A524279, Group::YCbCr10_444, Family::YCbCr10_444, Model::YCbCr444, 10, 3, false},
    {"YCbCrA10bv4444", 0x70344143, 0x69344143, Group::YCbCr10_444, Family::YCbCr10_444, Model::YCbCr444, 10, 4, true},
    {"YCbCr8bv422", 0x59525942, 0x79525942, Group::YCbCr8v422, Family::YCbCr8v422, Model::YCbCr422, 8, 4, false},
    {"YCbCrA8bv4224", 0x70323843, 0x69323843, Group::YCbCr8v422, Family::YCbCr8v422, Model::YCbCr422, 8, 6, true},
    {"YCbCr8bw422", 0x72596259, 0x72796259, Group::W, Family::YCbCr8w422, Model::YCbCr422, 8, 4, false},
    {"YCbCr10bv422", 0x595259A2, 0x795259A2, Group::YCbCr10_422, Family::YCbCr10_422, Model::YCbCr422, 10, 4, false},
    {"YCbCrA10bv4224", 0x70324143, 0x69324143, Group::YCbCr10_422, Family::YCbCr10_422, Model::YCbCr422, 10, 6, true},
}};

constexpr const KindInfo& kindInfo(Kind k) { return kKinds[static_cast<int>(k)]; }
constexpr uint32_t streamCode(Kind k, Scan s) {
  return s == Scan::Progressive ? kindInfo(k).progressiveCode : kindInfo(k).interlacedCode;
}
// The image-description extension type under which a track keeps its stream
// format code (stored little-endian). The extension is called 'Zavi' but is
// stored under this value.
inline constexpr uint32_t kStreamFormatExtension = 0x5A77616B;

// How a destination row's stored size S(w) follows from the width.
enum class RowSize : uint8_t {
  Pixels,  // w x bits / 8
  Pairs,   // bytesPerPair x ceil(w / 2)
  V210,    // 4 x floor((4 x ceil(w / 2) + 2) / 3)
};

struct DestInfo {
  uint32_t code;
  std::string_view tagNoAlpha;  // routine-name tag for a stream without alpha
  std::string_view tagAlpha;    // ... and with alpha
  RowSize rowSize;
  uint8_t bits;                 // stored bits per pixel (whole-pixel rows), bytes per pair (pair rows)
  uint8_t alignMask;
  uint8_t vectorAlignMask;
  bool rgb;                     // an RGB destination (else Y'CbCr)
  bool alphaSlot;
  // Dispatch cells per Group: 'x' scalar routine, 'S' with vector twin, '-' none.
  std::string_view cells;
};

inline constexpr int kDestCount = 31;

// Destination table in the order of the dispatch table.
inline constexpr std::array<DestInfo, kDestCount> kDests = {{
    {16, "B555", "B555", RowSize::Pixels, 16, 1, 1, true, false, "xx------"},
    {24, "RGB", "RGB", RowSize::Pixels, 24, 0, 0, true, false, "xxxxxxx-"},
    {32, "_RGB", "ARGB", RowSize::Pixels, 32, 3, 3, true, true, "SSxxxxx-"},
    {0x32344247, "BGR", "BGR", RowSize::Pixels, 24, 0, 0, true, false, "xxxxxxx-"},                // '24BG'
    {0x32767579, "2vuy", "2vuy", RowSize::Pairs, 4, 3, 3, false, false, "xxSSSSS-"},
    {0x4134364C, "_46L", "A46L", RowSize::Pixels, 64, 3, 7, true, true, "xxxxxxx-"},
    {0x41424752, "_BGR", "ABGR", RowSize::Pixels, 32, 3, 3, true, true, "xxxxxxx-"},
    {0x42475241, "BGR_", "BGRA", RowSize::Pixels, 32, 3, 3, true, true, "xxxxxxx-"},
    {0x4631306B, "F10k", "F10k", RowSize::Pixels, 32, 3, 3, true, false, "xSxxxxx-"},
    {0x46323130, "F210", "F210", RowSize::Pixels, 32, 3, 3, true, false, "xSxxxxx-"},
    {0x4C353535, "L555", "L555", RowSize::Pixels, 16, 1, 1, true, false, "xx------"},
    {0x4C353635, "L565", "L565", RowSize::Pixels, 16, 1, 1, true, false, "xx------"},
    {0x4C363441, "L64_", "L64A", RowSize::Pixels, 64, 3, 7, true, true, "xxxxxxx-"},
    {0x52474241, "RGB_", "RGBA", RowSize::Pixels, 32, 3, 3, true, true, "xxxxxxx-"},
    {0x5331306B, "S10k", "S10k", RowSize::Pixels, 32, 3, 3, true, false, "xxxxxxx-"},
    {0x53323130, "S210", "S210", RowSize::Pixels, 32, 3, 3, true, false, "xxxxxxx-"},
    {0x55595659, "UYVY", "UYVY", RowSize::Pairs, 4, 3, 3, false, false, "xxSSSSS-"},
    {0x56343136, "_V416", "AV416", RowSize::Pixels, 64, 3, 3, false, true, "xxxxxxx-"},
    {0x56524742, "_VRGB", "AVRGB", RowSize::Pixels, 32, 3, 3, true, true, "xxxxxxx-"},
    {0x56555941, "VUY_", "VUYA", RowSize::Pixels, 32, 3, 3, false, true, "xxxxxxx-"},
    {0x59323136, "Y216", "Y216", RowSize::Pairs, 8, 3, 3, false, false, "xxxxxxx-"},
    {0x62343872, "b48r", "b48r", RowSize::Pixels, 48, 1, 1, true, false, "xx------"},
    {0x62363461, "b64_", "b64a", RowSize::Pixels, 64, 3, 7, true, true, "xSxxxxx-"},
    {0x72343038, "_r408", "Ar408", RowSize::Pixels, 32, 3, 3, false, true, "xxxSxxx-"},
    {0x7234666C, "_r4fl", "Ar4fl", RowSize::Pixels, 128, 3, 3, false, true, "xxxxxxx-"},
    {0x76323130, "v210", "v210", RowSize::V210, 0, 3, 3, false, false, "xxxxSxS-"},
    {0x76323136, "v216", "v216", RowSize::Pairs, 8, 3, 7, false, false, "xxxxSxS-"},
    {0x76343038, "_v408", "Av408", RowSize::Pixels, 32, 3, 3, false, true, "xxSxSxx-"},
    {0x76343130, "v410", "v410", RowSize::Pixels, 32, 3, 3, false, false, "xxxxSxx-"},
    {0x79757673, "yuvs", "yuvs", RowSize::Pairs, 4, 3, 3, false, false, "xxSSSSS-"},
    {0x79757675, "yuvu", "-", RowSize::Pairs, 4, 3, 3, false, false, "-------x"},
}};

// Index of a destination code in kDests, or -1.
constexpr int destIndex(uint32_t code) {
  for (int i = 0; i < kDestCount; ++i)
    if (kDests[i].code == code) return i;
  return -1;
}

// Bytes one destination row stores for width w (w >= 1), exact in 64 bits.
constexpr int64_t storedRowBytes(const DestInfo& d, int64_t w) {
  switch (d.rowSize) {
    case RowSize::Pixels: return w * d.bits / 8;
    case RowSize::Pairs: return int64_t(d.bits) * ((w + 1) / 2);
    case RowSize::V210: return 4 * ((4 * ((w + 1) / 2) + 2) / 3);
  }
  return 0;
}

// A route: one decode routine, (kind, scan, destination), with or without a
// vector twin.
struct Route {
  Kind kind;
  Scan scan;
  uint8_t dest;  // index into kDests
  bool twin;

  constexpr const KindInfo& k() const { return kindInfo(kind); }
  constexpr const DestInfo& d() const { return kDests[dest]; }
  constexpr bool progressive() const { return scan == Scan::Progressive; }
  // Converts between RGB and Y'CbCr, so takes videoStandard.
  constexpr bool converts() const { return d().rgb != (k().model == Model::RGB); }
  constexpr std::string_view destTag() const { return k().alpha ? d().tagAlpha : d().tagNoAlpha; }
  // An alpha slot the stream cannot fill: takes opaqueAlpha.
  constexpr bool fillsAlpha() const { return destTag().find('_') != std::string_view::npos; }
};

constexpr char cellOf(Kind k, int dest) { return kDests[dest].cells[static_cast<int>(kindInfo(k).group)]; }

// Routes ordered by kind, then scan, then destination: each family owns one
// contiguous run.
inline constexpr int kRouteCount = [] {
  int n = 0;
  for (int k = 0; k < kKindCount; ++k)
    for (int d = 0; d < kDestCount; ++d)
      if (cellOf(Kind(k), d) != '-') n += 2;
  return n;
}();

inline constexpr std::array<Route, kRouteCount> kRoutes = [] {
  std::array<Route, kRouteCount> out{};
  int n = 0;
  for (int k = 0; k < kKindCount; ++k)
    for (int s = 0; s < 2; ++s)
      for (int d = 0; d < kDestCount; ++d) {
        char c = cellOf(Kind(k), d);
        if (c != '-') out[n++] = Route{Kind(k), Scan(s), uint8_t(d), c == 'S'};
      }
  return out;
}();

inline constexpr int kTwinCount = [] {
  int n = 0;
  for (const Route& p : kRoutes) n += p.twin;
  return n;
}();

struct FamilyRange {
  int first;  // first route index of the family
  int count;
};

constexpr FamilyRange familyRange(Family f) {
  int first = -1, count = 0;
  for (int i = 0; i < kRouteCount; ++i)
    if (kRoutes[i].k().family == f) {
      if (first < 0) first = i;
      ++count;
    }
  return {first, count};
}

// Routine names: "Varno" + stream tag + p|i + "To" + destination tag + "Decode" [+ "SSE"].
struct RoutineName {
  char text[48];
  constexpr const char* c_str() const { return text; }
  constexpr std::string_view view() const { return text; }
};

constexpr RoutineName routineName(const Route& p, bool twin) {
  RoutineName n{};
  int i = 0;
  auto put = [&](std::string_view s) {
    for (char c : s) n.text[i++] = c;
  };
  put("Varno");
  put(p.k().tag);
  put(p.progressive() ? "p" : "i");
  put("To");
  put(p.destTag());
  put("Decode");
  if (twin) put("SSE");
  n.text[i] = 0;
  return n;
}

inline constexpr std::array<RoutineName, kRouteCount> kRoutineNames = [] {
  std::array<RoutineName, kRouteCount> out{};
  for (int i = 0; i < kRouteCount; ++i) out[i] = routineName(kRoutes[i], false);
  return out;
}();

inline constexpr std::array<RoutineName, kRouteCount> kTwinNames = [] {
  std::array<RoutineName, kRouteCount> out{};
  for (int i = 0; i < kRouteCount; ++i)
    if (kRoutes[i].twin) out[i] = routineName(kRoutes[i], true);
  return out;
}();

static_assert(kRouteCount == 762, "the dispatch table has 762 routes");
static_assert(kTwinCount == 112, "112 routes have a vector twin");

}  // namespace varno
