// The family decode entries, each with its own examples: signature forms,
// the stream codes it accepts, routing with the vector rule, the position it
// hands over (no entry but the generic and the RGB 8-bit one folds a bit
// offset of 32 or more into the aligned frame), and its buffer sizes; and
// positions too far out for the cells, which every entry refuses.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "decode/dispatch.h"
#include "decode/formats.h"
#include "decode/sizes.h"
#include "varno/varno.h"

using namespace varno;

namespace {

// Four stored header bytes 16 to 19 as the little-endian value the entry reads.
uint32_t stored(std::string_view b) {
  return uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
         uint32_t(uint8_t(b[3])) << 24;
}

void writeHeader(uint8_t* h, std::string_view code, std::string_view word, uint8_t byte8) {
  std::memcpy(h, word.data(), 4);
  const uint8_t middle[4] = {0x0D, 0x0A, 0x00, 0x0A};
  std::memcpy(h + 4, middle, 4);
  h[8] = byte8;
  std::memcpy(h + 9, "Dravlin", 7);
  std::memcpy(h + 16, code.data(), 4);
}

// How an example must end.
enum class Outcome {
  Routed,        // the routine named runs
  Refused,       // 7 from the entry itself
  TwinDueNoSSE,  // 7 where twins are built; elsewhere the scalar routine named runs
};

struct Example {
  // The call.
  std::string_view code;  // stored bytes 16 to 19
  std::string_view word = "Varn";
  uint8_t byte8 = 0xFF;
  uint32_t dest = 24;
  uint32_t flags = 0;
  int32_t rowBytes = 256;
  int misalign = 0;      // frameData mod 4
  int32_t wordIn = 0;
  uint32_t bitIn = 0;
  // How it ends.
  Outcome outcome = Outcome::Routed;
  const char* routine = "";
  int32_t wordOut = 5;   // read position handed over, counted from the aligned frame
  uint32_t bitOut = 0;
  int frameShift = 0;    // aligned frame minus frameData
};

// Runs every example through the entry's plan; refusals also through its
// exported function, which must leave the cells exactly as the plan does.
using EntryFn = int32_t (*)(uint32_t, int32_t, int32_t, int32_t, void*, int32_t, int32_t*, uint32_t*,
                            const void*, uint32_t, void*);

void runExamples(Entry entry, EntryFn exported, const std::vector<Example>& examples) {
  for (size_t i = 0; i < examples.size(); ++i) {
    const Example& e = examples[i];
    SCOPED_TRACE("example " + std::to_string(i) + " dest " + std::to_string(e.dest));
    alignas(16) uint8_t buf[96] = {};
    uint8_t* frame = buf + 16 + e.misalign;
    writeHeader(frame + 4 * e.wordIn, e.code, e.word, e.byte8);
    alignas(16) uint8_t dst[64], line[64];
    int32_t word = e.wordIn;
    uint32_t bit = e.bitIn;
    const EntryPlan plan = planEntry(entry, EntryCall{e.dest, 4, 2, e.rowBytes, dst, 0, &word, &bit, frame,
                                                      kUnknownFrameBytes, e.flags, line});
    EXPECT_EQ(word, e.wordOut);
    EXPECT_EQ(bit, e.bitOut);
    const bool refused = e.outcome == Outcome::Refused || (e.outcome == Outcome::TwinDueNoSSE && kVectorTwinsBuilt);
    if (refused) {
      EXPECT_EQ(plan.result, DecodeErrUnsupported);
      EXPECT_EQ(plan.route, -1);
      int32_t w2 = e.wordIn;
      uint32_t b2 = e.bitIn;
      EXPECT_EQ(exported(e.dest, 4, 2, e.rowBytes, dst, 0, &w2, &b2, frame, e.flags, line), DecodeErrUnsupported);
      EXPECT_EQ(w2, e.wordOut);
      EXPECT_EQ(b2, e.bitOut);
      continue;
    }
    ASSERT_GE(plan.route, 0);
    // A build without twins never finds one due: the scalar routine runs.
    std::string_view name = e.routine;
    if (!kVectorTwinsBuilt && name.ends_with("SSE")) name.remove_suffix(3);
    EXPECT_EQ((plan.twin ? kTwinNames : kRoutineNames)[plan.route].view(), name);
    EXPECT_EQ(plan.args.frame, frame + e.frameShift);
    EXPECT_EQ(plan.args.opaqueAlpha, 1u);  // the entries always ask for opaque alpha
  }
}

// The stored codes an entry accepts, among every code that names a stream
// format: the family test advances the word offset exactly for these, also
// when the destination then has no routine.
std::set<uint32_t> acceptedCodes(Entry entry, const std::set<uint32_t>& universe) {
  std::set<uint32_t> accepted;
  for (uint32_t code : universe) {
    uint8_t h[20];
    std::string_view c(reinterpret_cast<const char*>(&code), 4);  // little-endian host
    writeHeader(h, c, "Varn", 0xFF);
    int32_t word = 0;
    uint32_t bit = 0;
    uint8_t dst[16], line[16];
    planEntry(entry, EntryCall{0, 1, 1, 64, dst, 0, &word, &bit, h, kUnknownFrameBytes, 0, line});
    if (word == 5) accepted.insert(code);
  }
  return accepted;
}

// Stored codes per entry: the canonical ones first, then the forms Co maps.
const std::vector<std::string_view> kRGB8Codes = {
    " RGB", " rGB", "ARGB", "ArGB", "RGB ", "BGR ", "RGB3", "BGR3", " BGR", "rGB ", "BGr ",
    "rGB3", "BGr3", " BGr", "RGBA", "BGRA", "ABGR", "rGBA", "BGrA", "ABGr"};
const std::vector<std::string_view> kRGB10Codes = {"RGBX", "rGBX", "ARGX", "ArGX", "XBGR",
                                                   " RGX", "XBGr", " rGX", "XGRA", "XGrA"};
const std::vector<std::string_view> kYCbCr8_444Codes = {
    " YBR", " yBR", "AYBR", "AyBR", " YbR", " ybR", "AYbR", "AybR",
    "RBY ", "RBy ", "RBYA", "RByA", "RbY ", "Rby ", "RbYA", "RbyA"};
const std::vector<std::string_view> kYCbCr10_444Codes = {"YBR\x0a", "yBR\x0a", "CA4p", "CA4i",
                                                         "\x0aRBY", "\x0aRBy"};
const std::vector<std::string_view> kYCbCr8v422Codes = {"BYRY", "BYRy", "C82p", "C82i",
                                                        "YRYB", "YBYR", "yRYB", "YByR"};
const std::vector<std::string_view> kYCbCr8w422Codes = {"YbYr", "Ybyr", "rYbY", "rybY"};
const std::vector<std::string_view> kYCbCr10_422Codes = {
    "\xa2YRY", "\xa2YRy", "CA2p", "CA2i", "\x82YRY", "\x82YrY", "YRY\xa2", "\x82YRy", "\x82Yry", "yRY\xa2"};

std::set<uint32_t> codeSet(const std::vector<std::string_view>& codes) {
  std::set<uint32_t> s;
  for (std::string_view c : codes) s.insert(stored(c));
  return s;
}

// Every code that names a stream format: 30 canonical, 44 mapped by Co.
std::set<uint32_t> allCodes() {
  std::set<uint32_t> all;
  for (const auto* list : {&kRGB8Codes, &kRGB10Codes, &kYCbCr8_444Codes, &kYCbCr10_444Codes, &kYCbCr8v422Codes,
                           &kYCbCr8w422Codes, &kYCbCr10_422Codes})
    for (std::string_view c : *list) all.insert(stored(c));
  return all;
}

void expectAcceptedCodes(Entry entry, const std::vector<std::string_view>& codes) {
  const std::set<uint32_t> universe = allCodes();
  ASSERT_EQ(universe.size(), 74u);
  EXPECT_EQ(acceptedCodes(entry, universe), codeSet(codes));
}

struct SizeCase {
  int32_t hasAlpha, width;
  uint32_t bytes;
};

int32_t wEntry(uint32_t d, int32_t w, int32_t h, int32_t rb, void* b, int32_t, int32_t* wo, uint32_t* bo,
               const void* f, uint32_t fl, void* lb) {
  return VarnoYCbCr8bw422Decode(d, w, h, rb, b, wo, bo, f, fl, lb);
}

// Each exported entry with a pair of its own family; the generic, RGB 8-bit
// and 8-bit 4:2:2 ones reach built routines, which would read past the header.
struct Exported {
  const char* name;
  EntryFn fn;
  Entry entry;
  Kind kind;
  uint32_t dest;
};
const Exported kExported[] = {
    {"VarnoAnyDecode", VarnoAnyDecode, Entry::Any, Kind::RGB8bf, 24},
    {"VarnoRGBA8bfDecode", VarnoRGBA8bfDecode, Entry::RGB8, Kind::RGB8bf, 24},
    {"VarnoRGBA10bfDecode", VarnoRGBA10bfDecode, Entry::RGB10, Kind::RGB10bf, 24},
    {"VarnoYCbCrA8bv4444Decode", VarnoYCbCrA8bv4444Decode, Entry::YCbCr8_444, Kind::YCbCr8bv444, 24},
    {"VarnoYCbCrA10bv4444Decode", VarnoYCbCrA10bv4444Decode, Entry::YCbCr10_444, Kind::YCbCr10bv444, 24},
    {"VarnoYCbCrA8bv4224Decode", VarnoYCbCrA8bv4224Decode, Entry::YCbCr8v422, Kind::YCbCr8bv422,
     kVarnoPixel2vuy},
    {"VarnoYCbCr8bw422Decode", wEntry, Entry::YCbCr8w422, Kind::YCbCr8bw422, kVarnoPixelyuvu},
    {"VarnoYCbCrA10bv4224Decode", VarnoYCbCrA10bv4224Decode, Entry::YCbCr10_422, Kind::YCbCr10bv422, 24},
};

// A frame of exactly `misalign` + 20 bytes, the header at its end: any read
// past the header leaves the allocation. frameData lies `word` words before
// the header (an address never dereferenced).
struct ExactHeader {
  std::unique_ptr<uint8_t[]> bytes;
  const void* frameData;
  size_t frameBytes;  // from frameData to the end of the header
};
ExactHeader exactHeader(Kind kind, int misalign, int32_t word) {
  ExactHeader f{std::make_unique<uint8_t[]>(size_t(misalign) + 20), nullptr, 0};
  uint8_t* h = f.bytes.get() + misalign;
  std::memcpy(h, "Varn\x0d\x0a\x00\x0a\xff" "Dravlin", 16);
  const uint32_t code = streamCode(kind, Scan::Progressive);
  std::memcpy(h + 16, &code, 4);  // little-endian host
  f.frameData = reinterpret_cast<const void*>(uintptr_t(h) - uintptr_t(4) * uint32_t(word));
  f.frameBytes = size_t(4) * uint32_t(word) + 20;
  return f;
}

constexpr auto X = Outcome::Refused;
constexpr auto T = Outcome::TwinDueNoSSE;

}  // namespace

TEST(FamilyEntries, StoredCodesOfTheGenericAndRGB8Entries) {
  std::vector<std::string_view> all;
  for (const auto* list : {&kRGB8Codes, &kRGB10Codes, &kYCbCr8_444Codes, &kYCbCr10_444Codes, &kYCbCr8v422Codes,
                           &kYCbCr8w422Codes, &kYCbCr10_422Codes})
    all.insert(all.end(), list->begin(), list->end());
  expectAcceptedCodes(Entry::Any, all);
  expectAcceptedCodes(Entry::RGB8, kRGB8Codes);
}

TEST(FamilyEntries, RGB10) {
  runExamples(Entry::RGB10, VarnoRGBA10bfDecode, {
      // Only the first signature form; a refused signature still advances.
      {.code = "RGBX", .word = "Zavi", .outcome = X},
      {.code = "RGBX", .byte8 = 0xAD, .outcome = X},
      {.code = " RGB", .outcome = X, .wordOut = 0},  // another family's code: no advance
      {.code = "RGBX", .routine = "VarnoRGB10bfpToRGBDecode"},
      {.code = "XBGR", .routine = "VarnoRGB10bfpToRGBDecode"},
      {.code = " RGX", .routine = "VarnoRGB10bfpToRGBDecode"},
      {.code = "XGrA", .routine = "VarnoRGBA10bfiToRGBDecode"},
      {.code = "RGBX", .wordIn = 3, .routine = "VarnoRGB10bfpToRGBDecode", .wordOut = 8},
      {.code = "RGBX", .misalign = 3, .routine = "VarnoRGB10bfpToRGBDecode", .bitOut = 24, .frameShift = -3},
      // A bit offset of 32 or more is handed on, not folded.
      {.code = "RGBX", .misalign = 3, .bitIn = 16, .routine = "VarnoRGB10bfpToRGBDecode", .bitOut = 40,
       .frameShift = -3},
      {.code = "RGBX", .dest = kVarnoPixelyuvu, .outcome = X},
      {.code = "RGBX", .dest = 0, .outcome = X},
      {.code = "RGBX", .dest = kVarnoPixelv410, .routine = "VarnoRGB10bfpTov410Decode"},
      // The vector rule, 32 progressive: rows of whole 16 bytes.
      {.code = "RGBX", .dest = 32, .flags = 1, .outcome = T, .routine = "VarnoRGB10bfpTo_RGBDecode"},
      {.code = "RGBX", .dest = 32, .flags = 1, .rowBytes = 200, .routine = "VarnoRGB10bfpTo_RGBDecode"},
      {.code = "RGBX", .dest = 32, .flags = 1, .rowBytes = -200, .routine = "VarnoRGB10bfpTo_RGBDecode"},
      {.code = "RGBX", .dest = 32, .flags = 3, .rowBytes = -256, .routine = "VarnoRGB10bfpTo_RGBDecodeSSE"},
      // 'F210' interlaced: no row condition.
      {.code = "ArGX", .dest = kVarnoPixelF210, .flags = 1, .rowBytes = 72, .outcome = T,
       .routine = "VarnoRGBA10bfiToF210Decode"},
      {.code = "ArGX", .dest = kVarnoPixelF210, .flags = 3, .rowBytes = 72, .routine = "VarnoRGBA10bfiToF210DecodeSSE"},
      {.code = "ArGX", .dest = kVarnoPixelF210, .flags = 2, .routine = "VarnoRGBA10bfiToF210Decode"},
      {.code = "ArGX", .dest = kVarnoPixelF210, .flags = 0, .routine = "VarnoRGBA10bfiToF210Decode"},
      // Bits 2 and up are not read.
      {.code = "RGBX", .dest = 32, .flags = 5, .outcome = T, .routine = "VarnoRGB10bfpTo_RGBDecode"},
      {.code = "RGBX", .dest = 32, .flags = 7, .routine = "VarnoRGB10bfpTo_RGBDecodeSSE"},
      {.code = "RGBX", .dest = 32, .flags = 6, .routine = "VarnoRGB10bfpTo_RGBDecode"},
      {.code = "RGBX", .dest = 32, .flags = 4, .routine = "VarnoRGB10bfpTo_RGBDecode"},
      // 'RGBA' from RGB10bf fills alpha opaque; from RGBA10bf it writes the stream's.
      {.code = "RGBX", .dest = kVarnoPixelRGBA, .routine = "VarnoRGB10bfpToRGB_Decode"},
      {.code = "ARGX", .dest = kVarnoPixelRGBA, .routine = "VarnoRGBA10bfpToRGBADecode"},
  });
  expectAcceptedCodes(Entry::RGB10, kRGB10Codes);
  for (const SizeCase& s : {SizeCase{0, 100, 824}, SizeCase{1, 100, 824}, SizeCase{2, 100, 824},
                            SizeCase{1, 0, 24}, SizeCase{0, 0, 24}, SizeCase{1, 1, 32}})
    EXPECT_EQ(VarnoRGBA10bfImageBufferSize(s.hasAlpha, s.width), s.bytes) << s.hasAlpha << " " << s.width;
}

TEST(FamilyEntries, YCbCr8_444) {
  runExamples(Entry::YCbCr8_444, VarnoYCbCrA8bv4444Decode, {
      // Both alternatives, each on its own.
      {.code = " YBR", .word = "Zavi", .byte8 = 0xAD, .dest = kVarnoPixel24BG, .routine = "VarnoYCbCr8bv444pToBGRDecode"},
      {.code = " YBR", .word = "Zavi", .dest = kVarnoPixel24BG, .routine = "VarnoYCbCr8bv444pToBGRDecode"},
      {.code = " YBR", .byte8 = 0xAD, .dest = kVarnoPixel24BG, .routine = "VarnoYCbCr8bv444pToBGRDecode"},
      {.code = " YBR", .word = "Varm", .outcome = X},  // a bad signature still advances
      {.code = "RBY ", .dest = kVarnoPixel24BG, .routine = "VarnoYCbCr8bv444pToBGRDecode"},
      {.code = " RGB", .outcome = X, .wordOut = 0},
      {.code = "AybR", .dest = kVarnoPixelv408, .routine = "VarnoYCbCrA8bu4444iToAv408Decode"},
      {.code = " ybR", .dest = 32, .routine = "VarnoYCbCr8bu444iTo_RGBDecode"},
      // frameData 0x1003: bit offset 7 gives 31, 9 gives 33 (read as word 6, bit 1), not folded.
      {.code = " YBR", .misalign = 3, .bitIn = 7, .routine = "VarnoYCbCr8bv444pToRGBDecode", .bitOut = 31,
       .frameShift = -3},
      {.code = " YBR", .misalign = 3, .bitIn = 9, .routine = "VarnoYCbCr8bv444pToRGBDecode", .bitOut = 33,
       .frameShift = -3},
      // The vector rule.
      {.code = " YBR", .dest = kVarnoPixel2vuy, .flags = 1, .outcome = T, .routine = "VarnoYCbCr8bv444pTo2vuyDecode"},
      {.code = " YBR", .dest = kVarnoPixel2vuy, .flags = 1, .rowBytes = 264, .routine = "VarnoYCbCr8bv444pTo2vuyDecode"},
      {.code = " YBR", .dest = kVarnoPixel2vuy, .flags = 3, .routine = "VarnoYCbCr8bv444pTo2vuyDecodeSSE"},
      {.code = " yBR", .dest = kVarnoPixelUYVY, .flags = 1, .rowBytes = 264, .outcome = T,
       .routine = "VarnoYCbCr8bv444iToUYVYDecode"},
      {.code = "AybR", .dest = kVarnoPixelr408, .flags = 3, .rowBytes = 264,
       .routine = "VarnoYCbCrA8bu4444iToAr408DecodeSSE"},
      // 'v408' twins are kind v's, 'r408' twins kind u's.
      {.code = " YbR", .dest = kVarnoPixelv408, .flags = 3, .routine = "VarnoYCbCr8bu444pTo_v408Decode"},
      {.code = " YBR", .dest = kVarnoPixelr408, .flags = 3, .routine = "VarnoYCbCr8bv444pTo_r408Decode"},
      {.code = " YBR", .dest = 16, .outcome = X},
      {.code = " YBR", .dest = kVarnoPixelL555, .outcome = X},
      {.code = " YBR", .dest = kVarnoPixelL565, .outcome = X},
      {.code = " YBR", .dest = kVarnoPixelb48r, .outcome = X},
      {.code = " YBR", .dest = kVarnoPixelyuvu, .outcome = X},
  });
  expectAcceptedCodes(Entry::YCbCr8_444, kYCbCr8_444Codes);
  for (const SizeCase& s : {SizeCase{0, 100, 412}, SizeCase{1, 100, 412}, SizeCase{2, 100, 412},
                            SizeCase{1, 0, 12}, SizeCase{1, 1920, 7692}})
    EXPECT_EQ(VarnoYCbCrA8bv4444ImageBufferSize(s.hasAlpha, s.width), s.bytes) << s.hasAlpha << " " << s.width;
}

TEST(FamilyEntries, YCbCr10_444) {
  runExamples(Entry::YCbCr10_444, VarnoYCbCrA10bv4444Decode, {
      {.code = "YBR\x0a", .wordIn = 3, .routine = "VarnoYCbCr10bv444pToRGBDecode", .wordOut = 8},
      {.code = "YBR\x0a", .misalign = 3, .routine = "VarnoYCbCr10bv444pToRGBDecode", .bitOut = 24, .frameShift = -3},
      {.code = "yBR\x0a", .misalign = 3, .bitIn = 9, .routine = "VarnoYCbCr10bv444iToRGBDecode", .bitOut = 33,
       .frameShift = -3},
      {.code = "\x0aRBY", .routine = "VarnoYCbCr10bv444pToRGBDecode"},
      {.code = "CA2p", .outcome = X, .wordOut = 0},
      {.code = "CA4p", .word = "Varm", .outcome = X},
      {.code = "CA4p", .word = "Zavi", .outcome = X},
      {.code = "CA4p", .byte8 = 0xAD, .outcome = X},
      {.code = "CA4i", .dest = kVarnoPixelv410, .flags = 1, .rowBytes = 72, .outcome = T,
       .routine = "VarnoYCbCrA10bv4444iTov410Decode"},
      {.code = "CA4i", .dest = kVarnoPixelb64a, .flags = 1, .routine = "VarnoYCbCrA10bv4444iTob64aDecode"},
      {.code = "YBR\x0a", .dest = kVarnoPixel2vuy, .flags = 3, .rowBytes = 1000, .routine = "VarnoYCbCr10bv444pTo2vuyDecode"},
      {.code = "YBR\x0a", .dest = kVarnoPixel2vuy, .flags = 3, .rowBytes = 1024,
       .routine = "VarnoYCbCr10bv444pTo2vuyDecodeSSE"},
      {.code = "CA4p", .dest = kVarnoPixelVRGB, .routine = "VarnoYCbCrA10bv4444pToAVRGBDecode"},
      {.code = "YBR\x0a", .dest = 16, .outcome = X},
      {.code = "YBR\x0a", .dest = kVarnoPixelb48r, .outcome = X},
      {.code = "YBR\x0a", .dest = kVarnoPixelyuvu, .outcome = X},
  });
  expectAcceptedCodes(Entry::YCbCr10_444, kYCbCr10_444Codes);
  for (const SizeCase& s : {SizeCase{1, 100, 824}, SizeCase{0, 100, 824}, SizeCase{2, 100, 824},
                            SizeCase{0, 0, 24}, SizeCase{1, 1, 32}, SizeCase{1, 1 << 29, 24}})
    EXPECT_EQ(VarnoYCbCrA10bv4444ImageBufferSize(s.hasAlpha, s.width), s.bytes) << s.hasAlpha << " " << s.width;
}

TEST(FamilyEntries, YCbCr8v422) {
  runExamples(Entry::YCbCr8v422, VarnoYCbCrA8bv4224Decode, {
      {.code = "BYRY", .word = "Zavi", .byte8 = 0xAD, .dest = kVarnoPixel2vuy, .routine = "VarnoYCbCr8bv422pTo2vuyDecode"},
      {.code = "YRYB", .dest = kVarnoPixel2vuy, .routine = "VarnoYCbCr8bv422pTo2vuyDecode"},
      {.code = " RGB", .misalign = 2, .outcome = X, .wordOut = 0, .bitOut = 16},
      {.code = "BYRY", .word = "Varm", .outcome = X},
      {.code = "BYRY", .misalign = 3, .routine = "VarnoYCbCr8bv422pToRGBDecode", .bitOut = 24, .frameShift = -3},
      {.code = "BYRY", .misalign = 3, .bitIn = 20, .routine = "VarnoYCbCr8bv422pToRGBDecode", .bitOut = 44,
       .frameShift = -3},
      // A call ending in 7 leaves the unfolded bit offset too.
      {.code = "BYRY", .dest = kVarnoPixelyuvu, .misalign = 3, .bitIn = 20, .outcome = X, .bitOut = 44},
      {.code = "BYRY", .wordIn = 2, .routine = "VarnoYCbCr8bv422pToRGBDecode", .wordOut = 7},
      {.code = "BYRY", .dest = kVarnoPixel2vuy, .flags = 3, .rowBytes = 1920, .routine = "VarnoYCbCr8bv422pTo2vuyDecodeSSE"},
      {.code = "BYRY", .dest = kVarnoPixel2vuy, .flags = 3, .rowBytes = 1928, .routine = "VarnoYCbCr8bv422pTo2vuyDecode"},
      {.code = "BYRY", .dest = kVarnoPixel2vuy, .flags = 1, .rowBytes = 1920, .outcome = T,
       .routine = "VarnoYCbCr8bv422pTo2vuyDecode"},
      {.code = "BYRY", .dest = kVarnoPixel2vuy, .flags = 0, .rowBytes = 1920, .routine = "VarnoYCbCr8bv422pTo2vuyDecode"},
      {.code = "BYRY", .dest = kVarnoPixel2vuy, .flags = 2, .rowBytes = 1920, .routine = "VarnoYCbCr8bv422pTo2vuyDecode"},
      {.code = "BYRy", .dest = kVarnoPixel2vuy, .flags = 1, .rowBytes = 1928, .outcome = T,
       .routine = "VarnoYCbCr8bv422iTo2vuyDecode"},
      {.code = "BYRy", .dest = kVarnoPixel2vuy, .flags = 3, .rowBytes = 1928, .routine = "VarnoYCbCr8bv422iTo2vuyDecodeSSE"},
      {.code = "C82i", .dest = kVarnoPixelVRGB, .routine = "VarnoYCbCrA8bv4224iToAVRGBDecode"},
      {.code = "BYRY", .dest = 32, .routine = "VarnoYCbCr8bv422pTo_RGBDecode"},
      {.code = "C82p", .dest = kVarnoPixelyuvu, .outcome = X},
      {.code = "C82p", .dest = 16, .outcome = X},
  });
  expectAcceptedCodes(Entry::YCbCr8v422, kYCbCr8v422Codes);
  for (const SizeCase& s : {SizeCase{1, 100, 318}, SizeCase{0, 100, 212}, SizeCase{1, 101, 318},
                            SizeCase{1, 1, 18}, SizeCase{0, 1, 12}, SizeCase{2, 100, 212}})
    EXPECT_EQ(VarnoYCbCrA8bv4224ImageBufferSize(s.hasAlpha, s.width), s.bytes) << s.hasAlpha << " " << s.width;
}

TEST(FamilyEntries, YCbCr8w422) {
  constexpr uint32_t yuvu = kVarnoPixelyuvu;
  runExamples(Entry::YCbCr8w422, wEntry, {
      {.code = "YbYr", .dest = yuvu, .routine = "VarnoYCbCr8bw422pToyuvuDecode"},
      {.code = "YbYr", .byte8 = 0xAD, .dest = yuvu, .routine = "VarnoYCbCr8bw422pToyuvuDecode"},
      {.code = "YbYr", .word = "Zavi", .dest = yuvu, .routine = "VarnoYCbCr8bw422pToyuvuDecode"},
      {.code = "Ybyr", .word = "Zavi", .byte8 = 0xAD, .dest = yuvu, .routine = "VarnoYCbCr8bw422iToyuvuDecode"},
      {.code = "rYbY", .dest = yuvu, .routine = "VarnoYCbCr8bw422pToyuvuDecode"},
      {.code = "rybY", .dest = yuvu, .routine = "VarnoYCbCr8bw422iToyuvuDecode"},
      {.code = "BYRY", .dest = yuvu, .outcome = X, .wordOut = 0},
      {.code = "YbYr", .dest = kVarnoPixel2vuy, .outcome = X},
      {.code = "YbYr", .dest = 24, .outcome = X},
      // Its flags are never read.
      {.code = "YbYr", .dest = yuvu, .flags = 1, .routine = "VarnoYCbCr8bw422pToyuvuDecode"},
      {.code = "Ybyr", .dest = yuvu, .flags = 0xFFFFFFFF, .routine = "VarnoYCbCr8bw422iToyuvuDecode"},
      {.code = "YbYr", .dest = yuvu, .misalign = 3, .bitIn = 20, .routine = "VarnoYCbCr8bw422pToyuvuDecode",
       .bitOut = 44, .frameShift = -3},
  });
  expectAcceptedCodes(Entry::YCbCr8w422, kYCbCr8w422Codes);
  // 4 x ceil(w / 2) + 12, the first argument unread.
  for (const SizeCase& s : {SizeCase{0, 3, 20}, SizeCase{1, 3, 20}, SizeCase{-1, 3, 20}, SizeCase{0, 1, 16},
                            SizeCase{0, 4, 20}, SizeCase{0, 0, 12}})
    EXPECT_EQ(VarnoYCbCr8bw422ImageBufferSize(s.hasAlpha, s.width), s.bytes) << s.hasAlpha << " " << s.width;
}

TEST(FamilyEntries, YCbCr10_422) {
  runExamples(Entry::YCbCr10_422, VarnoYCbCrA10bv4224Decode, {
      {.code = "\xa2YRY", .wordIn = 7, .routine = "VarnoYCbCr10bv422pToRGBDecode", .wordOut = 12},
      {.code = "\xa2YRY", .misalign = 3, .bitIn = 30, .routine = "VarnoYCbCr10bv422pToRGBDecode", .bitOut = 54,
       .frameShift = -3},
      {.code = "\xa2YRY", .dest = kVarnoPixelyuvu, .outcome = X},
      {.code = "\xa2YRY", .dest = 16, .outcome = X},
      {.code = "CA2p", .word = "Zavi", .outcome = X},
      {.code = "CA2p", .byte8 = 0xAD, .outcome = X},
      {.code = "CA4p", .outcome = X, .wordOut = 0},
      {.code = "\x82YRY", .dest = kVarnoPixelv216, .routine = "VarnoYCbCr10bv422pTov216Decode"},
      {.code = "\x82YrY", .dest = kVarnoPixelv216, .routine = "VarnoYCbCr10bv422pTov216Decode"},
      {.code = "YRY\xa2", .dest = kVarnoPixelv216, .routine = "VarnoYCbCr10bv422pTov216Decode"},
      {.code = "\xa2YRy", .dest = kVarnoPixel2vuy, .flags = 1, .rowBytes = 72, .outcome = T,
       .routine = "VarnoYCbCr10bv422iTo2vuyDecode"},
      {.code = "\xa2YRy", .dest = kVarnoPixel2vuy, .flags = 3, .rowBytes = 72, .routine = "VarnoYCbCr10bv422iTo2vuyDecodeSSE"},
      {.code = "\xa2YRy", .dest = kVarnoPixel2vuy, .flags = 2, .routine = "VarnoYCbCr10bv422iTo2vuyDecode"},
      {.code = "CA2p", .dest = kVarnoPixel2vuy, .flags = 3, .rowBytes = -64, .routine = "VarnoYCbCrA10bv4224pTo2vuyDecodeSSE"},
      {.code = "CA2p", .dest = kVarnoPixel2vuy, .flags = 3, .rowBytes = 64, .routine = "VarnoYCbCrA10bv4224pTo2vuyDecodeSSE"},
      {.code = "CA2p", .dest = kVarnoPixel2vuy, .flags = 3, .rowBytes = 72, .routine = "VarnoYCbCrA10bv4224pTo2vuyDecode"},
      {.code = "CA2p", .dest = kVarnoPixel2vuy, .flags = 1, .rowBytes = 72, .routine = "VarnoYCbCrA10bv4224pTo2vuyDecode"},
      {.code = "CA2p", .dest = kVarnoPixel2vuy, .flags = 1, .rowBytes = 64, .outcome = T,
       .routine = "VarnoYCbCrA10bv4224pTo2vuyDecode"},
      {.code = "\xa2YRY", .dest = kVarnoPixelb64a, .flags = 3, .routine = "VarnoYCbCr10bv422pTob64_Decode"},
      {.code = "CA2i", .dest = kVarnoPixelv210, .flags = 3, .rowBytes = 72, .routine = "VarnoYCbCrA10bv4224iTov210DecodeSSE"},
  });
  expectAcceptedCodes(Entry::YCbCr10_422, kYCbCr10_422Codes);
  for (const SizeCase& s : {SizeCase{3, 1920, YCbCrA10bv4224LineBufferBytes(1920)},
                            SizeCase{2, 1920, YCbCr10bv422LineBufferBytes(1920)}, SizeCase{1, 1920, 11556},
                            SizeCase{0, 1920, 7704}, SizeCase{1, 0, 36}, SizeCase{0, 1, 24}, SizeCase{1, 2, 128}})
    EXPECT_EQ(VarnoYCbCrA10bv4224ImageBufferSize(s.hasAlpha, s.width), s.bytes) << s.hasAlpha << " " << s.width;
}

// Read positions the 32-bit cells cannot hold: every entry refuses them
// before reading past the header or writing anything, and leaves the cells
// as they were; positions that fit are handed over as before.
TEST(EntryPositions, WrappingPositionsAreRefusedUntouched) {
  struct Case {
    const char* what;
    int32_t word;
    uint32_t bit;
    int misalign;
  };
  const Case cases[] = {
      {"header at word 2^31 - 5: + 5 wraps negative", 2147483643, 0, 0},
      {"header at word 2^31 - 3", 2147483645, 0, 0},
      {"header at word 2^31 - 6: starts at 2^31 - 1, hands back past it", 2147483642, 0, 0},
      {"bit index 2^32 - 1, frame 1 past a word: + 8 wraps", 0, 0xFFFFFFFF, 1},
      {"bit index 2^32 - 1, aligned frame", 0, 0xFFFFFFFF, 0},
      // 2^31 or more once the alignment has added its 8 bits per byte, at
      // every alignment: a folding entry refuses it like the others.
      {"bit index 2^31, aligned frame", 0, 0x80000000, 0},
      {"bit index 2^31, frame 1 past a word", 0, 0x80000000, 1},
      {"bit index 2^31, frame 2 past a word", 0, 0x80000000, 2},
      {"bit index 2^31, frame 3 past a word", 0, 0x80000000, 3},
      {"bit index 2^31 - 8, frame 1 past a word: + 8 makes 2^31", 0, 0x7FFFFFF8, 1},
      {"bit index 2^31 - 16, frame 2 past a word: + 16 makes 2^31", 0, 0x7FFFFFF0, 2},
      {"bit index 2^31 - 24, frame 3 past a word: + 24 makes 2^31", 0, 0x7FFFFFE8, 3},
  };
  for (const Exported& e : kExported)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e.name) + ": " + c.what);
      const ExactHeader f = exactHeader(e.kind, c.misalign, c.word);
      alignas(16) uint8_t dst[64], line[64];
      std::memset(dst, 0x5A, sizeof dst);
      std::memset(line, 0x5A, sizeof line);
      int32_t word = c.word;
      uint32_t bit = c.bit;
      EXPECT_EQ(e.fn(e.dest, 2, 2, 32, dst, 0, &word, &bit, f.frameData, 0, line), DecodeErrUnsupported);
      EXPECT_EQ(word, c.word);
      EXPECT_EQ(bit, c.bit);
      // The same through the entry given the frame's length.
      EXPECT_EQ(runEntry(e.entry, EntryCall{e.dest, 2, 2, 32, dst, 0, &word, &bit, f.frameData,
                                            f.frameBytes, 0, line}),
                DecodeErrUnsupported);
      EXPECT_EQ(word, c.word);
      EXPECT_EQ(bit, c.bit);
      if (e.entry == Entry::Any) {
        EXPECT_EQ(VarnoAnyDecodeBounded(e.dest, 2, 2, 32, dst, 0, &word, &bit, f.frameData, f.frameBytes, 0, line),
                  DecodeErrUnsupported);
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(bit, c.bit);
      }
      for (uint8_t b : dst) ASSERT_EQ(b, 0x5A);
      for (uint8_t b : line) ASSERT_EQ(b, 0x5A);
    }
}

// Positions close to the limits are handed over unchanged in meaning. Only
// the plan is taken: no frame lies that far out.
TEST(EntryPositions, PositionsThatFitAreHandedOver) {
  struct Case {
    Entry entry;
    Kind kind;
    int32_t word;
    uint32_t bit;
    int misalign;
    bool fits;
    int32_t wordOut;
    uint32_t bitOut;
    int frameShift;
  };
  // RGB8bf 1 x 1 may read 26 bytes from its start word (read bound 14, one
  // more row of 3 samples, the look-ahead word): 7 words, so the header may
  // lie at word 2^31 - 1 - 12 at the most.
  const Case cases[] = {
      {Entry::Any, Kind::RGB8bf, INT32_MAX - 12, 0, 0, true, INT32_MAX - 7, 0, 0},
      {Entry::Any, Kind::RGB8bf, INT32_MAX - 11, 0, 0, false, INT32_MAX - 11, 0, 0},
      {Entry::RGB10, Kind::RGB10bf, 0, 0x7FFFFFFF, 0, true, 5, 0x7FFFFFFF, 0},
      // + 8 makes 2^31: every entry refuses it, the folding ones too
      // (whose fold would carry a word into the frame and keep 2^31 - 32);
      // 2^31 - 9 + 8 fits, and the folding ones carry a word.
      {Entry::RGB10, Kind::RGB10bf, 0, 0x7FFFFFF8, 1, false, 0, 0x7FFFFFF8, 0},
      {Entry::YCbCr8v422, Kind::YCbCr8bv422, 0, 0x7FFFFFF7, 1, true, 5, 0x7FFFFFFF, -1},
      {Entry::Any, Kind::RGB8bf, 0, 0x7FFFFFF8, 1, false, 0, 0x7FFFFFF8, 0},
      {Entry::Any, Kind::RGB8bf, 0, 0x7FFFFFF7, 1, true, 5, 0x7FFFFFDF, 3},
      {Entry::RGB8, Kind::RGB8bf, 0, 0xFFFFFFF8, 1, false, 0, 0xFFFFFFF8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.word) + " / " + std::to_string(c.bit));
    const ExactHeader f = exactHeader(c.kind, c.misalign, c.word);
    const uint32_t dest = kindInfo(c.kind).model == Model::RGB ? 24u : uint32_t(kVarnoPixel2vuy);
    alignas(16) uint8_t dst[64], line[64];
    int32_t word = c.word;
    uint32_t bit = c.bit;
    const EntryPlan plan = planEntry(c.entry, EntryCall{dest, 1, 1, 32, dst, 0, &word, &bit, f.frameData,
                                                        kUnknownFrameBytes, 0, line});
    EXPECT_EQ(plan.route >= 0, c.fits);
    EXPECT_EQ(word, c.wordOut);
    EXPECT_EQ(bit, c.bitOut);
    if (c.fits) {
      EXPECT_EQ(plan.args.frame, static_cast<const uint8_t*>(f.frameData) + c.frameShift);
    }
  }
  // A refusal of its own (an unknown destination) still hands over a
  // position that fits: 2^31 - 1 after the header.
  const ExactHeader f = exactHeader(Kind::RGB8bf, 0, INT32_MAX - 5);
  int32_t word = INT32_MAX - 5;
  uint32_t bit = 0;
  uint8_t dst[16];
  EXPECT_EQ(VarnoAnyDecode(0x12345678, 1, 1, 32, dst, 0, &word, &bit, f.frameData, 0, nullptr), DecodeErrUnsupported);
  EXPECT_EQ(word, INT32_MAX);
}
