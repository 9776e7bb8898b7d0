// Decodes from many threads at once: 8 threads decode frames of every built
// routine and twin, each in its own order, through the length-free and the
// bounded entries, and every result, position and destination byte must
// match a one-thread reference. Run under ThreadSanitizer by scripts/tsan.sh
// (and as a plain test in the other builds).
//
//   varno_threads [threads=8] [rounds=3]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "decode/dispatch.h"
#include "decode/formats.h"
#include "support/frame_encoder.h"
#include "varno/varno.h"

using namespace varno;

namespace {

struct Case {
  std::string name;
  uint32_t dest;
  int32_t width, height, rowBytes;
  uint32_t flags;
  std::vector<uint8_t> frame;  // padded to the read span
  size_t frameBytes;           // the frame's own bytes
  uint32_t lineBytes;
};

struct Outcome {
  int32_t result = 0;
  int32_t word = 0;
  uint32_t bit = 0;
  std::vector<uint8_t> dest;
  bool operator==(const Outcome&) const = default;
};

Outcome decode(const Case& c, bool bounded) {
  Outcome o;
  o.dest.assign(size_t(c.rowBytes) * size_t(c.height), 0x5A);
  std::vector<uint8_t> line(c.lineBytes + 1);
  o.result = bounded ? VarnoAnyDecodeBounded(c.dest, c.width, c.height, c.rowBytes, o.dest.data(), 1, &o.word,
                                             &o.bit, c.frame.data(), c.frameBytes, c.flags, line.data())
                     : VarnoAnyDecode(c.dest, c.width, c.height, c.rowBytes, o.dest.data(), 1, &o.word, &o.bit,
                                      c.frame.data(), c.flags, line.data());
  return o;
}

// One case per built routine and twin, at a size of its own; every kind
// and scan has natural content, some rows raw.
std::vector<Case> cases() {
  std::vector<Case> out;
  for (int r = 0; r < kRouteCount; ++r)
    for (bool twin : {false, true}) {
      if (!(twin ? vectorRoutine(r) : scalarRoutine(r))) continue;
      const Route& p = kRoutes[r];
      Case c;
      c.name = twin ? kTwinNames[r].c_str() : kRoutineNames[r].c_str();
      c.dest = p.d().code;
      c.width = 1 + (r * 7) % 41;
      c.height = 1 + r % 5;
      c.rowBytes = int32_t((storedRowBytes(p.d(), c.width) + 15) & ~int64_t(15));
      c.flags = twin ? DecodeFlagVector | DecodeFlagSSE : 0;
      test::FrameLayout layout;
      layout.scan = p.scan;
      layout.rows.assign(size_t(c.height), test::RowCoding::Coded);
      layout.rows[0] = r % 3 ? test::RowCoding::Coded : test::RowCoding::Raw;
      c.frame = test::encodeFrame(test::naturalSamples(p.kind, c.width, c.height, uint32_t(r)), layout).bytes;
      c.frameBytes = c.frame.size();
      c.frame.resize(std::max<size_t>(c.frameBytes, VarnoDecodeReadSpan(c.frame.data(), 0, 0, c.width, c.height)));
      c.lineBytes = VarnoAnyImageBufferSize(streamCode(p.kind, p.scan), c.width);
      out.push_back(std::move(c));
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : 8;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::vector<Case> all = cases();
  if (all.empty()) {
    std::fprintf(stderr, "varno_threads: no routine is built\n");
    return 1;
  }
  std::vector<Outcome> reference;
  for (const Case& c : all) {
    reference.push_back(decode(c, false));
    if (reference.back().result != 0) {
      std::fprintf(stderr, "varno_threads: %s: reference decode gave %d\n", c.name.c_str(), reference.back().result);
      return 1;
    }
  }

  std::atomic<long> decodes{0}, mismatches{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      // Each thread walks the cases with its own stride, so different
      // routines and kinds run side by side.
      const size_t n = all.size();
      const size_t stride = n > 1 ? 1 + size_t(t) * 7 % (n - 1) : 1;
      size_t i = size_t(t) % n;
      for (int round = 0; round < rounds; ++round)
        for (size_t k = 0; k < n; ++k, i = (i + stride) % n) {
          const bool bounded = (k + size_t(t) + size_t(round)) & 1;
          if (!(decode(all[i], bounded) == reference[i])) {
            if (mismatches++ < 10)
              std::fprintf(stderr, "varno_threads: %s differs from the reference on thread %d\n",
                           all[i].name.c_str(), t);
          }
          ++decodes;
        }
    });
  // Progress every two seconds: under ThreadSanitizer a run takes a while.
  const long total = long(threads) * rounds * long(all.size());
  auto shown = std::chrono::steady_clock::now();
  while (decodes.load() < total) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (std::chrono::steady_clock::now() - shown >= std::chrono::seconds(2)) {
      shown = std::chrono::steady_clock::now();
      std::printf("varno_threads: %ld of %ld decodes\n", decodes.load(), total);
      std::fflush(stdout);
    }
  }
  for (std::thread& th : pool) th.join();
  std::printf("varno_threads: %ld decodes of %zu routines on %d threads, %ld differ from the reference\n",
              decodes.load(), all.size(), threads, mismatches.load());
  return mismatches ? 1 : 0;
}
