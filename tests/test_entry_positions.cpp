// Read positions the 32-bit cells cannot hold: every entry refuses them
// before reading past the header or writing anything, and leaves the cells
// as they were; positions that fit are handed over as before.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "decode/dispatch.h"
#include "decode/formats.h"
#include "varno/varno.h"

using namespace varno;

namespace {

using EntryFn = int32_t (*)(uint32_t, int32_t, int32_t, int32_t, void*, int32_t, int32_t*, uint32_t*,
                            const void*, uint32_t, void*);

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

}  // namespace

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
      {"bit index 2^31, aligned frame", 0, 0x80000000, 0},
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
      // + 8 makes 2^31: the unfolding entries refuse it, the folding ones
      // carry a word into the frame and keep 2^31 - 32.
      {Entry::RGB10, Kind::RGB10bf, 0, 0x7FFFFFF8, 1, false, 0, 0x7FFFFFF8, 0},
      {Entry::YCbCr8v422, Kind::YCbCr8bv422, 0, 0x7FFFFFF7, 1, true, 5, 0x7FFFFFFF, -1},
      {Entry::Any, Kind::RGB8bf, 0, 0x7FFFFFF8, 1, true, 5, 0x7FFFFFE0, 3},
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
    EXPECT_EQ(plan.pair >= 0, c.fits);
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
