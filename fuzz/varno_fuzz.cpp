// libFuzzer target over the length-bounded decode entries (the generic one
// through its exported call, VarnoAnyDecodeBounded). The first bytes of an
// input choose the call (entry, stream format, destination, size, row layout,
// buffer addresses, flags, read position, an occasional argument fault); the
// rest is the frame after its header. The frame lies in a heap buffer of
// exactly its size, so AddressSanitizer stops any read past it; destination
// and line buffer lie between guard bytes that must keep their sentinel.
//
// Every routine the dispatch holds is reached, twins included (the input
// picks the flags); a twin's output is compared with its scalar routine's.
// Pairs whose routines are not built yet answer 7; their row decoder is then
// run through the test sink so the reader and the row core stay fuzzed.
//
//   varno_fuzz --make-seeds DIR           write a seed corpus from the test encoder
//   varno_fuzz CORPUS DIR -max_total_time=60
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "decode/dispatch.h"
#include "decode/formats.h"
#include "decode/sizes.h"
#include "support/frame_encoder.h"
#include "varno/decode.h"

namespace varno {
namespace {

// ---------------------------------------------------------------------------
// The input: kConfigBytes that choose the call, [20 raw header bytes], frame body.

enum ConfigByte : int {
  kFormat,     // stream format: 2 x kind + scan (mod 30)
  kDest,       // < 0xF0: the (b mod n)-th destination the kind reaches; else any (0xFF: no such code)
  kEntry,      // bits 0-1: 0, 1 generic entry, 2 the kind's family entry, 3 entry (b >> 2) & 7
  kHeader,     // b >> 5: 7 raw header bytes from the input, 6 alternative signature, else canonical
  kWidthLo,    // width 1 + (((hi & 1) << 8 | lo) mod 300)
  kWidthHi,
  kHeight,     // height 1 + (b mod 40)
  kRowBytes,   // bits 0-5 padding past the stored bytes, 6 negative, 7 round up to 16
  kAddr,       // bits 0-3 baseAddr mod 16, 4-5 frameData mod 4, 6-7 words before the header
  kLine,       // bits 0-3 lineBuffer mod 16
  kFlags,      // bits 0-1 DecodeFlags (SSE only where the CPU has SSE2), bit 2 also an unread bit
  kVideo,      // VideoStandard: b mod 5, odd values from 0xF8
  kBit,        // bit index: b mod 72, odd values from 0xF0
  kFault,      // from 0xE0: one argument fault (Fault below)
  kFaultArg,
  kSentinel,   // the guard bytes' value
  kConfigBytes
};

enum class Fault : uint8_t {
  None, NullBase, NullLine, NullWordCell, NullBitCell, NullFrame, OddWordCell, OddBitCell,
  WidthZero, WidthNegative, WidthHuge, HeightZero, HeightNegative, RowTooSmall, RowMin, RowZero,
  WordNegative, WordPastEnd, ShortFrame, Count
};

enum class HeaderMode : uint8_t { Canonical, Alternative, Raw };

constexpr int kMaxWidth = 300;
constexpr int kMaxHeight = 40;
constexpr size_t kGuard = 64;

bool cpuHasSSE2() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("sse2");
#else
  return false;
#endif
}

Entry familyEntry(Family f) {
  switch (f) {
    case Family::RGB8: return Entry::RGB8;
    case Family::RGB10: return Entry::RGB10;
    case Family::YCbCr8_444: return Entry::YCbCr8_444;
    case Family::YCbCr10_444: return Entry::YCbCr10_444;
    case Family::YCbCr8v422: return Entry::YCbCr8v422;
    case Family::YCbCr8w422: return Entry::YCbCr8w422;
    case Family::YCbCr10_422: return Entry::YCbCr10_422;
  }
  return Entry::Any;
}

// The destinations (indices into kDests) that a kind reaches.
std::vector<int> destsOf(Kind k) {
  std::vector<int> out;
  for (int d = 0; d < kDestCount; ++d)
    if (cellOf(k, d) != '-') out.push_back(d);
  return out;
}

struct Config {
  Kind kind;
  Scan scan;
  int dest;  // index into kDests, for the code and the row size
  uint32_t destCode;
  Entry entry;
  HeaderMode header;
  bool zavi, ad;
  int width, height;
  int32_t rowBytes;
  size_t baseMis, frameMis, lineMis;
  uint32_t leadingWords;
  uint32_t flags;
  int32_t videoStandard;
  uint32_t bitOffset;
  Fault fault;
  uint8_t faultArg;
  uint8_t sentinel;
};

Config parseConfig(const uint8_t* b) {
  Config c{};
  const int sf = b[kFormat] % kStreamFormatCount;
  c.kind = Kind(sf / 2);
  c.scan = Scan(sf % 2);

  const std::vector<int> reach = destsOf(c.kind);
  c.dest = b[kDest] < 0xF0 ? reach[b[kDest] % reach.size()] : b[kDest] % kDestCount;
  c.destCode = b[kDest] == 0xFF ? 0x79757632u /* 'yuv2': no destination of ours */ : kDests[c.dest].code;

  switch (b[kEntry] & 3) {
    case 2: c.entry = familyEntry(kindInfo(c.kind).family); break;
    case 3: c.entry = Entry((b[kEntry] >> 2) & 7); break;
    default: c.entry = Entry::Any;
  }

  const int h = b[kHeader] >> 5;
  c.header = h == 7 ? HeaderMode::Raw : h == 6 ? HeaderMode::Alternative : HeaderMode::Canonical;
  c.zavi = (b[kHeader] & 1) || !(b[kHeader] & 2);
  c.ad = b[kHeader] & 2;

  c.width = 1 + int(((b[kWidthHi] & 1) << 8 | b[kWidthLo]) % kMaxWidth);
  c.height = 1 + b[kHeight] % kMaxHeight;
  int64_t row = storedRowBytes(kDests[c.dest], c.width) + (b[kRowBytes] & 63);
  if (b[kRowBytes] & 0x80) row = (row + 15) & ~int64_t(15);
  c.rowBytes = int32_t(b[kRowBytes] & 0x40 ? -row : row);

  c.baseMis = b[kAddr] & 15;
  c.frameMis = (b[kAddr] >> 4) & 3;
  c.leadingWords = b[kAddr] >> 6;
  c.lineMis = b[kLine] & 15;

  c.flags = b[kFlags] & 3;
  if (!cpuHasSSE2()) c.flags &= ~uint32_t(DecodeFlagSSE);
  if (b[kFlags] & 4) c.flags |= 1u << (2 + (b[kFlags] >> 3) % 30);

  static constexpr int32_t kOddStandards[8] = {5, -1, INT32_MAX, INT32_MIN, 0x10000, 7, 100, 3};
  c.videoStandard = b[kVideo] < 0xF8 ? b[kVideo] % 5 : kOddStandards[b[kVideo] & 7];

  static constexpr uint32_t kOddBits[16] = {32, 64, 96, 0xFFFFFFFFu, 0x80000000u, 0xFFFFFFE0u, 33, 255,
                                            31, 63, 127, 128, 0x7FFFFFFFu, 1000, 4096, 0xFFFFFFF8u};
  c.bitOffset = b[kBit] < 0xF0 ? b[kBit] % 72 : kOddBits[b[kBit] & 15];

  c.fault = b[kFault] >= 0xE0 && b[kFault] - 0xE0 < int(Fault::Count) ? Fault(b[kFault] - 0xE0) : Fault::None;
  c.faultArg = b[kFaultArg];
  c.sentinel = b[kSentinel];
  return c;
}

// ---------------------------------------------------------------------------
// Buffers and their guards.

[[noreturn]] void failCase(const char* what, long long detail = -1) {
  std::fprintf(stderr, "varno_fuzz: %s (%lld)\n", what, detail);
  std::abort();
}

// Heap bytes between guards, every byte preset to the sentinel; `data` is a
// 16-aligned address plus `misalign`, `allowed` the bytes the decode may write.
struct GuardedBuffer {
  std::unique_ptr<uint8_t[]> mem;
  size_t size = 0;
  uint8_t* data = nullptr;

  GuardedBuffer(size_t bytes, size_t misalign, uint8_t sentinel) {
    size = kGuard + 16 + bytes + kGuard;
    mem.reset(new uint8_t[size]);
    std::memset(mem.get(), sentinel, size);
    const uintptr_t p = reinterpret_cast<uintptr_t>(mem.get()) + kGuard;
    data = mem.get() + ((p + 15) & ~uintptr_t(15)) - reinterpret_cast<uintptr_t>(mem.get()) + misalign;
  }
  size_t offset() const { return size_t(data - mem.get()); }
};

// Aborts unless every byte in [from, to) of the buffer holds the sentinel.
void expectUntouched(const GuardedBuffer& g, size_t from, size_t to, uint8_t sentinel, const char* what) {
  const uint64_t pattern = 0x0101010101010101ull * sentinel;
  size_t i = from;
  for (uint64_t v; i + 8 <= to; i += 8) {
    std::memcpy(&v, &g.mem[i], 8);
    if (v != pattern) break;
  }
  for (; i < to; ++i)
    if (g.mem[i] != sentinel) failCase(what, (long long)i - (long long)g.offset());
}

struct DestLayout {
  int rows;           // rows the buffer holds
  size_t step;        // |rowBytes| of the buffer
  size_t stored;      // bytes a row may be written
};

// Nothing outside each row's stored bytes; with `none`, nothing at all.
void checkDest(const GuardedBuffer& g, const DestLayout& d, uint8_t sentinel, bool none) {
  if (none) return expectUntouched(g, 0, g.size, sentinel, "destination written by a call that failed its checks");
  size_t at = 0;
  for (int r = 0; r < d.rows; ++r) {
    const size_t rowStart = g.offset() + size_t(r) * d.step;
    expectUntouched(g, at, rowStart, sentinel, "write outside the destination rows' stored bytes");
    at = rowStart + d.stored;
  }
  expectUntouched(g, at, g.size, sentinel, "write outside the destination rows' stored bytes");
}

void checkLine(const GuardedBuffer& g, size_t allowed, uint8_t sentinel, bool none) {
  if (none) return expectUntouched(g, 0, g.size, sentinel, "line buffer written by a call that failed its checks");
  expectUntouched(g, 0, g.offset(), sentinel, "write before the line buffer");
  expectUntouched(g, g.offset() + allowed, g.size, sentinel, "write past the kind's line-buffer size");
}

// ---------------------------------------------------------------------------
// The read position a routine hands back.

struct Position {
  int32_t word;
  uint32_t bit;
};

bool decodedWhole(int32_t r) { return r == 0 || (r >= DecodeErrBaseAddrAlign && r <= DecodeErrFrameAlign); }

// After a decode that ran its rows (result 0, a warning or 4): a bit index
// below 32, at least one bit per decoded row consumed, and, for a whole
// decode, every consumed bit inside the frame and within the read bound.
void checkPosition(Kind k, int width, int height, const uint8_t* aligned, const uint8_t* frameEnd,
                   Position in, Position out, int32_t result) {
  if (out.bit >= 32) failCase("bit index handed back is 32 or more", out.bit);
  const int64_t start = 32 * int64_t(in.word) + in.bit;
  const int64_t pos = 32 * int64_t(out.word) + out.bit;
  if (pos < start + (decodedWhole(result) ? height : 1)) failCase("fewer bits consumed than rows", pos - start);
  if (!decodedWhole(result)) return;
  if (pos > 8 * (frameEnd - aligned)) failCase("whole decode ends past the frame", pos - 8 * (frameEnd - aligned));
  const int64_t startWord = int64_t(in.word) + (in.bit >> 5);
  const int64_t used = 4 * int64_t(out.word) + 4 - 4 * startWord;
  if (used > int64_t(maxFrameBytes(k, uint32_t(width), uint32_t(height))))
    failCase("whole decode ends past the read bound", used);
}

// ---------------------------------------------------------------------------
// One call.

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A twin leaves its scalar routine's result but for its own alignment warnings
// (16, 17: a stricter mask, checked before the later warnings) and the 10-bit
// 4:4:4 twins' 5 for 2.
bool twinResultMatches(const Route& p, int32_t twin, int32_t scalar) {
  if (twin == scalar) return true;
  if (twin == DecodeErrVectorOutputRange && scalar == DecodeErrOutputRange)
    return p.k().group == Group::YCbCr10_444;
  const bool ownWarning = twin == DecodeErrBaseAddrAlign || twin == DecodeErrRowBytesAlign;
  return ownWarning && (scalar == 0 || (decodedWhole(scalar) && scalar > twin));
}

void runOne(const uint8_t* data, size_t size) {
  if (size < kConfigBytes) return;
  const Config c = parseConfig(data);
  data += kConfigBytes, size -= kConfigBytes;

  // The frame: words before the header, the header, the body; in a heap
  // buffer that ends exactly where the frame does.
  std::vector<uint8_t> header;
  if (c.header == HeaderMode::Raw && size >= 20) {
    header.assign(data, data + 20);
    data += 20, size -= 20;
  } else {
    test::HeaderForm form;
    form.zaviWord = c.header == HeaderMode::Alternative && c.zavi;
    form.byte8AD = c.header == HeaderMode::Alternative && c.ad;
    header = test::frameHeader(c.kind, c.scan, form);
  }
  std::vector<uint8_t> bytes(4 * size_t(c.leadingWords), 0x5A);
  bytes.insert(bytes.end(), header.begin(), header.end());
  bytes.insert(bytes.end(), data, data + size);
  const size_t frameBytes = c.fault == Fault::ShortFrame ? std::min<size_t>(bytes.size(), c.faultArg % 24) : bytes.size();
  std::unique_ptr<uint8_t[]> frameMem(new uint8_t[c.frameMis + frameBytes]);
  uint8_t* frame = frameMem.get() + c.frameMis;
  std::memcpy(frame, bytes.data(), frameBytes);

  // The read position.
  int32_t word = int32_t(c.leadingWords);
  if (c.fault == Fault::WordNegative) word = -1 - c.faultArg;
  if (c.fault == Fault::WordPastEnd) word = int32_t(frameBytes / 4) - 5 + c.faultArg % 8;
  alignas(8) uint8_t cellMem[16] = {};
  int32_t* wordCell = reinterpret_cast<int32_t*>(cellMem + (c.fault == Fault::OddWordCell ? 1 + c.faultArg % 3 : 0));
  uint32_t* bitCell = reinterpret_cast<uint32_t*>(cellMem + 8 + (c.fault == Fault::OddBitCell ? 1 + c.faultArg % 3 : 0));
  writeCell(wordCell, word);
  writeCell(bitCell, c.bitOffset);

  // What the frame's header says, as the entry reads it: the kind sizes the
  // line buffer a caller would give.
  Kind kind = c.kind;
  Scan scan = c.scan;
  if (word >= 0 && 4 * uint64_t(word) + 20 <= frameBytes) {
    const int sf = streamFormatIndex(Co(le32(frame + 4 * size_t(word) + 16)));
    if (sf >= 0) kind = Kind(sf / 2), scan = Scan(sf % 2);
  }

  // Destination: the rows the arguments describe (faults never widen them).
  const DestInfo& d = kDests[c.dest];
  const DestLayout dl{c.height, size_t(std::abs(c.rowBytes)), size_t(storedRowBytes(d, c.width))};
  GuardedBuffer dest(dl.step * size_t(dl.rows), c.baseMis, c.sentinel);
  const size_t lineAllowed = scan == Scan::Progressive ? lineBufferBytes(kind, uint32_t(c.width)) : 0;
  GuardedBuffer line(lineBufferBytes(kind, uint32_t(c.width)), c.lineMis, c.sentinel);

  EntryCall call{c.destCode, c.width, c.height, c.rowBytes, dest.data, c.videoStandard, wordCell, bitCell,
                 frame, frameBytes, c.flags, line.data};
  switch (c.fault) {
    case Fault::NullBase: call.baseAddr = nullptr; break;
    case Fault::NullLine: call.lineBuffer = nullptr; break;
    case Fault::NullWordCell: call.wordOffset = nullptr; break;
    case Fault::NullBitCell: call.bitOffset = nullptr; break;
    case Fault::NullFrame: call.frameData = nullptr; break;
    case Fault::WidthZero: call.width = 0; break;
    case Fault::WidthNegative: call.width = -1 - int32_t(uint32_t(c.faultArg) << 23); break;
    case Fault::WidthHuge: call.width = INT32_MAX - c.faultArg; break;
    case Fault::HeightZero: call.height = 0; break;
    case Fault::HeightNegative: call.height = -1 - int32_t(uint32_t(c.faultArg) << 23); break;
    case Fault::RowTooSmall: {
      // Never below 0: a negative value would turn the sign of the row and
      // could reach a valid row size again.
      const int32_t small = std::max<int32_t>(0, int32_t(dl.stored) - 1 - c.faultArg % 4);
      call.rowBytes = c.rowBytes < 0 ? -small : small;
      break;
    }
    case Fault::RowMin: call.rowBytes = INT32_MIN; break;
    case Fault::RowZero: call.rowBytes = 0; break;
    default: break;
  }

  // The entry's decision, taken on copies of the cells: the routine it
  // hands over to and the position it hands over.
  Position entered{word, c.bitOffset};
  EntryCall planCall = call;
  if (call.wordOffset) planCall.wordOffset = &entered.word;
  if (call.bitOffset) planCall.bitOffset = &entered.bit;
  const EntryPlan plan = planEntry(c.entry, planCall);

  // The generic entry runs through its exported bounded call.
  const int32_t r = c.entry != Entry::Any
                        ? runEntry(c.entry, call)
                        : VarnoAnyDecodeBounded(call.destPixelFormat, call.width, call.height, call.rowBytes,
                                                call.baseAddr, call.videoStandard, call.wordOffset, call.bitOffset,
                                                call.frameData, call.frameBytes, call.flags, call.lineBuffer);
  const Position out{call.wordOffset ? readCell(wordCell) : 0, call.bitOffset ? readCell(bitCell) : 0};

  // Results: the entry's own, or a routine's. 2 needs a destination that wraps
  // the address space and 3 a routine that overruns its own line-buffer size:
  // neither can happen here, nor 5, the twins' form of 2.
  if (plan.result && r != plan.result) failCase("entry result differs from its plan", r);
  if (!plan.result && !(r == 0 || r == DecodeErrInputOverrun || (r >= DecodeErrBadWidth && r <= DecodeErrFrameAlign)))
    failCase("routine result outside the result codes", r);
  if (!plan.result && r >= DecodeErrNullWordOffset && r <= DecodeErrNullFrame)
    failCase("routine reports a null pointer the entry passed", r);

  const bool refused = r >= DecodeErrUnsupported && r <= DecodeErrNullLineBuffer;
  checkDest(dest, dl, c.sentinel, refused);
  checkLine(line, lineAllowed, c.sentinel, refused);
  if (refused) {
    if (call.wordOffset && out.word != entered.word) failCase("word index moved by a refused call", out.word);
    if (call.bitOffset && out.bit != entered.bit) failCase("bit index moved by a refused call", out.bit);
  }

  const uint8_t* frameEnd = frame + frameBytes;
  if (!refused) {
    const Route& p = kRoutes[plan.route];
    checkPosition(p.kind, c.width, c.height, plan.args.frame, frameEnd, entered, out, r);

    // A twin leaves its scalar routine's bytes, position and result.
    const RoutineFn scalar = plan.twin ? scalarRoutine(plan.route) : nullptr;
    if (scalar) {
      GuardedBuffer dest2(dl.step * size_t(dl.rows), c.baseMis, c.sentinel);
      GuardedBuffer line2(lineBufferBytes(kind, uint32_t(c.width)), c.lineMis, c.sentinel);
      alignas(8) uint8_t cellMem2[16] = {};
      RoutineArgs a = plan.args;
      a.baseAddr = dest2.data;
      a.lineBuffer = line2.data;
      // The same cell alignment as the twin's call.
      a.wordOffset = reinterpret_cast<int32_t*>(cellMem2 + (reinterpret_cast<uint8_t*>(wordCell) - cellMem));
      a.bitOffset = reinterpret_cast<uint32_t*>(cellMem2 + (reinterpret_cast<uint8_t*>(bitCell) - cellMem));
      writeCell(a.wordOffset, entered.word);
      writeCell(a.bitOffset, entered.bit);
      const int32_t rs = scalar(a);
      if (!twinResultMatches(p, r, rs)) failCase("twin and scalar routine differ in result", r * 100 + rs);
      if (readCell(a.wordOffset) != out.word || readCell(a.bitOffset) != out.bit)
        failCase("twin and scalar routine hand back different positions");
      checkDest(dest2, dl, c.sentinel, false);
      for (int row = 0; row < dl.rows; ++row)
        if (std::memcmp(dest.data + row * dl.step, dest2.data + row * dl.step, dl.stored) != 0)
          failCase("twin and scalar routine write different bytes in row", row);
    }
  } else if (r == DecodeErrUnsupported && plan.route >= 0 && !plan.fn && c.fault == Fault::None) {
    // Not built yet: the row decoder of the pair's kind, through the sink.
    const Route& p = kRoutes[plan.route];
    const test::SinkResult s =
        test::decodeSamples(p.kind, p.scan, c.width, c.height, plan.args.frame, size_t(frameEnd - plan.args.frame),
                            entered.word, entered.bit, {true, c.rowBytes < 0});
    if (s.result != 0 && s.result != DecodeErrInputOverrun) failCase("row decoder result", s.result);
    checkPosition(p.kind, c.width, c.height, plan.args.frame, frameEnd, entered, {s.wordOffset, s.bitOffset},
                  s.result);
  }
}

// ---------------------------------------------------------------------------
// Seeds: frames of every kind and scan from the test encoder, with calls that
// reach scalar routines, twins (rows a multiple of 16, flags 3), bottom-up and
// misaligned destinations, family entries and alternative headers.

std::vector<uint8_t> seedInput(std::array<uint8_t, kConfigBytes> config, const test::EncodedFrame& f) {
  std::vector<uint8_t> out(config.begin(), config.end());
  out.insert(out.end(), f.bytes.begin() + 20, f.bytes.end());
  return out;
}

int makeSeeds(const std::string& dir) {
  std::filesystem::create_directories(dir);
  int written = 0;
  for (int sf = 0; sf < kStreamFormatCount; ++sf)
    for (int j = 0; j < 3; ++j) {
      const Kind k = Kind(sf / 2);
      const Scan s = Scan(sf % 2);
      static constexpr int kWidths[3] = {7, 33, 20}, kHeights[3] = {3, 4, 2};
      const int w = kWidths[j], h = kHeights[j];
      std::mt19937 rng(uint32_t(sf * 3 + j));
      const test::FrameSamples samples =
          j == 1 ? test::randomSamples(k, w, h, rng) : test::naturalSamples(k, w, h, uint32_t(sf * 3 + j));
      test::FrameLayout layout;
      layout.scan = s;
      if (j == 0) layout.rows = {test::RowCoding::Raw, test::RowCoding::Coded, test::RowCoding::Coded};
      layout.gapBits = j == 2 ? 5 : 0;
      std::array<uint8_t, kConfigBytes> cfg{};
      cfg[kFormat] = uint8_t(sf);
      cfg[kDest] = uint8_t(sf + 11 * j);
      cfg[kEntry] = j == 2 ? 2 : 0;
      cfg[kHeader] = j == 0 && sf % 4 == 0 ? 0xC0 | uint8_t(sf / 4 % 3) : 0;
      if (cfg[kHeader]) {
        layout.header.zaviWord = cfg[kHeader] & 1 || !(cfg[kHeader] & 2);
        layout.header.byte8AD = cfg[kHeader] & 2;
      }
      cfg[kWidthLo] = uint8_t(w - 1);
      cfg[kHeight] = uint8_t(h - 1);
      cfg[kRowBytes] = j == 1 ? 0x80 : j == 2 ? 0x40 | 5 : 0;
      cfg[kAddr] = j == 2 ? 4 | 2 << 4 | 1 << 6 : 0;
      cfg[kLine] = j == 2 ? 3 : 0;
      cfg[kFlags] = j == 1 ? 3 : 0;
      cfg[kVideo] = uint8_t(j);
      cfg[kBit] = uint8_t(layout.gapBits);
      cfg[kSentinel] = 0xA5;
      const std::vector<uint8_t> input = seedInput(cfg, test::encodeFrame(samples, layout));
      const std::string path = dir + "/seed_" + std::string(kindInfo(k).tag) + (s == Scan::Progressive ? "p" : "i") +
                               "_" + std::to_string(j);
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f || std::fwrite(input.data(), 1, input.size(), f) != input.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "varno_fuzz: cannot write %s\n", path.c_str());
        return 1;
      }
      ++written;
    }
  std::printf("varno_fuzz: %d seeds in %s\n", written, dir.c_str());
  return 0;
}

}  // namespace
}  // namespace varno

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // libFuzzer ignores flags that start with "--", so the seed mode rides along.
  for (int i = 1; i < *argc; ++i) {
    const std::string a = (*argv)[i];
    if (a == "--make-seeds" && i + 1 < *argc) std::exit(varno::makeSeeds((*argv)[i + 1]));
    if (a.rfind("--make-seeds=", 0) == 0) std::exit(varno::makeSeeds(a.substr(13)));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varno::runOne(data, size);
  return 0;
}
