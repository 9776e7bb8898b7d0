// libFuzzer target over the library's exported functions. The first byte of
// an input picks a mode (see fuzz/modes.h): the decode entries, or the size
// functions, the argument checkers, the pixel-format look-ups and the
// image-description and pair-list functions (fuzz/api_modes.cpp).
//
// Decode modes: the next bytes choose the call (entry, stream format,
// destination, size, row layout, buffer addresses, flags, read position, an
// occasional argument fault); the rest is the frame after its header. In the
// bounded mode the frame lies in a heap buffer of exactly its size and the
// generic entry runs as VarnoAnyDecodeBounded, the family entries through the
// same length-bounded path. In the exported mode every one of the eight
// exported entries (and the bounded call) runs on a frame that ends where a
// guard page begins: a length-free entry's frame is padded exactly to the
// span VarnoDecodeReadSpan gives, so any read past that span faults.
// Destination and line buffer lie between guard bytes that must keep their
// sentinel.
//
// Every routine the dispatch holds is reached, twins included (the input
// picks the flags); a twin's output is compared with its scalar routine's.
//
//   varno_fuzz --make-seeds DIR           write a seed corpus (DIR/<mode>/) from the test encoder
//   varno_fuzz [--mode=NAME] CORPUS DIR -max_total_time=60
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
#include "fuzz/modes.h"
#include "support/frame_encoder.h"
#include "varno/decode.h"

#include <sys/mman.h>
#include <unistd.h>
#include <sanitizer/asan_interface.h>

namespace varno {
namespace {

// ---------------------------------------------------------------------------
// The input: kConfigBytes that choose the call, [20 raw header bytes], frame body.

enum ConfigByte : int {
  kFormat,     // stream format: 2 x kind + scan (mod 30)
  kDest,       // < 0xF0: the (b mod n)-th destination the kind reaches; else any (0xFF: no such code)
  kEntry,      // bits 0-1: 0, 1 generic entry (exported mode: 0 bounded, 1 length-free), 2 the kind's
               // family entry, 3 entry (b >> 2) & 7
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
  bool boundedCall;  // the frame's length is passed (else only the read span is readable)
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

Config parseConfig(const uint8_t* b, bool exported) {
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
  c.boundedCall = exported ? c.entry == Entry::Any && (b[kEntry] & 3) == 0 : true;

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
  // A length-free entry's caller vouches for a readable header and read span.
  if (!c.boundedCall && (c.fault == Fault::WordNegative || c.fault == Fault::WordPastEnd || c.fault == Fault::ShortFrame))
    c.fault = Fault::None;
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
// The exported mode's frame: readable memory that ends where a PROT_NONE
// guard page begins. A frame is placed so that its readable bytes end
// exactly at the end of the span the entry may read; the few bytes between
// that end and the page (the frame keeps its chosen alignment) and all bytes
// before the frame are poisoned for AddressSanitizer.

class GuardArena {
 public:
  static constexpr size_t kBytes = size_t(4) << 20;
  GuardArena() {
    page_ = size_t(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, kBytes + page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) failCase("no arena mapping");
    base_ = static_cast<uint8_t*>(p);
    if (mprotect(base_ + kBytes, page_, PROT_NONE) != 0) failCase("no guard page");
    ASAN_POISON_MEMORY_REGION(base_, kBytes);
  }
  uint8_t* guard() const { return base_ + kBytes; }
  // `readable` bytes at an address with the given alignment mod 4, as close
  // to the guard page as that allows; their contents are `bytes`, then `pad`.
  uint8_t* place(const std::vector<uint8_t>& bytes, size_t readable, size_t misalign, uint8_t pad) {
    ASAN_POISON_MEMORY_REGION(base_, kBytes);
    readable = std::min(std::max(readable, bytes.size()), kBytes - 4);
    uintptr_t at = (reinterpret_cast<uintptr_t>(guard()) - readable) & ~uintptr_t(3);
    at |= misalign;
    if (at + readable > reinterpret_cast<uintptr_t>(guard())) at -= 4;
    uint8_t* p = reinterpret_cast<uint8_t*>(at);
    ASAN_UNPOISON_MEMORY_REGION(p, readable);
    std::memcpy(p, bytes.data(), bytes.size());
    std::memset(p + bytes.size(), pad, readable - bytes.size());
    return p;
  }

 private:
  uint8_t* base_ = nullptr;
  size_t page_ = 0;
};

GuardArena& arena() {
  static GuardArena a;
  return a;
}

// Where the frame of a length-free call lies: its header is read at the
// chosen alignment to learn the span, then the frame is placed at the guard.
uint8_t* placeBeforeGuard(const std::vector<uint8_t>& bytes, size_t misalign, int32_t word, uint32_t bit,
                          int32_t width, int32_t height, uint8_t pad, size_t* readable) {
  std::vector<uint8_t> probe(bytes.size() + 4);
  std::memcpy(probe.data() + (misalign - reinterpret_cast<uintptr_t>(probe.data())) % 4, bytes.data(), bytes.size());
  const uint8_t* at = probe.data() + (misalign - reinterpret_cast<uintptr_t>(probe.data())) % 4;
  const uint64_t span = VarnoDecodeReadSpan(at, word, bit, width, height);
  // A span beyond the arena (huge sizes, or a bit offset hundreds of MiB
  // in) cannot be given as the entries require: no call is made.
  if (span > GuardArena::kBytes - 4) return nullptr;
  *readable = std::max<size_t>(size_t(span), bytes.size());
  uint8_t* p = arena().place(bytes, *readable, misalign, pad);
  if (*readable == span && VarnoDecodeReadSpan(p, word, bit, width, height) != span)
    failCase("read span depends on more than the frame's alignment");
  return p;
}

int32_t callExported(Entry e, bool bounded, const EntryCall& c) {
#define VARNO_FUZZ_ARGS                                                                                 \
  c.destPixelFormat, c.width, c.height, c.rowBytes, c.baseAddr, c.videoStandard, c.wordOffset, c.bitOffset, \
      c.frameData, c.flags, c.lineBuffer
  switch (e) {
    case Entry::Any:
      return bounded ? VarnoAnyDecodeBounded(c.destPixelFormat, c.width, c.height, c.rowBytes, c.baseAddr,
                                             c.videoStandard, c.wordOffset, c.bitOffset, c.frameData, c.frameBytes,
                                             c.flags, c.lineBuffer)
                     : VarnoAnyDecode(VARNO_FUZZ_ARGS);
    case Entry::RGB8: return VarnoRGBA8bfDecode(VARNO_FUZZ_ARGS);
    case Entry::RGB10: return VarnoRGBA10bfDecode(VARNO_FUZZ_ARGS);
    case Entry::YCbCr8_444: return VarnoYCbCrA8bv4444Decode(VARNO_FUZZ_ARGS);
    case Entry::YCbCr10_444: return VarnoYCbCrA10bv4444Decode(VARNO_FUZZ_ARGS);
    case Entry::YCbCr8v422: return VarnoYCbCrA8bv4224Decode(VARNO_FUZZ_ARGS);
    case Entry::YCbCr10_422: return VarnoYCbCrA10bv4224Decode(VARNO_FUZZ_ARGS);
    case Entry::YCbCr8w422:
      return VarnoYCbCr8bw422Decode(c.destPixelFormat, c.width, c.height, c.rowBytes, c.baseAddr, c.wordOffset,
                                    c.bitOffset, c.frameData, c.flags, c.lineBuffer);
  }
#undef VARNO_FUZZ_ARGS
  return -1;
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

void runOne(const uint8_t* data, size_t size, bool exported) {
  if (size < kConfigBytes) return;
  const Config c = parseConfig(data, exported);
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
  size_t frameBytes = c.fault == Fault::ShortFrame ? std::min<size_t>(bytes.size(), c.faultArg % 24) : bytes.size();
  bytes.resize(frameBytes);

  // The read position.
  int32_t word = int32_t(c.leadingWords);
  if (c.fault == Fault::WordNegative) word = -1 - c.faultArg;
  if (c.fault == Fault::WordPastEnd) word = int32_t(frameBytes / 4) - 5 + c.faultArg % 8;
  alignas(8) uint8_t cellMem[16] = {};
  int32_t* wordCell = reinterpret_cast<int32_t*>(cellMem + (c.fault == Fault::OddWordCell ? 1 + c.faultArg % 3 : 0));
  uint32_t* bitCell = reinterpret_cast<uint32_t*>(cellMem + 8 + (c.fault == Fault::OddBitCell ? 1 + c.faultArg % 3 : 0));
  writeCell(wordCell, word);
  writeCell(bitCell, c.bitOffset);

  // The frame: in the exported mode before the guard page (the length-free
  // entries' frames padded to their read span); else on the heap, exactly
  // its size.
  std::unique_ptr<uint8_t[]> frameMem;
  uint8_t* frame;
  if (exported && c.boundedCall) {
    frame = arena().place(bytes, frameBytes, c.frameMis, 0);
  } else if (exported) {
    frame = placeBeforeGuard(bytes, c.frameMis, word, c.bitOffset, c.width, c.height, c.sentinel, &frameBytes);
    if (!frame) return;
  } else {
    frameMem.reset(new uint8_t[c.frameMis + frameBytes]);
    frame = frameMem.get() + c.frameMis;
    std::memcpy(frame, bytes.data(), frameBytes);
  }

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
                 frame, c.boundedCall ? frameBytes : kUnknownFrameBytes, c.flags, line.data};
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

  // The generic entry always runs through an exported call; the family
  // entries through theirs in the exported mode, else length-bounded.
  const int32_t r = exported || c.entry == Entry::Any ? callExported(c.entry, c.boundedCall, call)
                                                      : runEntry(c.entry, call);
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
  }
}

// ---------------------------------------------------------------------------
// Seeds: frames of every kind and scan from the test encoder, with calls that
// reach scalar routines, twins (rows a multiple of 16, flags 3), bottom-up and
// misaligned destinations, family entries and alternative headers.

std::vector<uint8_t> seedInput(Mode mode, std::array<uint8_t, kConfigBytes> config, const test::EncodedFrame& f) {
  std::vector<uint8_t> out{uint8_t(mode)};
  out.insert(out.end(), config.begin(), config.end());
  out.insert(out.end(), f.bytes.begin() + 20, f.bytes.end());
  return out;
}

// Seeds go to one folder per mode, named as fuzz/corpus/ names them.
bool writeSeed(const std::string& dir, const std::string& name, const std::vector<uint8_t>& input) {
  const std::string sub = dir + "/" + modeName(modeOf(input.at(0)));
  std::filesystem::create_directories(sub);
  const std::string path = sub + "/seed_" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(input.data(), 1, input.size(), f) != input.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "varno_fuzz: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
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
      const test::EncodedFrame frame = test::encodeFrame(samples, layout);
      const std::string name = std::string(kindInfo(k).tag) + (s == Scan::Progressive ? "p" : "i") + "_" + std::to_string(j);
      if (!writeSeed(dir, "bounded_" + name, seedInput(Mode::Bounded, cfg, frame))) return 1;
      // The exported mode: the generic entry length-free or bounded, or the family entry.
      cfg[kEntry] = uint8_t(j == 2 ? 2 : j);
      if (!writeSeed(dir, "exported_" + name, seedInput(Mode::Exported, cfg, frame))) return 1;
      written += 2;
    }
  for (const auto& [name, input] : apiSeeds()) {
    if (!writeSeed(dir, name, input)) return 1;
    ++written;
  }
  std::printf("varno_fuzz: %d seeds in %s\n", written, dir.c_str());
  return 0;
}

// --mode=NAME: every input runs in that mode (its first byte is still skipped).
int forcedMode = -1;

}  // namespace
}  // namespace varno

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // libFuzzer ignores flags that start with "--", so the seed mode rides along.
  for (int i = 1; i < *argc; ++i) {
    const std::string a = (*argv)[i];
    if (a == "--make-seeds" && i + 1 < *argc) std::exit(varno::makeSeeds((*argv)[i + 1]));
    if (a.rfind("--make-seeds=", 0) == 0) std::exit(varno::makeSeeds(a.substr(13)));
    if (a.rfind("--mode=", 0) == 0) {
      for (int m = 0; m < int(varno::Mode::Count); ++m)
        if (a.substr(7) == varno::modeName(varno::Mode(m))) varno::forcedMode = m;
      if (varno::forcedMode < 0) {
        std::fprintf(stderr, "varno_fuzz: unknown mode %s\n", a.c_str());
        std::exit(2);
      }
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using varno::Mode;
  if (size < 1) return 0;
  const Mode mode = varno::forcedMode >= 0 ? Mode(varno::forcedMode) : varno::modeOf(data[0]);
  ++data, --size;
  switch (mode) {
    case Mode::Bounded: varno::runOne(data, size, false); break;
    case Mode::Exported: varno::runOne(data, size, true); break;
    default: varno::runApiMode(mode, data, size);
  }
  return 0;
}
