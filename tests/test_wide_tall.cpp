// Pictures at the edges of the 32-bit sizes, over address space that is only
// reserved: widths whose line-buffer size wraps (result 3, before any row),
// bottom-up destinations below |rowBytes| (result 2 after the first row),
// widths whose rows no rowBytes can hold (10), and heights whose read bound
// wraps (4 after the first row). Every byte a decode may not touch is
// PROT_NONE, so a stray read or write faults instead of passing unseen.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "decode/checks.h"
#include "decode/dispatch.h"
#include "decode/formats.h"
#include "decode/sizes.h"
#include "decode/stream_rules.h"
#include "support/frame_encoder.h"
#include "varno/varno.h"

using namespace varno;
using namespace varno::test;

namespace {

const size_t kPage = size_t(sysconf(_SC_PAGESIZE));

size_t pageUp(uint64_t n) { return size_t((n + kPage - 1) & ~uint64_t(kPage - 1)); }

// Address space reserved without memory behind it; parts can be opened for
// reading and writing.
struct Reservation {
  uint8_t* base = nullptr;
  size_t size = 0;
  explicit Reservation(uint64_t bytes, void* at = nullptr) {
    size = pageUp(bytes);
    const int fixed = at ? MAP_FIXED_NOREPLACE : 0;
    void* p = mmap(at, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | fixed, -1, 0);
    if (p != MAP_FAILED && (!at || p == at)) base = static_cast<uint8_t*>(p);
    else if (p != MAP_FAILED) munmap(p, size);
  }
  ~Reservation() {
    if (base) munmap(base, size);
  }
  Reservation(const Reservation&) = delete;
  Reservation& operator=(const Reservation&) = delete;
  // Opens the pages holding [offset, offset + bytes) and fills them with `fill`.
  uint8_t* open(uint64_t offset, uint64_t bytes, uint8_t fill) {
    const size_t from = size_t(offset) & ~(kPage - 1);
    const size_t len = pageUp(offset + bytes) - from;
    if (mprotect(base + from, len, PROT_READ | PROT_WRITE) != 0) return nullptr;
    std::memset(base + from, fill, len);
    return base + offset;
  }
};

// Every built route (its scalar routine, and its twin where one is built).
struct BuiltRoute {
  int route;
  bool twin;
};
std::vector<BuiltRoute> builtRoutes() {
  std::vector<BuiltRoute> out;
  for (int r = 0; r < kRouteCount; ++r) {
    if (scalarRoutine(r)) out.push_back({r, false});
    if (vectorRoutine(r)) out.push_back({r, true});
  }
  return out;
}

uint32_t flagsFor(bool twin) { return twin ? DecodeFlagVector | DecodeFlagSSE : 0; }

// A frame whose header and first bytes lie on one readable page at the start
// of a reservation as long as the read span: the length-free entry may read
// no further than the header before a result that comes ahead of the rows.
struct ReservedFrame {
  Reservation r;
  uint8_t* frame = nullptr;
  size_t bytes = 0;
  ReservedFrame(const std::vector<uint8_t>& f, int32_t width, int32_t height) : r(span(f, width, height)) {
    if (!r.base) return;
    frame = r.open(0, f.size(), 0);
    if (frame) std::memcpy(frame, f.data(), f.size());
    bytes = f.size();
  }
  static uint64_t span(const std::vector<uint8_t>& f, int32_t width, int32_t height) {
    return std::max<uint64_t>(f.size(), VarnoDecodeReadSpan(f.data(), 0, 0, width, height));
  }
};

// The smallest width from `from` on (a few candidates) whose line-buffer size
// wraps past 2^32 for kind k while a row of the destination still fits
// rowBytes; 0 when there is none.
int32_t wrappingWidth(Kind k, const DestInfo& d) {
  for (uint64_t mult : {4u, 6u, 8u, 12u})
    for (uint64_t scale : {1u, 2u}) {
      const uint64_t w0 = scale * ((uint64_t(1) << 32) / mult);
      for (uint64_t w = w0 > 16 ? w0 - 16 : 1; w < w0 + 16; ++w) {
        if (w > uint64_t(INT32_MAX) || storedRowBytes(d, int64_t(w)) > INT32_MAX) continue;
        if (lineBufferBytes(k, uint32_t(w)) < 4096) return int32_t(w);
      }
    }
  return 0;
}

// Result 3: the line-buffer size wrapped to a few bytes, so no row fits; the
// routine stops before the first row. Nothing in the destination or the line
// buffer is touched, and nothing past the header's page is read.
TEST(WideTall, LineBufferSizeThatWrapsStopsBeforeTheFirstRow) {
  int reached = 0;
  for (const BuiltRoute& b : builtRoutes()) {
    const Route& p = kRoutes[b.route];
    if (!p.progressive()) continue;
    const int32_t width = wrappingWidth(p.kind, p.d());
    if (!width) continue;
    // A progressive twin is due only for rows a multiple of 16 bytes.
    const int64_t rowBytes = b.twin ? (storedRowBytes(p.d(), width) + 15) & ~int64_t(15) : storedRowBytes(p.d(), width);
    if (rowBytes > INT32_MAX) continue;
    for (int32_t height : {1, 3}) {
      Reservation dest(uint64_t(rowBytes) * uint64_t(height));
      Reservation line(lineBufferBytes(p.kind, uint32_t(width)) + 1);
      const std::vector<uint8_t> frame = frameHeader(p.kind, p.scan);
      ReservedFrame rf(frame, width, height);
      ASSERT_TRUE(dest.base && line.base && rf.frame);
      SCOPED_TRACE(std::string(kRoutineNames[b.route].c_str()) + (b.twin ? " twin" : "") +
                   " width " + std::to_string(width) + " height " + std::to_string(height));
      const bool refusedPosition = (VarnoDecodeReadSpan(rf.frame, 0, 0, width, height) + 3) / 4 > INT32_MAX;
      for (bool boundedCall : {false, true}) {
        int32_t word = 0;
        uint32_t bit = 0;
        const int32_t r =
            boundedCall ? VarnoAnyDecodeBounded(p.d().code, width, height, int32_t(rowBytes), dest.base, 1, &word,
                                                &bit, rf.frame, rf.bytes, flagsFor(b.twin), line.base)
                        : VarnoAnyDecode(p.d().code, width, height, int32_t(rowBytes), dest.base, 1, &word, &bit,
                                         rf.frame, flagsFor(b.twin), line.base);
        if (refusedPosition) {
          // The read span would take the position past what the cells hold.
          EXPECT_EQ(r, DecodeErrUnsupported);
          EXPECT_EQ(word, 0);
        } else {
          EXPECT_EQ(r, DecodeErrLineBufferOverrun);
          EXPECT_EQ(word, 5);  // just past the header: no row was decoded
        }
        EXPECT_EQ(bit, 0u);
      }
      reached += !refusedPosition;
    }
  }
  // The 8-bit RGB family's routes reach 3.
  EXPECT_GT(reached, 0);
}

// Every progressive routine, scalar and twin, given a line buffer of exactly
// the size VarnoAnyImageBufferSize reports for its stream format at widths
// where that size wraps past 2^32: to a few bytes, to a size still gigabytes
// large, or to a size that another term keeps large (the 10-bit 4:2:2 kinds'
// 'v210' room), also where the routine keeps fewer samples than its stream
// (alpha dropped). It refuses with 3 before the first row. The line buffer
// ends at a guard page; its first and last pages and the destination's first
// page are open and preset, the rest faults when touched. Routes whose row
// no rowBytes holds at the width (all of the 8-bit 4:2:2 kinds') give 10.
TEST(WideTall, LineBufferOfTheReportedSizeIsNeverOverrun) {
  struct Wrap {
    std::vector<Kind> kinds;
    std::vector<int32_t> widths;
  };
  using enum Kind;
  const Wrap table[] = {
      // 4w + 12: 0 and 8 bytes.
      {{RGB8bf, RGBA8bf, YCbCr8bv444, YCbCrA8bv4444, YCbCr8bu444, YCbCrA8bu4444}, {1073741821, 1073741823}},
      // 8w + 24: 0 bytes, 2^31 + 24 and 2^32 - 8.
      {{RGB10bf, RGBA10bf, YCbCr10bv444, YCbCrA10bv4444}, {536870909, 805306368, 1073741820}},
      // 8 (w / 2) + 24 wraps, the 'v210' room stays.
      {{YCbCr10bv422}, {1073741818, 1073741821}},
      // 12 (w / 2) + 36 wraps, the 'v210' room stays (1908874368 bytes at
      // the first width); the routines that drop alpha need 8 bytes a pair.
      {{YCbCrA10bv4224}, {715827878, 1073741822}},
      {{YCbCr8bv422, YCbCr8bw422}, {2147483642}},
      {{YCbCrA8bv4224}, {1431655760}},
  };
  const std::vector<BuiltRoute> built = builtRoutes();
  std::array<int, kKindCount> refused{};
  for (const Wrap& t : table)
    for (Kind k : t.kinds)
      for (int32_t width : t.widths) {
        const uint32_t code = streamCode(k, Scan::Progressive);
        const uint32_t size = VarnoAnyImageBufferSize(code, width);
        // No routine of the kind can keep a row in it, not even without alpha.
        const uint64_t least = uint64_t(unitsPerRow(k, uint32_t(width))) *
                               kindInfo(withoutAlpha(k)).samplesPerUnit * (kindInfo(k).bits == 8 ? 1 : 2);
        ASSERT_LT(size, least) << kindInfo(k).tag << " width " << width;
        const std::vector<uint8_t> frame = frameHeader(k, Scan::Progressive);
        // One destination and one line buffer serve every route of the
        // width; the line buffer's last byte lies just before the guard page.
        Reservation dest{uint64_t(INT32_MAX)};
        Reservation line{uint64_t(size) + kPage};
        ASSERT_TRUE(dest.base && line.base);
        const uint64_t lineAt = line.size - kPage - size;
        std::vector<uint8_t*> open = {dest.open(0, 1, 0xA5)};
        if (size) open.push_back(line.open(lineAt, 1, 0xA5)), open.push_back(line.open(lineAt + size - 1, 1, 0xA5));
        for (uint8_t* page : open) ASSERT_TRUE(page);
        for (const BuiltRoute& b : built) {
          const Route& p = kRoutes[b.route];
          if (p.kind != k || !p.progressive()) continue;
          SCOPED_TRACE(std::string(kRoutineNames[b.route].c_str()) + (b.twin ? " twin" : "") + " width " +
                       std::to_string(width));
          const int64_t stored = storedRowBytes(p.d(), width);
          // The row itself (the largest rowBytes where it does not fit), for a
          // twin rounded up to 16 bytes where that fits.
          int64_t rowBytes = std::min<int64_t>(stored, INT32_MAX);
          if (b.twin && ((stored + 15) & ~int64_t(15)) <= INT32_MAX) rowBytes = (stored + 15) & ~int64_t(15);
          int32_t word = 5;
          uint32_t bit = 0;
          RoutineArgs a{};
          a.width = width;
          a.height = 1;
          a.rowBytes = int32_t(rowBytes);
          a.baseAddr = dest.base;
          a.videoStandard = 1;
          a.wordOffset = &word;
          a.bitOffset = &bit;
          a.frame = frame.data();
          a.frameEnd = frame.data() + frame.size();
          a.lineBuffer = line.base + lineAt;
          a.opaqueAlpha = 1;
          const int32_t r = (b.twin ? vectorRoutine(b.route) : scalarRoutine(b.route))(a);
          if (stored > INT32_MAX) {
            EXPECT_EQ(r, DecodeErrRowBytesTooSmall);
          } else {
            EXPECT_EQ(r, DecodeErrLineBufferOverrun);
            ++refused[size_t(k)];
          }
          EXPECT_EQ(word, 5);
          EXPECT_EQ(bit, 0u);
          for (uint8_t* page : open) {
            const uint8_t* first = reinterpret_cast<const uint8_t*>(uintptr_t(page) & ~(kPage - 1));
            EXPECT_EQ(std::vector<uint8_t>(first, first + kPage), std::vector<uint8_t>(kPage, 0xA5));
          }
        }
      }
  // Every kind but the 8-bit 4:2:2 ones has routes that reach the line buffer.
  for (int k = 0; k < kKindCount; ++k)
    EXPECT_EQ(refused[size_t(k)] > 0, kindInfo(Kind(k)).family != Family::YCbCr8v422 &&
                                          kindInfo(Kind(k)).family != Family::YCbCr8w422)
        << kindInfo(Kind(k)).tag;
}

// Widths near 2^31 (and 2^30 for wide destinations) whose rows no rowBytes
// can hold: refused before anything past the header is read or anything is
// written, with 10, or with 7 where the read span the width implies would
// take the read position past what the cells can hold (the entry's test,
// ahead of the routine's).
TEST(WideTall, RowsNoRowBytesCanHoldAreRefused) {
  for (const BuiltRoute& b : builtRoutes()) {
    const Route& p = kRoutes[b.route];
    for (int32_t width : {INT32_MAX, INT32_MAX - 1, int32_t(1) << 30, (int32_t(1) << 30) + 1}) {
      if (storedRowBytes(p.d(), width) <= INT32_MAX) continue;
      const int32_t rowBytes = INT32_MAX;
      Reservation dest(uint64_t(rowBytes) * 2);
      Reservation line(4096);
      const std::vector<uint8_t> frame = frameHeader(p.kind, p.scan);
      ReservedFrame rf(frame, width, 2);
      ASSERT_TRUE(dest.base && line.base && rf.frame);
      int32_t word = 0;
      uint32_t bit = 0;
      const int32_t r = VarnoAnyDecode(p.d().code, width, 2, -rowBytes, dest.base, 1, &word, &bit, rf.frame,
                                       flagsFor(b.twin), line.base);
      EXPECT_TRUE(r == DecodeErrRowBytesTooSmall || r == DecodeErrUnsupported)
          << kRoutineNames[b.route].c_str() << " width " << width << ": " << r;
    }
  }
}

// The first row's page, opened filled with 0xA5: the row's stored bytes
// were written, nothing after them.
void expectOnlyFirstRowWritten(const uint8_t* row0, size_t stored) {
  EXPECT_NE(std::vector<uint8_t>(row0, row0 + stored), std::vector<uint8_t>(stored, 0xA5));
  for (size_t i = stored; i < kPage; ++i)
    if (row0[i] != 0xA5) {
      ADD_FAILURE() << "byte " << i << " past the first row written";
      break;
    }
}

// Result 2: a bottom-up destination whose lowest address is below |rowBytes|
// has a span of row starts that wraps below address 0; the first row is
// written (at baseAddr + |rowBytes|), then the decode ends. Only that row's
// page is open; the rest of the destination stays reserved.
TEST(WideTall, BottomUpDestinationBelowItsRowStepEndsAfterTheFirstRow) {
  constexpr uint64_t kStep = uint64_t(1) << 29;
  // Low enough to sit below kStep, and inside the addresses every sanitizer
  // leaves to the program.
  void* const at = reinterpret_cast<void*>(uintptr_t(1) << 28);
  int reached = 0;
  for (const BuiltRoute& b : builtRoutes()) {
    const Route& p = kRoutes[b.route];
    constexpr int32_t kWidth = 9, kHeight = 2;
    Reservation dest(2 * kStep, at);
    if (!dest.base) GTEST_SKIP() << "no reservation at a low address";
    const int64_t stored = storedRowBytes(p.d(), kWidth);
    uint8_t* row0 = dest.open(kStep, uint64_t(stored), 0xA5);
    ASSERT_TRUE(row0);
    std::vector<uint8_t> line(VarnoAnyImageBufferSize(streamCode(p.kind, p.scan), kWidth) + 1);
    FrameLayout layout;
    layout.scan = p.scan;
    const EncodedFrame f = encodeFrame(naturalSamples(p.kind, kWidth, kHeight, uint32_t(b.route)), layout);
    std::vector<uint8_t> frame = f.bytes;
    frame.resize(size_t(VarnoDecodeReadSpan(frame.data(), 0, 0, kWidth, kHeight)) + 4, 0);
    SCOPED_TRACE(std::string(kRoutineNames[b.route].c_str()) + (b.twin ? " twin" : ""));

    int32_t word = 0;
    uint32_t bit = 0;
    const int32_t r = VarnoAnyDecode(p.d().code, kWidth, kHeight, -int32_t(kStep), dest.base, 1, &word, &bit,
                                     frame.data(), flagsFor(b.twin), line.data());
    EXPECT_EQ(r, outputRangeResult(p.kind, b.twin));
    expectOnlyFirstRowWritten(row0, size_t(stored));
    // The cells name the bit after the first row: past the header, short of the frame's end.
    EXPECT_GT(32 * int64_t(word) + bit, 32 * 5);
    EXPECT_LT(32 * int64_t(word) + bit, f.bitsEnd);
    ++reached;
  }
  EXPECT_GT(reached, 0);
}

// A height whose read bound wraps past 2^32 to a few bytes: the first row
// already uses more, so the decode ends with 4 after it. The destination is
// reserved for every row; only the first row's page is open.
TEST(WideTall, HeightWhoseReadBoundWrapsEndsAfterTheFirstRow) {
  int reached = 0;
  for (const BuiltRoute& b : builtRoutes()) {
    const Route& p = kRoutes[b.route];
    constexpr int32_t kWidth = 16;
    // The height near 2^32 / (bytes per row) where the wrapped bound is least.
    const uint32_t fixed = maxFrameBytes(p.kind, kWidth, 1 << 20);
    const double perRow = double(maxFrameBytes(p.kind, kWidth, 1 << 21) - fixed) / double(1 << 20);
    const int64_t h0 = (1 << 20) + int64_t((4294967296.0 - fixed) / perRow);
    int32_t height = 0;
    uint32_t least = UINT32_MAX;
    for (int64_t h = h0 - 256; h <= h0 + 256; ++h)
      if (h > 1 && h <= INT32_MAX && maxFrameBytes(p.kind, kWidth, uint32_t(h)) < least)
        least = maxFrameBytes(p.kind, kWidth, uint32_t(h)), height = int32_t(h);
    const int64_t stored = storedRowBytes(p.d(), kWidth);
    // A raw first row alone must pass the wrapped bound.
    const uint64_t rawRow = uint64_t(unitsPerRow(p.kind, kWidth)) * kindInfo(p.kind).samplesPerUnit * kindInfo(p.kind).bits / 8;
    if (!height || least >= rawRow) continue;
    const int32_t rowBytes = int32_t((stored + 15) & ~int64_t(15));
    Reservation dest(uint64_t(rowBytes) * uint64_t(height));
    ASSERT_TRUE(dest.base);
    uint8_t* row0 = dest.open(0, uint64_t(stored), 0xA5);
    ASSERT_TRUE(row0);
    std::vector<uint8_t> line(VarnoAnyImageBufferSize(streamCode(p.kind, p.scan), kWidth) + 1);
    // Two raw rows (the first alone passes the wrapped bound); the decode
    // must not reach the second.
    FrameLayout layout;
    layout.scan = p.scan;
    layout.rows = {RowCoding::Raw, RowCoding::Raw};
    const EncodedFrame f = encodeFrame(naturalSamples(p.kind, kWidth, 2, uint32_t(b.route)), layout);
    SCOPED_TRACE(std::string(kRoutineNames[b.route].c_str()) + (b.twin ? " twin" : "") + " height " +
                 std::to_string(height));
    int32_t word = 0;
    uint32_t bit = 0;
    const int32_t r = VarnoAnyDecodeBounded(p.d().code, kWidth, height, rowBytes, dest.base, 1, &word, &bit,
                                            f.bytes.data(), f.bytes.size(), flagsFor(b.twin), line.data());
    EXPECT_EQ(r, DecodeErrInputOverrun);
    expectOnlyFirstRowWritten(row0, size_t(stored));
    ++reached;
  }
  EXPECT_GT(reached, 0);
}

}  // namespace
