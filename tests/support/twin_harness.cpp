#include "support/twin_harness.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "decode/checks.h"
#include "decode/dispatch.h"
#include "decode/sizes.h"
#include "decode/stream_rules.h"
#include "support/frame_encoder.h"

namespace varno::test {
namespace {

constexpr uint8_t kSentinel = 0xA5;
constexpr size_t kGuard = 48;

// Around the 16-unit threshold of pixel and pair rows, and a few large ones.
constexpr int kWidths[] = {1, 15, 16, 17, 30, 31, 32, 33, 34, 40, 63, 97, 256, 1001};

struct Call {
  int width = 1, height = 1;
  int32_t rowBytes = 0;
  int baseOffset = 0;   // within 16 bytes
  int lineOffset = 0;   // from a 16-byte boundary
  uint32_t opaqueAlpha = 1;
  int32_t videoStandard = 0;
  bool boundedFrame = true;  // frameEnd given (else the readable span is allocated)
  bool damaged = false;      // random bits after the first rows' worth
  bool wideBitOffset = false;  // the start given as (word - 1, bit + 32)
};

struct Outcome {
  int32_t result = 0;
  int32_t word = 0;
  uint32_t bit = 0;
  std::vector<uint8_t> dest;
  bool lineGuardIntact = true;
};

std::string describe(std::string_view name, const Call& c) {
  std::ostringstream o;
  o << name << " width " << c.width << " height " << c.height << " rowBytes " << c.rowBytes << " baseAddr%16 "
    << c.baseOffset << " lineBuffer%16 " << c.lineOffset << " opaqueAlpha " << c.opaqueAlpha
    << (c.boundedFrame ? " bounded" : " unbounded") << (c.damaged ? " damaged" : "")
    << (c.wideBitOffset ? " bitOffset>31" : "");
  return o.str();
}

class Runner {
 public:
  Runner(const Route& p, RoutineFn scalar, RoutineFn twin, std::string_view name, uint32_t seed)
      : p_(p), scalar_(scalar), twin_(twin), name_(name), rng_(seed) {}

  Call randomCall(int width, int baseOffset) {
    Call c;
    c.width = width;
    c.baseOffset = baseOffset;
    c.height = 1 + int(rng_() % 5);
    const int64_t stored = storedRowBytes(p_.d(), width);
    static constexpr int kPad[] = {0, 0, 0, 0, 16, 4, 8, 12};
    const int64_t row = ((stored + 15) & ~int64_t(15)) + kPad[rng_() % 8];
    c.rowBytes = int32_t(rng_() % 2 ? row : -row);
    static constexpr int kLine[] = {0, 0, 16, 32, 1, 3, 5, 7, 9, 11, 13, 15, 4, 8, 12};
    c.lineOffset = kLine[rng_() % std::size(kLine)];
    c.opaqueAlpha = rng_() % 2;
    c.videoStandard = int32_t(rng_() % 5);
    c.boundedFrame = rng_() % 2;
    c.damaged = rng_() % 8 == 0;
    c.wideBitOffset = rng_() % 4 == 0;
    return c;
  }

  // Empty when the twin agrees with its scalar routine on this call.
  std::string compare(const Call& c) {
    prepare(c);
    const Outcome s = run(c, scalar_), t = run(c, twin_);
    const std::string what = describe(name_, c);
    if (s.dest != t.dest) {
      size_t i = 0;
      while (s.dest[i] == t.dest[i]) ++i;
      std::ostringstream o;
      o << what << ": destination byte " << i << " differs (the picture starts at byte "
        << baseIndex(s.dest.data(), c) << "): " << int(s.dest[i]) << " scalar, " << int(t.dest[i]) << " twin";
      return o.str();
    }
    if (s.word != t.word || s.bit != t.bit)
      return what + ": read position differs (" + std::to_string(s.word) + ":" + std::to_string(s.bit) +
             " scalar, " + std::to_string(t.word) + ":" + std::to_string(t.bit) + " twin)";
    const int32_t expect = expectedTwinResult(c, s.result);
    if (t.result != expect)
      return what + ": result " + std::to_string(t.result) + ", expected " + std::to_string(expect) +
             " (scalar " + std::to_string(s.result) + ")";
    if (const size_t stray = strayBytes(c, t.dest))
      return what + ": " + std::to_string(stray) + " byte(s) outside the stored rows written";
    if (!s.lineGuardIntact || !t.lineGuardIntact) return what + ": bytes before lineBuffer written";
    return {};
  }

 private:
  uint32_t absRow(const Call& c) const { return uint32_t(std::abs(int64_t(c.rowBytes))); }
  size_t destSize(const Call& c) const { return 2 * kGuard + 16 + size_t(absRow(c)) * c.height; }

  // The picture's lowest address within a destination buffer.
  size_t baseIndex(const uint8_t* buf, const Call& c) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(buf) + kGuard;
    return size_t(((at + 15) & ~uintptr_t(15)) - reinterpret_cast<uintptr_t>(buf)) + size_t(c.baseOffset);
  }

  // Frame, line-buffer contents and start position shared by both runs.
  void prepare(const Call& c) {
    const FrameSamples pic = rng_() % 2 ? randomSamples(p_.kind, c.width, c.height, rng_)
                                        : naturalSamples(p_.kind, c.width, c.height, rng_());
    FrameLayout layout;
    layout.scan = p_.scan;
    const bool allCoded = rng_() % 3 == 0;
    for (int y = 0; y < c.height; ++y)
      layout.rows.push_back(allCoded || rng_() % 4 ? RowCoding::Coded : RowCoding::Raw);
    layout.leadingWords = rng_() % 3;
    layout.gapBits = rng_() % 41;
    const EncodedFrame f = encodeFrame(pic, layout);
    frame_ = f.bytes;
    if (c.damaged) {
      // Random bits from some way into the first row: long codewords run
      // past the read bound, or rows end anywhere.
      for (size_t i = size_t(f.bitsStart / 8) + 1 + rng_() % 8; i < frame_.size(); ++i) frame_[i] = uint8_t(rng_());
    }
    word_ = int32_t(f.bitsStart / 32);
    bit_ = uint32_t(f.bitsStart % 32);
    if (c.wideBitOffset && word_ > 0) --word_, bit_ += 32;
    if (!c.boundedFrame) {
      const size_t need = 4 * size_t(word_ + bit_ / 32) +
                          size_t(readableSpanBytes(p_.kind, uint32_t(c.width), uint32_t(c.height)));
      frame_.resize(std::max(frame_.size(), need), 0);
    }
    // The line-buffer size the routine's kind gives for what it keeps: a
    // twin that drops the stream's alpha gets the smaller size of the kind
    // without alpha, which its callers are told suffices.
    const bool keepsAlpha = p_.k().alpha && p_.d().alphaSlot;
    lineSize_ = lineBufferBytes(keepsAlpha ? p_.kind : withoutAlpha(p_.kind), uint32_t(c.width));
    lineFill_.resize(lineSize_);
    for (uint8_t& b : lineFill_) b = uint8_t(rng_());
  }

  Outcome run(const Call& c, RoutineFn fn) const {
    Outcome out;
    out.dest.assign(destSize(c), kSentinel);
    std::vector<uint8_t> frame = frame_;
    // The line buffer ends its own (16-byte aligned) heap block, so a read or
    // write past it is caught.
    std::vector<uint8_t> line;
    uint8_t* lineBuffer = nullptr;
    if (p_.progressive()) {
      line.resize(size_t(c.lineOffset) + lineSize_, kSentinel);
      lineBuffer = line.data() + c.lineOffset;
      std::memcpy(lineBuffer, lineFill_.data(), lineSize_);
    }
    uint8_t* base = out.dest.data() + baseIndex(out.dest.data(), c);
    out.word = word_;
    out.bit = bit_;
    RoutineArgs a{};
    a.width = c.width;
    a.height = c.height;
    a.rowBytes = c.rowBytes;
    a.baseAddr = base;
    a.videoStandard = c.videoStandard;
    a.wordOffset = &out.word;
    a.bitOffset = &out.bit;
    a.frame = frame.data();
    a.frameEnd = c.boundedFrame ? frame.data() + frame.size() : nullptr;
    a.lineBuffer = lineBuffer;
    a.opaqueAlpha = c.opaqueAlpha;
    out.result = fn(a);
    for (int i = 0; i < c.lineOffset && lineBuffer; ++i) out.lineGuardIntact &= line[i] == kSentinel;
    return out;
  }

  // The twin's result given the scalar routine's: the end-of-row failures
  // alike (5 for 2 where the twin reports that), otherwise the twin's own
  // check.
  int32_t expectedTwinResult(const Call& c, int32_t scalarResult) const {
    if (scalarResult >= 2 && scalarResult <= 4)
      return scalarResult == DecodeErrOutputRange ? outputRangeResult(p_.kind, true) : scalarResult;
    RoutineArgs a{};
    a.width = c.width;
    a.height = c.height;
    a.rowBytes = c.rowBytes;
    std::vector<uint8_t> probe(destSize(c));
    a.baseAddr = probe.data() + baseIndex(probe.data(), c);
    int32_t cell = 0;
    a.wordOffset = &cell;
    a.bitOffset = reinterpret_cast<uint32_t*>(&cell);
    a.frame = frame_.data();
    a.lineBuffer = p_.progressive() ? &cell : nullptr;
    return checkRoutine(p_, true, a);
  }

  // Bytes of the destination buffer outside every row's stored bytes that
  // are not the sentinel.
  size_t strayBytes(const Call& c, const std::vector<uint8_t>& dest) const {
    std::vector<bool> stored(dest.size(), false);
    const size_t base = baseIndex(dest.data(), c);
    const size_t n = size_t(storedRowBytes(p_.d(), c.width));
    for (int r = 0; r < c.height; ++r)
      for (size_t i = 0; i < n; ++i) stored[base + size_t(r) * absRow(c) + i] = true;
    size_t stray = 0;
    for (size_t i = 0; i < dest.size(); ++i) stray += !stored[i] && dest[i] != kSentinel;
    return stray;
  }

  const Route& p_;
  RoutineFn scalar_, twin_;
  std::string name_;
  std::mt19937 rng_;
  std::vector<uint8_t> frame_, lineFill_;
  size_t lineSize_ = 0;
  int32_t word_ = 0;
  uint32_t bit_ = 0;
};

}  // namespace

TwinComparison compareWithScalar(int route, RoutineFn twin, std::string_view name, const TwinSampling& sampling) {
  TwinComparison out;
  const RoutineFn scalar = scalarRoutine(route);
  if (!twin || !scalar) {
    out.mismatch = std::string(name) + " or its scalar routine is not built";
    return out;
  }
  Runner runner(kRoutes[route], scalar, twin, name, sampling.seed);
  std::mt19937 pick(sampling.seed ^ 0x9E3779B9u);
  auto one = [&](int width, int offset) {
    ++out.calls;
    if (out.mismatch.empty()) out.mismatch = runner.compare(runner.randomCall(width, offset));
  };
  for (int width : kWidths)
    for (int offset = 0; offset < 16 && out.mismatch.empty(); ++offset) one(width, offset);
  for (int i = 0; i < sampling.extraCalls && out.mismatch.empty(); ++i)
    one(kWidths[pick() % std::size(kWidths)], int(pick() % 16));
  return out;
}

TwinComparison compareWithScalar(std::string_view twinName, const TwinSampling& sampling) {
  const RoutineRef twin = findRoutine(twinName);
  if (twin.route < 0 || !twin.twin) {
    TwinComparison out;
    out.mismatch = std::string(twinName) + " is not the name of a vector twin";
    return out;
  }
  return compareWithScalar(twin.route, twin.fn, twinName, sampling);
}

}  // namespace varno::test
