// Decodes generated 1920 x 1080 frames repeatedly and prints, per (stream
// kind, destination, scalar routine or vector twin), frames/s, output MB/s
// and ns per decoded sample, with a plain memcpy of the same output size as
// the yardstick, and each twin's speed relative to its scalar routine.
//
//   varno_bench [--threads N] [--kind TAG] [--dest TAG] [--frames F]
//
// --kind matches a stream tag with or without its scan letter (YCbCr8bv422,
// YCbCr8bv422p); --dest a destination tag (2vuy). With N threads each thread
// decodes its own copy of the frame into its own destination.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cases.h"

namespace {

using Clock = std::chrono::steady_clock;
using varno::bench::BenchCase;
using varno::bench::BenchFrame;

struct Options {
  int threads = 1;
  int frames = 60;
  std::string kind, dest;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--threads" && (v = value())) o.threads = std::max(1, std::atoi(v));
    else if (a == "--frames" && (v = value())) o.frames = std::max(1, std::atoi(v));
    else if (a == "--kind" && (v = value())) o.kind = v;
    else if (a == "--dest" && (v = value())) o.dest = v;
    else return false;
  }
  return true;
}

// Runs `work(thread)` `frames` times on each of `threads` threads, all
// starting together; returns the wall time in seconds.
template <class Work>
double timed(int threads, int frames, Work&& work) {
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> pool;
  Clock::time_point start;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      ready.fetch_add(1);
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      for (int f = 0; f < frames; ++f) work(t);
    });
  while (ready.load() < threads) std::this_thread::yield();
  start = Clock::now();
  go.store(true, std::memory_order_release);
  for (auto& th : pool) th.join();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct PerThread {
  std::vector<uint8_t> frame, dest, line, copy;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: %s [--threads N] [--kind TAG] [--dest TAG] [--frames F]\n", argv[0]);
    return 2;
  }
  std::printf("varno_bench: 1920x1080 frames, %d thread(s), %d frame(s) per thread\n", o.threads, o.frames);
  std::printf("%-16s %-6s %-7s %7s %10s %10s %9s %12s %7s %8s\n", "stream", "dest", "routine", "coded",
              "frames/s", "MB/s", "ns/sample", "memcpy MB/s", "vs copy", "vs scalar");
  int ran = 0, failed = 0;
  double scalarTime = 0;  // of the case before, when it is the same pair's scalar routine
  const BenchCase* scalarCase = nullptr;
  for (const BenchCase& c : varno::bench::kBenchCases) {
    const std::string kind = varno::bench::kindTag(c), dest = varno::bench::destTag(c);
    if (!varno::bench::benchCaseBuilt(c)) continue;
    if (!o.kind.empty() && kind != o.kind && kind.substr(0, kind.size() - 1) != o.kind) continue;
    if (!o.dest.empty() && dest != o.dest) continue;
    const BenchFrame b = varno::bench::makeBenchFrame(c);
    std::vector<PerThread> per(o.threads);
    for (PerThread& p : per) {
      p.frame = b.frame;
      p.dest.assign(size_t(b.rowBytes) * b.height, 0);
      p.copy.assign(p.dest.size(), 0);
      p.line.assign(b.lineBytes, 0);
    }
    // One checked decode per thread, which also warms the buffers.
    int32_t result = 0;
    for (PerThread& p : per)
      if (!result) result = varno::bench::decodeBenchFrame(b, p.dest.data(), p.line.data());
    if (result) {
      std::printf("%-16s %-6s decode failed with %d\n", kind.c_str(), dest.c_str(), result);
      ++failed;
      continue;
    }
    const double decode = timed(o.threads, o.frames, [&](int t) {
      varno::bench::decodeBenchFrame(b, per[t].dest.data(), per[t].line.data());
    });
    const double copy = timed(o.threads, o.frames, [&](int t) {
      std::memcpy(per[t].copy.data(), per[t].dest.data(), b.outBytes);
    });
    const double frames = double(o.frames) * o.threads;
    const double mb = b.outBytes * frames / 1e6;
    char vsScalar[16] = "";
    if (c.twin && scalarCase && scalarCase->kind == c.kind && scalarCase->scan == c.scan && scalarCase->dest == c.dest)
      std::snprintf(vsScalar, sizeof vsScalar, "%.2fx", scalarTime / decode);
    std::printf("%-16s %-6s %-7s %6.1f%% %10.1f %10.1f %9.3f %12.1f %6.1fx %8s\n", kind.c_str(), dest.c_str(),
                varno::bench::routineTag(c).c_str(), 100 * b.codedRows, frames / decode, mb / decode,
                decode * 1e9 / (double(o.frames) * b.samples), mb / copy, decode / copy, vsScalar);
    if (!c.twin) scalarCase = &c, scalarTime = decode;
    ++ran;
  }
  if (!ran && !failed) {
    std::fprintf(stderr, "no case matches --kind %s --dest %s\n", o.kind.c_str(), o.dest.c_str());
    return 1;
  }
  return failed ? 1 : 0;
}
