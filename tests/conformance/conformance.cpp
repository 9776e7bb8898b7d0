/*
 * Turns the generated decode routines into test cases and runs them under set conditions.
 * dispatchTable pairs each kind and scan with each destination that has a route, and puts a built
 * vector twin right after its scalar routine. run decodes one encoded frame, either through a
 * routine or through a public entry point, into a guarded destination with offset position cells
 * and a patterned line buffer. It gathers the status, final position, rows and guard findings into
 * an Outcome. The last test decodes into a fixed low page with a huge negative row stride and
 * checks what lands there.
 */
#include "conformance/conformance.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "support/expected_rows.h"
#include "support/guarded_dest.h"
#include "varno/varno.h"

namespace varno::test {

uint32_t familyLineBufferSize(Kind k, int width) {
  return familyImageBufferSize(kindInfo(k).family, kindInfo(k).alpha, width);
}

const std::vector<RoutineCase>& dispatchTable() {
  static const std::vector<RoutineCase> table = [] {
    std::vector<RoutineCase> out;
    for (int k = 0; k < kKindCount; ++k)
      for (Scan scan : {Scan::Progressive, Scan::Interlaced})
        for (const DestInfo& d : kDests) {
          // A negative index means the destination has no route for that stream, so no case is
          // made.
          const int route = routeIndex(d.code, streamCode(Kind(k), scan));
          if (route < 0) continue;
          RoutineCase r;
          r.name = kRoutineNames[size_t(route)].c_str();
          r.route = route;
          r.kind = Kind(k);
          r.scan = scan;
          r.dest = d.code;
          r.fn = findRoutine(r.name).fn;
          const RoutineRef twin = findRoutine(r.name + "SSE");
          // The twin counts only when its name resolves to the same route and is marked a twin; fn
          // may still be null, and builtRoutines leaves such cases out.
          r.hasTwin = twin.route == route && twin.twin;
          out.push_back(r);
          if (r.hasTwin) {
            RoutineCase t = r;
            t.name += "SSE";
            t.twin = true;
            t.fn = twin.fn;
            out.push_back(t);
          }
        }
    return out;
  }();
  return table;
}

std::vector<RoutineCase> builtRoutines(bool twins) {
  std::vector<RoutineCase> out;
  for (const RoutineCase& r : dispatchTable())
    if (r.fn && r.twin == twins) out.push_back(r);
  return out;
}

std::ostream& operator<<(std::ostream& o, const RoutineCase& r) { return o << r.name; }

std::string describe(const Call& c) {
  std::string s = std::to_string(c.width) + "x" + std::to_string(c.height);
  if (c.rowSign < 0) s += " bottom-up";
  if (c.rowPad) s += " rowPad " + std::to_string(c.rowPad);
  if (c.baseMisalign) s += " baseAddr+" + std::to_string(c.baseMisalign);
  if (c.lineMisalign) s += " lineBuffer+" + std::to_string(c.lineMisalign);
  s += " opaqueAlpha " + std::to_string(c.opaqueAlpha) + " videoStandard " + std::to_string(c.videoStandard);
  s += c.boundedFrame ? " bounded frame" : " readable span";
  if (c.wideBitOffset) s += " bitOffset>31";
  if (c.wordCellMisalign) s += " wordOffset+" + std::to_string(c.wordCellMisalign);
  if (c.bitCellMisalign) s += " bitOffset+" + std::to_string(c.bitCellMisalign);
  if (c.frameMisalign) s += " frame+" + std::to_string(c.frameMisalign);
  if (c.viaEntry)
    s += std::string(" through ") + (c.boundedFrame ? "VarnoAnyDecodeBounded" : "VarnoAnyDecode") + ", flags " +
         std::to_string(c.flags);
  if (c.nullLineBuffer) s += " no lineBuffer";
  return s;
}

// FNV-1a over the name, so each routine gets its own seed and the same one on every run.
uint32_t seedOf(const RoutineCase& r) {
  uint32_t h = 2166136261u;
  for (char ch : r.name) h = (h ^ uint8_t(ch)) * 16777619u;
  return h;
}

Outcome run(const RoutineCase& r, const EncodedFrame& f, const Call& c) {
  if (c.viaEntry && (c.frameMisalign || c.wideBitOffset))
    throw std::invalid_argument("an entry call finds the header at the frame's word offset");
  const size_t stored = r.storedRow(c.width);
  // Negative for bottom-up: a stored row of 8 bytes with rowPad 4 and rowSign -1 gives -12.
  const int32_t rowBytes = c.rowSign * int32_t(stored + size_t(c.rowPad));
  GuardedDest dest(c.height, rowBytes, 64, 0xA5, c.baseMisalign);

  // The frame: its exact bytes at the end of a heap block, or the span the
  // length-free entries may read.
  int32_t word = int32_t(f.bitsStart / 32);
  uint32_t bit = uint32_t(f.bitsStart % 32);
  size_t frameBytes = f.bytes.size();
  // The length-free entries may read past the encoded bytes, up to the span measured from the
  // header word, so the block is widened and zero-filled to that span.
  if (!c.boundedFrame)
    frameBytes = std::max<size_t>(frameBytes, VarnoDecodeReadSpan(f.bytes.data(), word - 5, bit, c.width, c.height));
  std::vector<uint8_t> frameBlock(c.frameMisalign + frameBytes, 0);
  uint8_t* frame = frameBlock.data() + c.frameMisalign;
  std::memcpy(frame, f.bytes.data(), f.bytes.size());
  // The same bit position written with a bit offset above 31: word 7, bit 3 becomes word 6, bit
  // 35.
  if (c.wideBitOffset && word > 0) --word, bit += 32;

  std::vector<uint8_t> line;
  uint8_t* lineBuffer = nullptr;
  if (r.progressive() && !c.nullLineBuffer) {
    line.resize(c.lineMisalign + familyLineBufferSize(r.kind, c.width));
    // A byte pattern rather than zeros, so that a write into the leading misalign bytes changes
    // them; only those bytes are compared afterwards.
    for (size_t i = 0; i < line.size(); ++i) line[i] = uint8_t(0x5A + 7 * i);
    lineBuffer = line.data() + c.lineMisalign;
  }
  const std::vector<uint8_t> lineBefore = line;

  // The word cell sits at wordCellMisalign and the bit cell at 8 + bitCellMisalign, so either may
  // be misaligned; hence memcpy in and out.
  alignas(8) uint8_t cells[16] = {};
  auto* wordCell = reinterpret_cast<int32_t*>(cells + c.wordCellMisalign);
  auto* bitCell = reinterpret_cast<uint32_t*>(cells + 8 + c.bitCellMisalign);
  Outcome o;
  if (c.viaEntry) {
    // The entries take the header's word offset, five words before the bits start.
    const int32_t headerWord = word - 5;
    std::memcpy(wordCell, &headerWord, 4);
    std::memcpy(bitCell, &bit, 4);
    if (c.boundedFrame)
      o.result = VarnoAnyDecodeBounded(r.dest, c.width, c.height, rowBytes, dest.base(), int32_t(c.videoStandard),
                                       wordCell, bitCell, frame, frameBytes, c.flags, lineBuffer);
    else
      o.result = VarnoAnyDecode(r.dest, c.width, c.height, rowBytes, dest.base(), int32_t(c.videoStandard), wordCell,
                                bitCell, frame, c.flags, lineBuffer);
  } else {
    std::memcpy(wordCell, &word, 4);
    std::memcpy(bitCell, &bit, 4);
    RoutineArgs a{};
    a.width = c.width;
    a.height = c.height;
    a.rowBytes = rowBytes;
    a.baseAddr = dest.base();
    a.videoStandard = int32_t(c.videoStandard);
    a.wordOffset = wordCell;
    a.bitOffset = bitCell;
    a.frame = frame;
    a.frameEnd = c.boundedFrame ? frame + frameBytes : nullptr;
    a.lineBuffer = lineBuffer;
    a.opaqueAlpha = c.opaqueAlpha;
    o.result = r.fn(a);
  }
  std::memcpy(&o.word, wordCell, 4);
  std::memcpy(&o.bit, bitCell, 4);
  for (int y = 0; y < c.height; ++y) {
    // Only the stored bytes of each row are kept; padding and bytes outside the rows are judged by
    // strayWrites.
    const std::vector<uint8_t> row = dest.row(y, stored);
    o.rows.insert(o.rows.end(), row.begin(), row.end());
  }
  o.stray = dest.strayWrites(stored);
  // Only the misalign bytes in front of the line buffer are compared; with no line buffer, line is
  // empty, the range is empty and the result is true.
  o.lineGuardIntact = std::equal(line.begin(), line.begin() + ptrdiff_t(std::min(c.lineMisalign, line.size())),
                                 lineBefore.begin());
  return o;
}

namespace {

// The page sits at kWrapTop, and the test's row stride is kWrapBase - kWrapTop; with base
// kWrapBase and height 2, the test expects the first row at the page's start.
constexpr uintptr_t kWrapTop = 0x30000000, kWrapBase = 0x1000;
constexpr size_t kPage = 4096;

uint8_t* wrapPage() {
  static uint8_t* const page = [] {
    void* m = mmap(reinterpret_cast<void*>(kWrapTop), kPage, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    // MAP_FIXED_NOREPLACE fails when the range is already taken, and a kernel that ignores the
    // flag may map elsewhere; either way the page is null and the test is skipped.
    if (m == MAP_FAILED) return static_cast<uint8_t*>(nullptr);
    if (m != reinterpret_cast<void*>(kWrapTop)) {
      munmap(m, kPage);
      return static_cast<uint8_t*>(nullptr);
    }
    return static_cast<uint8_t*>(m);
  }();
  return page;
}

}  // namespace

void expectOutputRangeOnWrappingSpan(const RoutineCase& r) {
  uint8_t* page = wrapPage();
  if (!page) GTEST_SKIP() << "the low address range is not available";
  std::memset(page, 0xA5, kPage);
  std::mt19937 rng(seedOf(r));
  const FrameSamples pic = randomSamples(r.kind, 1, 2, rng);
  FrameLayout layout;
  layout.scan = r.scan;
  layout.rows = {RowCoding::Raw, RowCoding::Coded};
  const EncodedFrame f = encodeFrame(pic, layout);
  // The same first row alone: where the position must be left.
  FrameSamples first(r.kind, 1, 1);
  std::copy(pic.v.begin(), pic.v.begin() + pic.rowValues(), first.v.begin());
  // Encoding only the first row with the same layout gives the bit position after it, which is
  // where the routine must leave the position when it stops at the second row.
  const uint64_t afterFirst = encodeFrame(first, layout).bitsEnd;

  std::vector<uint8_t> frame = f.bytes;
  // Zero-padded to the span that a 1 by 2 decode may read from word 0, bit 0.
  frame.resize(std::max<size_t>(frame.size(), VarnoDecodeReadSpan(f.bytes.data(), 0, 0, 1, 2)), 0);
  std::vector<uint8_t> line(r.progressive() ? familyLineBufferSize(r.kind, 1) : 0);
  int32_t word = int32_t(f.bitsStart / 32);
  uint32_t bit = uint32_t(f.bitsStart % 32);
  RoutineArgs a{};
  a.width = 1;
  a.height = 2;
  a.rowBytes = -int32_t(kWrapTop - kWrapBase);
  a.baseAddr = reinterpret_cast<uint8_t*>(kWrapBase);
  a.wordOffset = &word;
  a.bitOffset = &bit;
  a.frame = frame.data();
  a.lineBuffer = r.progressive() ? line.data() : nullptr;
  a.opaqueAlpha = 1;
  // For these two kinds, the vector twin reports its own range status.
  const bool reportsVectorRange = r.twin && (r.kind == Kind::YCbCr10bv444 || r.kind == Kind::YCbCrA10bv4444);
  EXPECT_EQ(r.fn(a), reportsVectorRange ? DecodeErrVectorOutputRange : DecodeErrOutputRange);
  const size_t stored = r.storedRow(1);
  EXPECT_EQ(std::vector<uint8_t>(page, page + stored), expectedRows(pic, r.dest, 0, 1, 1));
  // Everything after the first row must still hold the fill byte.
  EXPECT_EQ(std::count(page + stored, page + kPage, 0xA5), ptrdiff_t(kPage - stored)) << "only the first row";
  EXPECT_EQ(uint64_t(word) * 32 + bit, afterFirst);
}

}  // namespace varno::test
