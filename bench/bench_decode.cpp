// Google Benchmark cases: one decode of a generated 1920 x 1080 frame per
// iteration, for each case of the benchmark list.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "cases.h"

namespace {

void decodeFrame(benchmark::State& state, const varno::bench::BenchCase& c) {
  // The frame is built before timing, so only the decode is measured.
  const varno::bench::BenchFrame b = varno::bench::makeBenchFrame(c);
  std::vector<uint8_t> dest(size_t(b.rowBytes) * b.height), line(b.lineBytes);
  for (auto _ : state) {
    const int32_t r = varno::bench::decodeBenchFrame(b, dest.data(), line.data());
    // A nonzero decode result marks the benchmark as failed; the break leaves the loop at once.
    if (r) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(dest.data());
    benchmark::ClobberMemory();
  }
  // Counts only the stored destination bytes, not the padding up to rowBytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.outBytes));
  // Seconds per decoded sample (printed with an SI prefix: 2.1n is 2.1 ns).
  state.counters["s/sample"] = benchmark::Counter(double(b.samples) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void copyFrame(benchmark::State& state) {
  // The same output size as the first listed case, copied as a yardstick for decode speed.
  const varno::bench::BenchFrame b = varno::bench::makeBenchFrame(varno::bench::kBenchCases[0]);
  std::vector<uint8_t> from(b.outBytes, 1), to(b.outBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), b.outBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.outBytes));
}

// Runs at static initialization, before the benchmark library starts, and registers only the cases
// whose routine is built; each lambda holds its own copy of the case.
const bool kRegistered = [] {
  for (const varno::bench::BenchCase& c : varno::bench::kBenchCases)
    if (varno::bench::benchCaseBuilt(c))
      benchmark::RegisterBenchmark(("decode/" + varno::bench::caseName(c)).c_str(),
                                   [c](benchmark::State& s) { decodeFrame(s, c); })
          ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("memcpy/1080p-2vuy-output", copyFrame)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
