// Frame recognition, argument checks and routing of the decode entries.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "decode/checks.h"
#include "decode/dispatch.h"
#include "decode/formats.h"
#include "decode/sizes.h"
#include "varno/varno.h"

using namespace varno;

namespace {

// The little-endian value of four stored bytes.
uint32_t stored(const char (&b)[5]) {
  // Each byte is cast to uint8_t before widening, so bytes above 0x7F such as "\x82" do not
  // sign-extend into the upper bits.
  return uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
         uint32_t(uint8_t(b[3])) << 24;
}

// A 20-byte header; word picks "Varn" or "Zavi", byte8 FF or AD.
std::vector<uint8_t> header(uint32_t code, const char* word = "Varn", uint8_t byte8 = 0xFF) {
  // The layout is: bytes 0..3 hold the word, 4..7 a fixed line-ending sequence, 8 the variable
  // byte, 9..15 a fixed seven-byte tag, and 16..19 the stream code. At 20 bytes, the header is
  // exactly five 32-bit words.
  std::vector<uint8_t> h(20);
  std::memcpy(h.data(), word, 4);
  const uint8_t middle[4] = {0x0D, 0x0A, 0x00, 0x0A};
  std::memcpy(h.data() + 4, middle, 4);
  h[8] = byte8;
  std::memcpy(h.data() + 9, "Dravlin", 7);
  // The stream code is written little-endian, matching how stored() reads codes.
  for (int i = 0; i < 4; ++i) h[16 + i] = uint8_t(code >> (8 * i));
  return h;
}

// The stream position the entry reads and advances. As FrameAlignmentKeepsNamingTheSameBit checks,
// it names bit word * 32 + bit from the frame start.
struct Cells {
  int32_t word = 0;
  uint32_t bit = 0;
};

// Builds an 8x8 call with an unknown frame length. dst and line are static so that the pointers
// stay valid after return, and every call shares them.
EntryCall call(uint32_t dest, const void* frame, Cells& cells, int32_t rowBytes = 256,
               uint32_t flags = 0) {
  static uint8_t dst[64];
  static uint8_t line[64];
  return EntryCall{dest, 8, 8, rowBytes, dst, 0, &cells.word, &cells.bit, frame, kUnknownFrameBytes,
                   flags, line};
}

}  // namespace

TEST(StreamFormat, CoMapsEveryAlternativeAndNothingElse) {
  // Alternative stored forms and the canonical stored form they mean.
  const std::pair<const char*, const char*> alternatives[] = {
      {"RGB ", " RGB"}, {"BGR ", " RGB"}, {"RGB3", " RGB"}, {"BGR3", " RGB"}, {" BGR", " RGB"},
      {"rGB ", " rGB"}, {"BGr ", " rGB"}, {"rGB3", " rGB"}, {"BGr3", " rGB"}, {" BGr", " rGB"},
      {"RGBA", "ARGB"}, {"BGRA", "ARGB"}, {"ABGR", "ARGB"},
      {"rGBA", "ArGB"}, {"BGrA", "ArGB"}, {"ABGr", "ArGB"},
      {"XBGR", "RGBX"}, {" RGX", "RGBX"}, {" rGX", "rGBX"}, {"XBGr", "rGBX"},
      {"XGRA", "ARGX"}, {"XGrA", "ArGX"},
      {"RBY ", " YBR"}, {"RBy ", " yBR"}, {"RBYA", "AYBR"}, {"RByA", "AyBR"},
      {"RbY ", " YbR"}, {"Rby ", " ybR"}, {"RbYA", "AYbR"}, {"RbyA", "AybR"},
      {"\x0aRBY", "YBR\x0a"}, {"\x0aRBy", "yBR\x0a"},
      {"YRYB", "BYRY"}, {"YBYR", "BYRY"}, {"yRYB", "BYRy"}, {"YByR", "BYRy"},
      {"rYbY", "YbYr"}, {"rybY", "Ybyr"},
      {"\x82YRY", "\xa2YRY"}, {"\x82YrY", "\xa2YRY"}, {"YRY\xa2", "\xa2YRY"},
      {"\x82YRy", "\xa2YRy"}, {"\x82Yry", "\xa2YRy"}, {"yRY\xa2", "\xa2YRy"},
  };
  // Guards the table size, so that losing or duplicating a pair fails visibly instead of silently
  // shrinking coverage.
  ASSERT_EQ(std::size(alternatives), 44u);
  // The same little-endian read as stored(), but through a plain pointer, as the pair table holds.
  auto le = [](const char* s) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
  };
  for (auto [alt, canonical] : alternatives) {
    // Each alternative must map to its canonical code, and that canonical code must be a known
    // stream format.
    EXPECT_EQ(Co(le(alt)), le(canonical)) << alt;
    EXPECT_NE(streamFormatIndex(le(canonical)), -1) << canonical;
  }
  // Canonical codes map to themselves; anything else comes back unchanged,
  // including the byte-reversed forms of the three "C" alpha kinds.
  for (int k = 0; k < kKindCount; ++k)
    for (Scan s : {Scan::Progressive, Scan::Interlaced}) EXPECT_EQ(Co(streamCode(Kind(k), s)), streamCode(Kind(k), s));
  // Zero, all-ones, an arbitrary value and the reversed "C" alpha codes must all pass through Co
  // as they are.
  for (uint32_t other : {0u, 0xFFFFFFFFu, 0x12345678u, stored("p44C"), stored("p28C"), stored("p2AC"),
                         stored("i2AC")})
    EXPECT_EQ(Co(other), other);
  EXPECT_EQ(Co(stored("\x82YrY")), uint32_t(kVarnoStreamYCbCr10bv422P));  // lower-case r, still progressive
}

// Entries marked alternatives accept all four combinations of word and byte 8. The others accept
// only "Varn" with 0xFF.
TEST(FrameHeader, SignatureFormsAcceptedPerEntry) {
  struct EntryCase {
    Entry entry;
    uint32_t code;  // a stream format of the entry's family
    uint32_t dest;
    bool alternatives;
  };
  const EntryCase entries[] = {
      {Entry::Any, kVarnoStreamYCbCr10bv422P, 24, true},
      {Entry::RGB8, kVarnoStreamRGB8bfP, 24, true},
      {Entry::YCbCr8_444, kVarnoStreamYCbCr8bu444I, 24, true},
      {Entry::YCbCr8v422, kVarnoStreamYCbCr8bv422P, 24, true},
      {Entry::YCbCr8w422, kVarnoStreamYCbCr8bw422I, kVarnoPixelyuvu, true},
      {Entry::RGB10, kVarnoStreamRGBA10bfI, 24, false},
      {Entry::YCbCr10_444, kVarnoStreamYCbCr10bv444P, 24, false},
      {Entry::YCbCr10_422, kVarnoStreamYCbCrA10bv4224P, 24, false},
  };
  const std::pair<const char*, uint8_t> forms[] = {{"Varn", 0xFF}, {"Varn", 0xAD}, {"Zavi", 0xFF}, {"Zavi", 0xAD}};
  for (const EntryCase& e : entries)
    for (auto [word, byte8] : forms) {
      auto frame = header(e.code, word, byte8);
      Cells cells;
      EntryPlan plan = planEntry(e.entry, call(e.dest, frame.data(), cells));
      // The canonical form is always accepted; any alternative form is accepted only where the
      // entry allows it.
      const bool accepted = (std::string(word) == "Varn" && byte8 == 0xFF) || e.alternatives;
      EXPECT_EQ(plan.route >= 0, accepted) << int(e.entry) << word << int(byte8);
      if (!accepted) {
        EXPECT_EQ(plan.result, DecodeErrUnsupported);
      }
      // 20 header bytes make 5 words. The position moves past the header before the signature
      // verdict is known.
      EXPECT_EQ(cells.word, 5);  // advanced even after a signature mismatch
    }
  // Any other byte of the signature must match exactly.
  for (int i : {0, 4, 5, 6, 7, 9, 15}) {
    auto frame = header(kVarnoStreamRGB8bfP);
    frame[i] ^= 0x20;
    Cells cells;
    EXPECT_EQ(planEntry(Entry::Any, call(24, frame.data(), cells)).result, DecodeErrUnsupported) << i;
  }
}

TEST(Checkers, FirstFailureWinsInCheckOrder) {
  alignas(16) static uint8_t mem[64];
  int32_t w = 0;
  uint32_t b = 0;
  uint8_t* base = mem;
  uint8_t* odd = mem + 1;
  const char* n = "routine";
  // RY: 8, 9, 10, 11..14, 16..20.
  EXPECT_EQ(RY(n, 32, 3, 0, 1, 64, nullptr, nullptr, nullptr, nullptr), 8);
  EXPECT_EQ(RY(n, 32, 3, 1, 0, 64, nullptr, nullptr, nullptr, nullptr), 9);
  EXPECT_EQ(RY(n, 32, 3, 2, 1, 7, nullptr, nullptr, nullptr, nullptr), 10);  // 10 before 11
  // Null pointers are checked in argument order: destination 11, word cell 12, bit cell 13, frame
  // 14. NullCellsAndFrameComeFirst sees the same codes.
  EXPECT_EQ(RY(n, 32, 3, 2, 1, 8, nullptr, &w, &b, base), 11);
  EXPECT_EQ(RY(n, 32, 3, 2, 1, 8, base, nullptr, &b, base), 12);
  EXPECT_EQ(RY(n, 32, 3, 2, 1, 8, base, &w, nullptr, base), 13);
  EXPECT_EQ(RY(n, 32, 3, 2, 1, 8, base, &w, &b, nullptr), 14);
  // Misalignments rank after every null: odd destination 16, bad row size 17, odd word cell 18,
  // odd bit cell 19, odd frame 20.
  EXPECT_EQ(RY(n, 32, 3, 2, 1, 8, odd, &w, &b, base), 16);
  // A row size of 10 or -10 both give 17, while -8 passes, so only the magnitude is tested.
  EXPECT_EQ(RY(n, 32, 3, 2, 1, 10, base, &w, &b, base), 17);
  EXPECT_EQ(RY(n, 32, 3, 2, 1, -10, base, &w, &b, base), 17);
  EXPECT_EQ(RY(n, 32, 3, 2, 1, 8, base, reinterpret_cast<int32_t*>(odd), &b, base), 18);
  EXPECT_EQ(RY(n, 32, 3, 2, 1, 8, base, &w, reinterpret_cast<uint32_t*>(odd), base), 19);
  EXPECT_EQ(RY(n, 32, 3, 2, 1, 8, base, &w, &b, odd), 20);
  EXPECT_EQ(RY(n, 32, 3, 2, 1, -8, base, &w, &b, base), 0);
  // INT32_MIN has no positive magnitude and is reported as the size error 10, not as 17.
  EXPECT_EQ(RY(n, 32, 3, 2, 1, INT32_MIN, base, &w, &b, base), 10);
  EXPECT_EQ(RY(n, 32, 0, 0x08000000, 1, 8, base, &w, &b, base), 10);  // 2^32 bits must not wrap to 0
  // S1: a null line buffer outranks every warning, not the errors.
  EXPECT_EQ(S1(n, 32, 3, 2, 1, 8, odd, &w, &b, base, nullptr), 15);
  EXPECT_EQ(S1(n, 32, 3, 2, 1, 8, nullptr, &w, &b, base, nullptr), 11);
  EXPECT_EQ(S1(n, 32, 3, 2, 1, 8, odd, &w, &b, base, mem), 16);
  // Yx and AdC: the 16-byte row test runs last.
  EXPECT_EQ(Yx(n, 32, 3, 2, 1, 8, odd, &w, &b, base, mem), 16);
  EXPECT_EQ(Yx(n, 32, 3, 2, 1, 8, base, &w, &b, base, mem), 17);
  EXPECT_EQ(Yx(n, 32, 3, 2, 1, 16, base, &w, &b, base, mem), 0);
  EXPECT_EQ(Yx(n, 32, 3, 2, 1, 16, base, &w, &b, base, nullptr), 15);
  // AdC takes no line buffer. It refuses 8 but accepts -32, again judging magnitude.
  EXPECT_EQ(AdC(n, 32, 3, 2, 1, 8, base, &w, &b, base), 17);
  EXPECT_EQ(AdC(n, 32, 3, 2, 1, -32, base, &w, &b, base), 0);
  // Ha passes its code straight through, including negatives and INT32_MAX.
  for (int32_t code : {0, 2, 5, 7, -1, INT32_MAX}) EXPECT_EQ(Ha(n, code), code);
}

TEST(Checkers, RoutineCheckUsesTheStoredRowSizeOfItsDestination) {
  alignas(16) static uint8_t mem[64];
  int32_t w = 0;
  uint32_t b = 0;
  // baseShift misaligns the destination by that many bytes, and noLine passes a null line buffer.
  // The twin flag from findRoutine selects which row rule checkRoutine applies.
  auto check = [&](const char* name, int32_t width, int32_t rowBytes, int baseShift = 0, bool noLine = false) {
    uint8_t* base = mem + baseShift;
    void* line = noLine ? nullptr : mem;
    RoutineRef r = findRoutine(name);
    EXPECT_GE(r.route, 0) << name;
    RoutineArgs a{width, 2, rowBytes, base, 0, &w, &b, mem, nullptr, line, 1};
    return checkRoutine(kRoutes[r.route], r.twin, a);
  };
  struct Case {
    const char* routine;
    int32_t width;
    int32_t rowBytes;
    int32_t result;
  };
  // For '2vuy', width 5 rounds up to 3 pairs of 4 bytes, which is 12 bytes. -12 passes and -11
  // fails, so the sign is ignored here too. Width 0 yields the size error 8.
  const Case cases[] = {
      {"VarnoYCbCr10bv444iTov210Decode", 7, 20, 10},  // 'v210' w = 7 needs 24
      {"VarnoYCbCr10bv444iTov210Decode", 7, 24, 0},
      {"VarnoYCbCr10bv444iTov210Decode", 1, 8, 0},
      {"VarnoYCbCr10bv444iTov210Decode", 5, 12, 10},
      {"VarnoYCbCr8bv422iTo2vuyDecode", 5, 10, 10},   // '2vuy' writes whole pairs
      {"VarnoYCbCr8bv422iTo2vuyDecode", 5, 12, 0},
      {"VarnoYCbCr8bv422iTo2vuyDecode", 5, -12, 0},
      {"VarnoYCbCr8bv422iTo2vuyDecode", 5, -11, 10},
      {"VarnoRGB8bfiToRGBDecode", 3, 9, 0},           // alignMask 0: any row size
      {"VarnoRGB8bfiToRGBDecode", 3, 8, 10},
      {"VarnoRGB8bfiTo_r4flDecode", 0, 0, 8},
      {"VarnoRGBA8bfiToAr4flDecode", 1, 0, 10},
      {"VarnoRGB8bfpTo_r4flDecode", 2, 32, 0},
      {"VarnoRGB8bfpTo_r4flDecode", 2, 31, 10},
      {"VarnoRGB8bfpTo_r4flDecode", 2, INT32_MIN, 10},
      {"VarnoYCbCr8bv422pTo2vuyDecodeSSE", 4, 24, 17},  // twin: rows of whole 16 bytes
      {"VarnoYCbCr8bv422pTo2vuyDecodeSSE", 4, 32, 0},
      {"VarnoRGBA10bfiTob64aDecodeSSE", 2, 20, 17},     // twin mask 7
      {"VarnoRGBA10bfiTob64aDecode", 2, 20, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.routine, c.width, c.rowBytes), c.result) << c.routine << " " << c.rowBytes;
  // Progressive routines need a line buffer, and its absence (15) outranks a misaligned
  // destination (16), for both the scalar routine and its twin.
  EXPECT_EQ(check("VarnoYCbCr8bv422pTo2vuyDecode", 4, 16, 1, true), 15);
  EXPECT_EQ(check("VarnoYCbCr8bv422pTo2vuyDecodeSSE", 4, 24, 0, true), 15);
  EXPECT_EQ(check("VarnoYCbCr8bv422pTo2vuyDecode", 4, 16, 1), 16);
  EXPECT_EQ(check("VarnoYCbCr8bv422pTo2vuyDecodeSSE", 4, 24, 1), 16);
  EXPECT_EQ(check("VarnoYCbCr8bv422iTo2vuyDecode", 4, 16, 0, true), 0);  // interlaced: no line buffer
}

// Cases give the misalignment of frameData, the incoming bit, and the expected frame shift and
// outgoing bit. The frame is rounded down to a word and the bit raised by 8 per byte, except where
// the sum exceeds 32. For misalignment 3 and bit 9, the sum would be 33, so the frame moves one
// word forward instead, leaving bit 1. A sum of exactly 32 stays, as in the cases (1, 24) and (3,
// 8).
TEST(Entry, FrameAlignmentKeepsNamingTheSameBit) {
  struct Case {
    int misalign;
    uint32_t bitIn;
    int frameShift;  // aligned frame minus frameData
    uint32_t bitOut;
  };
  const Case cases[] = {{2, 0, -2, 16}, {3, 9, 1, 1}, {1, 24, -1, 32}, {0, 40, 0, 40}, {1, 0, -1, 8}, {3, 8, -3, 32}, {3, 10, 1, 2}};
  for (const Case& c : cases) {
    alignas(4) uint8_t buf[64] = {};
    auto h = header(kVarnoStreamYCbCr8bv422P);
    std::memcpy(buf + 4 + c.misalign, h.data(), h.size());
    Cells cells{0, c.bitIn};
    const uint8_t* frame = buf + 4 + c.misalign;
    EntryPlan plan = planEntry(Entry::Any, call(kVarnoPixel2vuy, frame, cells));
    ASSERT_GE(plan.route, 0);
    EXPECT_EQ(plan.args.frame, frame + c.frameShift) << c.misalign << "/" << c.bitIn;
    EXPECT_EQ(cells.bit, c.bitOut);
    EXPECT_EQ(cells.word, 5);
    // The bit named before and after is the same one.
    EXPECT_EQ((frame + 20 - plan.args.frame) * 8 + c.bitIn, size_t(cells.word) * 32 + cells.bit);
  }
  // The header is read a whole number of words after frameData.
  alignas(4) uint8_t buf[64] = {};
  auto h = header(kVarnoStreamYCbCr8bv422P);
  // The header is placed 12 bytes, or 3 words, into buf. Starting at word 3, the position ends at
  // 3 + 5 = 8.
  std::memcpy(buf + 12, h.data(), h.size());
  Cells cells{3, 0};
  EXPECT_GE(planEntry(Entry::Any, call(kVarnoPixel2vuy, buf, cells)).route, 0);
  EXPECT_EQ(cells.word, 8);
}

TEST(Entry, VectorRule) {
  auto frameP = header(kVarnoStreamYCbCr8bv422P);
  auto frameI = header(kVarnoStreamYCbCr8bv422I);
  struct Case {
    bool progressive;
    int32_t rowBytes;
    uint32_t flags;
    int expect;  // 0 scalar, 1 twin, 7 refused
  };
  // As the table shows, flags 3 with a qualifying row size pick the twin. Flags 1 refuses when a
  // twin would be due, and other flags or row sizes run the scalar routine. Interlaced 72
  // qualifies where progressive 72 does not, and INT32_MIN qualifies.
  const Case cases[] = {
      {true, 64, 3, 1},  {true, -64, 3, 1}, {true, 64, 1, 7},  {true, 72, 1, 0}, {true, 72, 3, 0},
      {true, 64, 0, 0},  {true, 64, 4, 0},  {true, 64, 2, 0},  {false, 72, 3, 1}, {false, 72, 1, 7},
      {false, 72, 0, 0}, {true, INT32_MIN, 3, 1},
  };
  for (const Case& c : cases) {
    Cells cells;
    EntryPlan plan = planEntry(Entry::Any, call(kVarnoPixel2vuy, (c.progressive ? frameP : frameI).data(),
                                                cells, c.rowBytes, c.flags));
    // A build without twins never finds one due: the scalar routine runs.
    const int expect = kVectorTwinsBuilt ? c.expect : 0;
    if (expect == 7) {
      EXPECT_EQ(plan.result, DecodeErrUnsupported);
      EXPECT_EQ(plan.route, -1);
    } else {
      ASSERT_GE(plan.route, 0);
      EXPECT_EQ(plan.twin, expect == 1) << c.rowBytes << " flags " << c.flags;
    }
  }
  // The w entry never reads its flags; its kind has no twins.
  auto frameW = header(kVarnoStreamYCbCr8bw422P);
  Cells cells;
  EntryPlan plan = planEntry(Entry::YCbCr8w422, call(kVarnoPixelyuvu, frameW.data(), cells, 64, 1));
  EXPECT_GE(plan.route, 0);
  EXPECT_FALSE(plan.twin);
}

TEST(Entry, RoutesEachPairToTheRoutineOfItsName) {
  struct Case {
    uint32_t code;
    uint32_t dest;
    uint32_t flags;
    const char* name;
  };
  const Case cases[] = {
      {kVarnoStreamYCbCr8bv422P, kVarnoPixel2vuy, 3, "VarnoYCbCr8bv422pTo2vuyDecodeSSE"},
      {kVarnoStreamYCbCr8bv444P, kVarnoPixel24BG, 0, "VarnoYCbCr8bv444pToBGRDecode"},
      {kVarnoStreamRGBA10bfI, kVarnoPixelb64a, 3, "VarnoRGBA10bfiTob64aDecodeSSE"},
      {kVarnoStreamRGB8bfI, kVarnoPixelRGBA, 0, "VarnoRGB8bfiToRGB_Decode"},
      {kVarnoStreamRGB8bfP, 32, 0, "VarnoRGB8bfpTo_RGBDecode"},
      {stored("BGR "), 16, 0, "VarnoRGB8bfpToB555Decode"},  // an alternative form routes as its canonical
      {kVarnoStreamYCbCrA8bu4444I, kVarnoPixelr408, 3, "VarnoYCbCrA8bu4444iToAr408DecodeSSE"},
      {kVarnoStreamYCbCr8bw422I, kVarnoPixelyuvu, 0, "VarnoYCbCr8bw422iToyuvuDecode"},
  };
  for (const Case& c : cases) {
    auto frame = header(c.code);
    Cells cells;
    // A row size of 1024 qualifies for the twin wherever flags 3 ask for one.
    EntryPlan plan = planEntry(Entry::Any, call(c.dest, frame.data(), cells, 1024, c.flags));
    ASSERT_GE(plan.route, 0) << c.name;
    if (!kVectorTwinsBuilt && std::string_view(c.name).ends_with("SSE")) {
      EXPECT_FALSE(plan.twin);  // the scalar routine of the pair runs instead
      continue;
    }
    // The route index looks up the name in the twin table or the scalar table, and findRoutine
    // must map that name back to the same route and twin flag.
    EXPECT_EQ(std::string((plan.twin ? kTwinNames : kRoutineNames)[plan.route].c_str()), c.name);
    EXPECT_EQ(findRoutine(c.name).route, plan.route);
    EXPECT_EQ(findRoutine(c.name).twin, plan.twin);
  }
  EXPECT_EQ(findRoutine("VarnoYCbCr8bv444pToB555Decode").route, -1);  // 16 is for RGB streams only
  EXPECT_EQ(findRoutine("VarnoRGBA8bfpTo_RGBDecode").route, -1);     // a stream with alpha fills its own
  EXPECT_TRUE(kRoutes[findRoutine("VarnoRGB8bfiToRGB_Decode").route].fillsAlpha());
  EXPECT_FALSE(kRoutes[findRoutine("VarnoRGBA8bfiToRGBADecode").route].fillsAlpha());
}

TEST(Entry, DestinationsReachOnlyTheirKinds) {
  // Destinations that only RGB kinds may reach. 'yuvu' is reachable from the w kind alone, and 24
  // from every kind except w.
  const uint32_t rgbOnly[] = {16, kVarnoPixelL555, kVarnoPixelL565, kVarnoPixelb48r};
  for (int k = 0; k < kKindCount; ++k)
    for (Scan s : {Scan::Progressive, Scan::Interlaced}) {
      const uint32_t code = streamCode(Kind(k), s);
      const bool rgb = kindInfo(Kind(k)).model == Model::RGB;
      const bool w = Kind(k) == Kind::YCbCr8bw422;
      for (uint32_t d : rgbOnly) EXPECT_EQ(routeIndex(d, code) >= 0, rgb);
      EXPECT_EQ(routeIndex(kVarnoPixelyuvu, code) >= 0, w);
      EXPECT_EQ(routeIndex(24, code) >= 0, !w);
      // An unknown destination routes nowhere for any stream code.
      EXPECT_EQ(routeIndex(0x12345678, code), -1);
    }
}

TEST(Entry, FamilyEntriesRefuseOtherFamiliesWithoutAdvancing) {
  auto frame = header(kVarnoStreamRGB8bfP);
  alignas(4) uint8_t buf[32] = {};
  // The frame is one byte off a word boundary, so alignment yields bit 8 without moving the word.
  std::memcpy(buf + 1, frame.data(), 20);
  Cells cells;
  EntryPlan plan = planEntry(Entry::RGB10, call(24, buf + 1, cells));
  EXPECT_EQ(plan.result, DecodeErrUnsupported);
  // A family entry rejects a foreign family before consuming the header, leaving the word at 0.
  EXPECT_EQ(cells.word, 0);
  EXPECT_EQ(cells.bit, 8u);  // the frame is still aligned
  // An unknown stream format is outside every family, and unroutable for the generic entry.
  auto unknown = header(0x12345678);
  Cells c2;
  EXPECT_EQ(planEntry(Entry::RGB8, call(24, unknown.data(), c2)).result, DecodeErrUnsupported);
  EXPECT_EQ(c2.word, 0);
  Cells c3;
  EXPECT_EQ(planEntry(Entry::Any, call(24, unknown.data(), c3)).result, DecodeErrUnsupported);
  // The generic entry consumes the header (word 5) before finding no route.
  EXPECT_EQ(c3.word, 5);
}

TEST(Entry, NullCellsAndFrameComeFirst) {
  Cells cells{0, 0};
  auto frame = header(kVarnoStreamRGB8bfP);
  uint8_t dst[64];
  // The null checks win even over an unknown destination and zero sizes. The w entry takes one
  // argument fewer before its cells, and a null bit cell gives 13 there too. No call touches the
  // cells.
  EXPECT_EQ(VarnoAnyDecode(0x12345678, 0, 0, 0, nullptr, 0, nullptr, &cells.bit, frame.data(), 0, nullptr), 12);
  EXPECT_EQ(VarnoAnyDecode(24, 1, 1, 3, dst, 0, &cells.word, nullptr, frame.data(), 0, nullptr), 13);
  EXPECT_EQ(VarnoRGBA10bfDecode(24, 1, 1, 3, dst, 0, &cells.word, &cells.bit, nullptr, 0, nullptr), 14);
  EXPECT_EQ(VarnoYCbCr8bw422Decode(24, 1, 1, 3, dst, &cells.word, nullptr, nullptr, 0, nullptr), 13);
  EXPECT_EQ(cells.word, 0);
  EXPECT_EQ(cells.bit, 0u);
}

TEST(Entry, KnownFrameLengthMustHoldTheHeader) {
  auto frame = header(kVarnoStreamYCbCr8bv422P);
  Cells cells;
  EntryCall c = call(kVarnoPixel2vuy, frame.data(), cells);
  // A known length below 20 bytes cannot hold the header: it is refused with the position
  // unchanged. At exactly 20, frameEnd lands right after the header.
  c.frameBytes = 19;
  EXPECT_EQ(planEntry(Entry::Any, c).result, DecodeErrUnsupported);
  EXPECT_EQ(cells.word, 0);
  c.frameBytes = 20;
  EntryPlan plan = planEntry(Entry::Any, c);
  EXPECT_GE(plan.route, 0);
  EXPECT_EQ(plan.args.frameEnd, frame.data() + 20);
  // A starting word of -1 is refused even when the length is known.
  Cells back{-1, 0};
  EntryCall c2 = call(kVarnoPixel2vuy, frame.data(), back);
  c2.frameBytes = 20;
  EXPECT_EQ(planEntry(Entry::Any, c2).result, DecodeErrUnsupported);
}

TEST(Dispatch, RoutineCountsPerFamily) {
  struct Count {
    Family family;
    int scalar;
    int twins;
  };
  const Count counts[] = {
      {Family::RGB8, 120, 4},         {Family::RGB10, 120, 16},      {Family::YCbCr8_444, 208, 32},
      {Family::YCbCr10_444, 104, 28}, {Family::YCbCr8v422, 104, 12}, {Family::YCbCr8w422, 2, 0},
      {Family::YCbCr10_422, 104, 20},
  };
  int total = 0;
  // Sums each family's route count and its twins. The scalar counts add up to 120 + 120 + 208 +
  // 104 + 104 + 2 + 104 = 762.
  for (const Count& c : counts) {
    FamilyRange r = familyRange(c.family);
    int twins = 0;
    for (int i = r.first; i < r.first + r.count; ++i) twins += kRoutes[i].twin;
    EXPECT_EQ(r.count, c.scalar);
    EXPECT_EQ(twins, c.twins);
    total += r.count;
  }
  EXPECT_EQ(total, 762);
  // Which arguments the routines take follows from their names.
  int converting = 0, fills = 0, rgb8Fills = 0;
  for (const Route& p : kRoutes) {
    converting += p.converts();
    fills += p.fillsAlpha();
    rgb8Fills += p.fillsAlpha() && p.k().family == Family::RGB8;
    // No twin is a converting route.
    if (p.twin) {
      EXPECT_FALSE(p.converts());
    }
  }
  EXPECT_EQ(converting, 376);
  EXPECT_EQ(rgb8Fills, 26);
  EXPECT_EQ(fills, 182);  // 26 per family, 52 for the four 8-bit 4:4:4 kinds, none for w
  // Names are unique.
  for (int i = 0; i < kRouteCount; ++i) EXPECT_EQ(findRoutine(kRoutineNames[i].view()).route, i);
}

// Every family's routines and twins answer through the dispatch (twins only
// on SSE2 targets).
TEST(Dispatch, BuiltRoutinesPerFamily) {
  struct Built {
    Family family;
    int scalar;
    int twins;
  };
  // Every twin answers (unit by unit where its groups are off).
  const int t = kVectorTwinsBuilt ? 1 : 0;
  const Built built[] = {
      {Family::RGB8, 120, 4 * t},         {Family::RGB10, 120, 16 * t},     {Family::YCbCr8_444, 208, 32 * t},
      {Family::YCbCr10_444, 104, 28 * t}, {Family::YCbCr8v422, 104, 12 * t}, {Family::YCbCr8w422, 2, 0},
      {Family::YCbCr10_422, 104, 20 * t},
  };
  for (const Built& b : built) {
    const FamilyRange r = familyRange(b.family);
    int scalar = 0, twins = 0;
    for (int i = r.first; i < r.first + r.count; ++i) {
      // A null function pointer marks a routine that is not built.
      scalar += scalarRoutine(i) != nullptr;
      twins += vectorRoutine(i) != nullptr;
    }
    EXPECT_EQ(scalar, b.scalar) << int(b.family);
    EXPECT_EQ(twins, b.twins) << int(b.family);
  }
  // The interlaced RGBA8 to Ar4fl routine must resolve to a function pointer.
  EXPECT_NE(findRoutine("VarnoRGBA8bfiToAr4flDecode").fn, nullptr);
}

TEST(Sizes, ReadBoundsAndLineBuffers) {
  struct Bound {
    Kind kind;
    uint32_t w, h, bytes;
  };
  // Single-pixel bounds for each kind, 1920x1080 frames, heights 1 and 4, and zero dimensions,
  // which give 0.
  const Bound bounds[] = {
      {Kind::RGB8bf, 1, 1, 14},           {Kind::RGB10bf, 1, 1, 14},
      {Kind::RGBA8bf, 1, 1, 17},          {Kind::YCbCr8bv422, 1, 1, 17},
      {Kind::RGBA10bf, 1, 1, 18},         {Kind::YCbCr10bv422, 1, 1, 18},
      {Kind::YCbCrA8bv4224, 1, 1, 23},    {Kind::YCbCrA10bv4224, 1, 1, 24},
      {Kind::YCbCr10bv422, 1920, 1080, 5191819},
      {Kind::RGB8bf, 1920, 1080, 6232459}, {Kind::RGBA8bf, 1920, 1080, 8309899},
      {Kind::RGB8bf, 65536, 65536, 401412}, {Kind::RGBA8bf, 65536, 65536, 532484},
      {Kind::YCbCr10bv422, 2, 1, 18},     {Kind::YCbCr10bv422, 2, 4, 33},
      {Kind::RGB8bf, 0, 5, 0},            {Kind::YCbCrA10bv4224, 7, 0, 0},
  };
  for (const Bound& b : bounds) EXPECT_EQ(maxFrameBytes(b.kind, b.w, b.h), b.bytes) << kindInfo(b.kind).tag;
  EXPECT_EQ(RGB8bfMaxFrameBytes(1920, 1080), 6232459u);
  // Kinds u and v share a bound, and so do the w and v 4:2:2 kinds.
  EXPECT_EQ(YCbCr8bu444MaxFrameBytes(33, 17), YCbCr8bv444MaxFrameBytes(33, 17));
  EXPECT_EQ(YCbCr8bw422MaxFrameBytes(33, 17), YCbCr8bv422MaxFrameBytes(33, 17));
  // Line-buffer sizes for RGB8, RGB10 and the 8-bit 4:2:2 kinds at narrow and full-HD widths.
  EXPECT_EQ(RGB8bfLineBufferBytes(1920), 7692u);
  EXPECT_EQ(RGB10bfLineBufferBytes(1), 32u);
  EXPECT_EQ(YCbCr8bv422LineBufferBytes(7), 24u);
  EXPECT_EQ(YCbCrA8bv4224LineBufferBytes(7), 36u);
  EXPECT_EQ(YCbCr8bw422LineBufferBytes(7), 28u);
  // 10-bit 4:2:2: the larger of the samples and a 'v210' row in 128-byte steps.
  EXPECT_EQ(YCbCr10bv422LineBufferBytes(2), 128u);
  EXPECT_EQ(YCbCr10bv422LineBufferBytes(1920), 7704u);
  EXPECT_EQ(YCbCrA10bv4224LineBufferBytes(1920), 11556u);
}
