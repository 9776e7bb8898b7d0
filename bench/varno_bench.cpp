// Decodes generated 1920 x 1080 frames repeatedly and prints, per (stream
// kind, destination, scalar routine or vector twin), decode speed, output
// rate and compressed size, with a plain memcpy of the same output as the
// yardstick and each twin's speed relative to its scalar routine. With more
// than one thread, every thread decodes its own copy of the frame into its
// own destination, and the table shows the frames/s of all threads together
// and their ratio to one thread. `varno_bench --help` explains the columns.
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

constexpr const char* kUsage =
    "usage: varno_bench [--threads N] [--kind STREAM] [--dest FORMAT] [--frames F]\n"
    "  --threads N     decode on N threads at once (default 1)\n"
    "  --kind STREAM   only this stream tag, with or without its scan letter\n"
    "                  (YCbCr8bv422, YCbCr8bv422p)\n"
    "  --dest FORMAT   only this destination, as varno/pixel_formats.h spells it\n"
    "                  (2vuy for kVarnoPixel2vuy, 32 for kVarnoPixel32)\n"
    "  --frames F      frames each thread decodes per case (default 60)\n";

constexpr const char* kLegend =
    "columns:\n"
    "  routine     scalar, or SSE for the vector twin of the same decode\n"
    "  coded       share of the frame's rows coded (the rest stored raw)\n"
    "  bits/smp    compressed size: frame bits per decoded sample\n"
    "  frames/s    frames decoded per second (all threads together)\n"
    "  MB/s        destination bytes written per second (all threads together)\n"
    "  ns/smp      decode time per sample on one thread (lower is faster)\n"
    "  x copy      decode time / time of a memcpy of the same output\n"
    "              (40.0x: the decode takes 40 times as long as the copy)\n"
    "  vs scalar   a twin's speed over its scalar routine (2.00x: twice as fast)\n"
    "  1-thr f/s   frames/s of one thread (threads mode)\n"
    "  scaling     frames/s of all threads / frames/s of one thread (threads mode)\n";

// 0: run; 1: help asked; 2: bad arguments.
int parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--help" || a == "-h") return 1;
    if (a == "--threads" && (v = value())) o.threads = std::max(1, std::atoi(v));
    else if (a == "--frames" && (v = value())) o.frames = std::max(1, std::atoi(v));
    else if (a == "--kind" && (v = value())) o.kind = v;
    else if (a == "--dest" && (v = value())) o.dest = v;
    else return 2;
  }
  return 0;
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
  if (const int p = parse(argc, argv, o)) {
    std::fputs(kUsage, p == 1 ? stdout : stderr);
    if (p == 1) std::fputs(kLegend, stdout);
    return p == 1 ? 0 : 2;
  }
  const bool threaded = o.threads > 1;
  std::printf("varno_bench: 1920x1080 generated frames, %d thread(s), %d frame(s) per thread "
              "(--help explains the columns)\n", o.threads, o.frames);
  std::printf("%-14s %-5s %-7s %6s %8s %9s %8s %7s %7s %9s", "stream", "dest", "routine", "coded",
              "bits/smp", "frames/s", "MB/s", "ns/smp", "x copy", "vs scalar");
  if (threaded) std::printf(" %9s %7s", "1-thr f/s", "scaling");
  std::printf("\n");
  int ran = 0, failed = 0;
  double scalarTime = 0;  // of the case before, when it is the same pair's scalar routine
  const BenchCase* scalarCase = nullptr;
  for (const BenchCase& c : varno::bench::kBenchCases) {
    const std::string kind = varno::bench::kindTag(c), dest = varno::bench::destName(c);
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
      std::printf("%-14s %-5s decode failed with %d\n", kind.c_str(), dest.c_str(), result);
      ++failed;
      continue;
    }
    auto decodeOn = [&](int t) { varno::bench::decodeBenchFrame(b, per[t].dest.data(), per[t].line.data()); };
    const double one = timed(1, o.frames, decodeOn);  // seconds for o.frames frames on one thread
    const double all = threaded ? timed(o.threads, o.frames, decodeOn) : one;
    const double copy = timed(1, o.frames, [&](int t) {
      std::memcpy(per[t].copy.data(), per[t].dest.data(), b.outBytes);
    });
    const double frames = double(o.frames) * o.threads;
    const double fps = frames / all, fpsOne = o.frames / one;
    char vsScalar[16] = "";
    if (c.twin && scalarCase && scalarCase->kind == c.kind && scalarCase->scan == c.scan && scalarCase->dest == c.dest)
      std::snprintf(vsScalar, sizeof vsScalar, "%.2fx", scalarTime / one);
    std::printf("%-14s %-5s %-7s %5.1f%% %8.2f %9.1f %8.1f %7.3f %6.1fx %9s", kind.c_str(), dest.c_str(),
                varno::bench::routineTag(c).c_str(), 100 * b.codedRows, 8.0 * b.compressedBytes / b.samples,
                fps, b.outBytes * fps / 1e6, one * 1e9 / (double(o.frames) * b.samples), one / copy, vsScalar);
    if (threaded) std::printf(" %9.1f %6.2fx", fpsOne, fps / fpsOne);
    std::printf("\n");
    if (!c.twin) scalarCase = &c, scalarTime = one;
    ++ran;
  }
  if (!ran && !failed) {
    std::fprintf(stderr, "no case matches --kind %s --dest %s\n", o.kind.c_str(), o.dest.c_str());
    return 1;
  }
  return failed ? 1 : 0;
}
