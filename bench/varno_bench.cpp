// Decodes generated 1920 x 1080 frames repeatedly and prints, per (stream
// kind, destination, scalar routine or vector twin), decode speed, output
// rate and compressed size, with a plain memcpy of the same output as the
// yardstick and each twin's speed relative to its scalar routine, the two
// timed alternately round by round in this process. With more than one
// thread, every thread decodes the frame into its own destination, and the
// table shows the frames/s of all threads together and their ratio to one
// thread. `varno_bench --help` explains the columns.
//
// `--compare OLD NEW` loads two builds of the shared library into this one
// process and times their generic decode entries on the same frames,
// interleaved round by round, so that the noise of a shared machine falls on
// both alike; under callgrind it counts each decode's instructions instead.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cases.h"
#include "platform/component_control.h"
#include "platform/host_driver.h"
#include "varno/components.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VARNO_BENCH_CALLGRIND 1
#endif

namespace {

using Clock = std::chrono::steady_clock;
using varno::bench::BenchCase;
using varno::bench::BenchFrame;
constexpr int kWidth = varno::bench::kBenchWidth, kHeight = varno::bench::kBenchHeight;

// The options as bench/options.def lists them (scripts/bench.sh reads the
// same list): the values each takes, and for a count its largest value.
struct BenchOption {
  std::string_view name, values;
  long max;
};
constexpr BenchOption kOptions[] = {
#define VARNO_BENCH_OPTION(name, values, max) {name, values, max},
#include "options.def"
#undef VARNO_BENCH_OPTION
};

// The rounds a twin and its scalar routine are timed in, unless --rounds
// says otherwise: many short rounds, so that a burst of other work on a
// shared machine spoils few of the ratios whose median the column shows.
constexpr int kTwinRounds = 30;
constexpr int kCompareRounds = 11;

struct Options {
  int threads = 1;
  int frames = 0;  // 0: the mode's default
  int rounds = 0;  // 0: the mode's default
  bool host = false;
  bool representative = false;
  std::string kind, dest;
  std::string json;  // --json: the file for the rows
  std::string compareOld, compareNew;  // --compare: the two libraries
};

constexpr const char* kUsage =
    "usage: varno_bench [--threads N] [--kind STREAM] [--dest FORMAT] [--frames F]\n"
    "                   [--rounds R] [--representative] [--json FILE]\n"
    "       varno_bench --host [--threads N] [--kind STREAM] [--dest FORMAT] [--frames F]\n"
    "       varno_bench --compare OLD.so NEW.so [--rounds R] [--kind STREAM] [--dest FORMAT] [--frames F]\n"
    "                   [--representative]\n"
    "  --threads N     decode on N threads at once (default 1)\n"
    "  --kind STREAM   only this stream tag, with or without its scan letter\n"
    "                  (YCbCr8bv422, YCbCr8bv422p)\n"
    "  --dest FORMAT   only this destination, as varno/pixel_formats.h spells it\n"
    "                  (2vuy for kVarnoPixel2vuy, 32 for kVarnoPixel32)\n"
    "  --frames F      frames each thread decodes per case (default 60; with\n"
    "                  --compare, per library and round, default 10)\n"
    "  --rounds R      a scalar routine and its twin are timed on one thread in\n"
    "                  R rounds (default 30, at most F), each round decoding F/R\n"
    "                  frames (rounded up) with one and then the other, the\n"
    "                  first of the two alternating; with --compare, the rounds\n"
    "                  of the two libraries (default 11)\n"
    "  --representative  only the main job's set: '2vuy' from YCbCr8bv422p and 32\n"
    "                  from RGB8bfp, scalar and twin, on every frame; the scalar\n"
    "                  progressive routine of each other family into its most\n"
    "                  common destination (RGB10bf 'F10k', YCbCr8bv444 'v408',\n"
    "                  YCbCr10bv444 'v410', YCbCr10bv422 'v210', YCbCr8bw422\n"
    "                  'yuvu'); then '2vuy' from YCbCr8bv422p (twin) on N threads\n"
    "                  against one (--threads N, default 8); every other row on\n"
    "                  one thread. With --compare: the same cases, one thread\n"
    "  --json FILE     also write the table's rows to FILE as JSON: per row the\n"
    "                  columns below (null where a column is blank; the range as\n"
    "                  vs_scalar_lowest and vs_scalar_highest) and the decode's\n"
    "                  result (FILE is opened before the first case runs)\n"
    "  --host          decode through the generic component as a host drives it\n"
    "                  (DrawBand on N worker threads, N frames in flight) beside\n"
    "                  the bare entry on N threads\n"
    "  --compare OLD NEW  load two builds of the shared library (paths to their\n"
    "                  libvarno.so) and time both on the same frames, one thread,\n"
    "                  alternating round by round; a case whose decodes differ\n"
    "                  (bytes, result or read position) is marked and makes the\n"
    "                  exit status 1. Run under callgrind, it counts the\n"
    "                  instructions of one decode per library instead and dumps\n"
    "                  them labelled \"CASE OLD|NEW SAMPLES\" (scripts/bench_compare.sh\n"
    "                  builds a revision and runs both)\n"
    "\n"
    "frames: 1920x1080, generated with fixed seeds, one picture per case:\n"
    "  natural   smooth gradients with mild Gaussian noise (sigma 1.2 in 8-bit\n"
    "            steps): short codewords\n"
    "  noisy     the same picture with noise of sigma 3: longer codewords\n"
    "  rough     the test encoder's random samples (small random steps, one in\n"
    "            twenty anywhere in the range): many codewords over 12 bits\n"
    "  A row is stored raw only where that is shorter than coded.\n"
    "  Every case decodes the natural picture; '2vuy' and 32 from their 8-bit\n"
    "  progressive kinds (YCbCr8bv422p, RGB8bfp) also the noisy and rough ones.\n";

constexpr const char* kLegend =
    "columns:\n"
    "  routine     scalar, or SSE for the vector twin of the same decode; SSE*\n"
    "              for a twin that stores no groups and runs its scalar\n"
    "              routine's rows (vs scalar 1.00x, give or take the noise)\n"
    "  thr         threads decoding at once\n"
    "  frame       the picture decoded: natural, noisy or rough (see above)\n"
    "  coded       share of the frame's rows coded (the rest stored raw)\n"
    "  bits/smp    compressed size: frame bits per decoded sample\n"
    "  frames/s    1920x1080 frames decoded per second (all threads together)\n"
    "  MB/s        destination bytes written per second (all threads together)\n"
    "  ns/smp      decode time per sample on one thread (lower is faster); for\n"
    "              a scalar routine and its twin, that of their median round\n"
    "  x copy      decode time / time of a memcpy of the same output\n"
    "              (40.0x: the decode takes 40 times as long as the copy)\n"
    "  vs scalar   a twin's speed over its scalar routine (2.00x: twice as fast):\n"
    "              the median of the rounds' ratios (see --rounds)\n"
    "  range       the lowest and highest of those ratios\n"
    "  1-thr f/s   frames/s of one thread (rows of more than one thread)\n"
    "  scaling     frames/s of all threads / frames/s of one thread (same rows)\n"
    "--host columns:\n"
    "  entry f/s   frames/s of the bare decode entry on N threads\n"
    "  host f/s    frames/s through the generic component: BeginBand, DrawBand\n"
    "              on N worker threads with N frames in flight, EndBand\n"
    "  host/entry  host f/s over entry f/s: below 1.00x, the share of the\n"
    "              decode rate the component's band cycle costs; 'refused'\n"
    "              when the component did not decode the frame\n"
    "--compare columns:\n"
    "  old, new    median decode time per sample over the rounds, in ns\n"
    "  new/old     the new library's speed over the old one's (1.10x: 10% faster):\n"
    "              the median of the rounds' ratios, then the lowest and highest\n";

// A count option's value: a whole decimal number from 1 to `max`; false,
// with a message naming the option, for anything else.
bool countValue(const std::string& option, const char* text, long max, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = text ? std::strtol(text, &end, 10) : 0;
  if (!text || end == text || *end || errno == ERANGE || v < 1 || v > max) {
    std::fprintf(stderr, "varno_bench: %s takes a whole number from 1 to %ld, not '%s'\n", option.c_str(), max,
                 text ? text : "");
    return false;
  }
  out = int(v);
  return true;
}

// Whether a --kind value names the case's stream: its tag, or the tag
// without its scan letter (both scans).
bool kindMatches(const BenchCase& c, const std::string& name) {
  const std::string tag = varno::bench::kindTag(c);
  return name == tag || name == tag.substr(0, tag.size() - 1);
}

// The stream tags (without scan letter) or the destinations of the cases.
std::string caseNames(bool kinds) {
  std::string list;
  for (const BenchCase& c : varno::bench::kBenchCases) {
    std::string name = kinds ? varno::bench::kindTag(c) : varno::bench::destName(c);
    if (kinds) name.pop_back();
    if ((list + " ").find(" " + name + " ") == std::string::npos) list += " " + name;
  }
  return list;
}

// 0: run; 1: help asked; 2: bad arguments (the message printed).
int parse(int argc, char** argv, Options& o) {
  int threads = 1;
  bool roundsGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const BenchOption* option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                          [&](const BenchOption& s) { return s.name == a; });
    if (option == std::end(kOptions)) {
      std::fprintf(stderr, "varno_bench: unknown option '%s' (--help lists the options)\n", a.c_str());
      return 2;
    }
    const int values = option->values.empty() ? 0 : 1 + int(std::count(option->values.begin(), option->values.end(), ' '));
    if (a == "--help" || a == "-h") return 1;
    if (!values) {
      (a == "--host" ? o.host : o.representative) = true;
      continue;
    }
    if (i + values >= argc) {
      std::fprintf(stderr, "varno_bench: %s needs %s\n", a.c_str(), values == 2 ? "two values" : "a value");
      return 2;
    }
    const char* v = argv[++i];
    if (a == "--threads" && !countValue(a, v, option->max, threads)) return 2;
    if (a == "--frames" && !countValue(a, v, option->max, o.frames)) return 2;
    if (a == "--rounds" && !countValue(a, v, option->max, o.rounds)) return 2;
    roundsGiven |= a == "--rounds";
    if (a == "--kind") o.kind = v;
    if (a == "--dest") o.dest = v;
    if (a == "--json") o.json = v;
    if (a == "--compare") o.compareOld = v, o.compareNew = argv[++i];
  }
  auto known = [](const std::string& name, bool kinds) {
    for (const BenchCase& c : varno::bench::kBenchCases)
      if (kinds ? kindMatches(c, name) : name == varno::bench::destName(c)) return true;
    return false;
  };
  if (!o.kind.empty() && !known(o.kind, true)) {
    std::fprintf(stderr, "varno_bench: no stream kind '%s'; the kinds (p or i after one selects its scan):%s\n",
                 o.kind.c_str(), caseNames(true).c_str());
    return 2;
  }
  if (!o.dest.empty() && !known(o.dest, false)) {
    std::fprintf(stderr, "varno_bench: no destination '%s'; the destinations:%s\n", o.dest.c_str(),
                 caseNames(false).c_str());
    return 2;
  }
  if (!o.compareOld.empty() && (o.host || !o.json.empty() || threads > 1)) {
    std::fprintf(stderr, "varno_bench: --compare times one thread through the bare entry and writes no JSON "
                 "(no --threads, --host or --json)\n");
    return 2;
  }
  if (o.host && (roundsGiven || !o.json.empty())) {
    std::fprintf(stderr, "varno_bench: --host times no rounds and writes no JSON (no --rounds or --json)\n");
    return 2;
  }
  if (o.compareOld.empty()) {
    if (!o.frames) o.frames = 60;
    if (!roundsGiven) o.rounds = std::min(kTwinRounds, o.frames);
    if (o.rounds > o.frames) {
      std::fprintf(stderr, "varno_bench: --rounds %d is more than --frames %d: each round decodes a frame at least\n",
                   o.rounds, o.frames);
      return 2;
    }
  } else {
    if (!o.frames) o.frames = 10;
    if (!roundsGiven) o.rounds = kCompareRounds;
  }
  // Every thread holds a frame, a destination and a copy of it: far more
  // threads than processors only measures the memory running out.
  const int processors = int(std::max(1u, std::thread::hardware_concurrency()));
  o.threads = std::min(threads, 4 * processors);
  if (o.threads < threads)
    std::fprintf(stderr, "varno_bench: --threads %d capped at %d (4 x %d processors)\n", threads, o.threads,
                 processors);
  return 0;
}

// "case k of n" on standard error when it is a terminal, on one line that
// each table row replaces.
struct Progress {
  int total;
  int done = 0;
  bool on = isatty(2) != 0;
  void next(const BenchCase& c) {
    if (on) std::fprintf(stderr, "\rcase %d of %d: %s\033[K", ++done, total, varno::bench::caseName(c).c_str());
  }
  void clear() {
    if (on) std::fputs("\r\033[K", stderr);
  }
};

// Runs `work(thread)` `frames` times on each of `threads` threads, all
// starting together (one thread: this one); returns the wall time in seconds.
template <class Work>
double timed(int threads, int frames, Work&& work) {
  if (threads == 1) {
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) work(0);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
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

// A row of the table: a case on some number of threads.
struct Run {
  BenchCase c;
  int threads;
};

struct PerThread {
  std::vector<uint8_t> dest, line, copy;
};

// Frames per second through the generic component: BeginBand, DrawBand on
// the work function's threads, EndBand, `threads` frames in flight; 0 when a
// frame fails.
double hostFramesPerSecond(const BenchFrame& b, int threads, int frames) {
  namespace vp = varno::platform;
  vp::reset();
  vp::HostSettings settings;
  settings.entry = &Qd_;
  settings.width = int16_t(b.width);
  settings.height = int16_t(b.height);
  settings.streamFormat = varno::streamCode(b.c.kind, b.c.scan);
  settings.destination = b.c.dest;
  settings.rowBytes = b.rowBytes;
  settings.threads = threads;
  settings.inFlight = threads;
  settings.keepPictures = false;
  vp::HostDriver host(settings);
  if (host.start() != 0) return 0;
  const std::vector<std::vector<uint8_t>> batch(size_t(threads), b.frame);
  for (const auto& r : host.decode(batch))
    if (r.beginBand != 0 || r.drawBand != 0) return 0;
  const auto start = Clock::now();
  for (int f = 0; f < frames; ++f) host.decode(batch);
  return double(frames) * threads / std::chrono::duration<double>(Clock::now() - start).count();
}

bool selected(const BenchCase& c, const Options& o) {
  if (!o.kind.empty() && !kindMatches(c, o.kind)) return false;
  if (o.representative && !varno::bench::representativeCase(c)) return false;
  return o.dest.empty() || varno::bench::destName(c) == o.dest;
}

// The cases to run, in their order: those built that the options select,
// and with `naturalScalarOnly` only the scalar routines on the natural picture.
std::vector<BenchCase> selectedCases(const Options& o, bool naturalScalarOnly = false) {
  std::vector<BenchCase> cases;
  for (const BenchCase& c : varno::bench::kBenchCases)
    if (varno::bench::benchCaseBuilt(c) && selected(c, o) &&
        !(naturalScalarOnly && (c.twin || c.content != varno::bench::Content::Natural)))
      cases.push_back(c);
  return cases;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Two decodes of one frame timed alternately on this thread: per round,
// `frames` decodes of each side, the side that goes first swapped every
// round, so that the noise of a shared machine falls on both alike.
struct Interleaved {
  std::vector<double> seconds[2];  // per side and round
  std::vector<double> ratio;       // per round: side 0's time over side 1's (side 1's speed over side 0's)
  double lowest() const { return *std::min_element(ratio.begin(), ratio.end()); }
  double highest() const { return *std::max_element(ratio.begin(), ratio.end()); }
};

template <class Decode>
Interleaved interleaved(int rounds, int frames, Decode&& decode) {
  Interleaved t;
  for (int r = 0; r < rounds; ++r) {
    double round[2];
    for (int k = 0; k < 2; ++k) {
      const int s = (r + k) % 2;
      round[s] = timed(1, frames, [&](int) { decode(s); });
      t.seconds[s].push_back(round[s]);
    }
    t.ratio.push_back(round[0] / round[1]);
  }
  return t;
}

// One build of the library, loaded on its own: RTLD_DEEPBIND keeps its calls
// to its own exported names inside it, whatever else the process holds.
struct Library {
  void* handle = nullptr;
  varno::bench::DecodeEntry decode = nullptr;
};

bool load(const std::string& path, Library& lib) {
  lib.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
  if (lib.handle) lib.decode = reinterpret_cast<varno::bench::DecodeEntry>(dlsym(lib.handle, "VarnoAnyDecode"));
  if (!lib.decode) std::fprintf(stderr, "varno_bench: %s: %s\n", path.c_str(), dlerror());
  return lib.decode != nullptr;
}

#ifdef VARNO_BENCH_CALLGRIND
bool underCallgrind() { return RUNNING_ON_VALGRIND; }
#else
bool underCallgrind() { return false; }
#endif

// --compare: per case, both libraries decode the same frame into buffers of
// their own; each round times `frames` decodes of each, the order swapped
// every round. Returns the exit status.
int compare(const Options& o) {
  Library libs[2];
  if (!load(o.compareOld, libs[0]) || !load(o.compareNew, libs[1])) return 2;
  const bool counting = underCallgrind();
  const int frames = o.frames;
  if (counting)
    std::printf("varno_bench --compare under callgrind: instructions of one decode per library and case\n");
  else
    std::printf("varno_bench --compare: %dx%d generated frames, one thread, %d round(s) of %d frame(s) per "
                "library, interleaved\n  old: %s\n  new: %s\n%-14s %-5s %-7s %-7s %10s %10s %9s %17s\n",
                kWidth, kHeight, o.rounds, frames, o.compareOld.c_str(), o.compareNew.c_str(), "stream", "dest", "routine", "frame",
                "old ns/smp", "new ns/smp", "new/old", "(lowest-highest)");
  int ran = 0, differ = 0;
  const std::vector<BenchCase> cases = selectedCases(o);
  Progress progress{int(cases.size())};
  for (const BenchCase& c : cases) {
    progress.next(c);
    const BenchFrame b = varno::bench::makeBenchFrame(c);
    std::vector<uint8_t> dest[2], line[2];
    varno::bench::DecodeEnd end[2];
    for (int s = 0; s < 2; ++s) {
      dest[s].assign(size_t(b.rowBytes) * size_t(b.height), 0);
      line[s].assign(b.lineBytes, 0);
      end[s] = varno::bench::decodeBenchFrameAt(b, dest[s].data(), line[s].data(), libs[s].decode);
    }
    const bool same = end[0] == end[1] && dest[0] == dest[1];
    differ += !same;
    ++ran;
    const std::string name = varno::bench::caseName(c);
    if (counting) {
#ifdef VARNO_BENCH_CALLGRIND
      for (int s = 0; s < 2; ++s) {
        const std::string label = name + (s ? " NEW " : " OLD ") + std::to_string(b.samples);
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        varno::bench::decodeBenchFrameAt(b, dest[s].data(), line[s].data(), libs[s].decode);
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
      }
#endif
      progress.clear();
      std::printf("%s%s\n", name.c_str(), same ? "" : "  (the two decodes differ)");
      continue;
    }
    const Interleaved t = interleaved(o.rounds, frames, [&](int s) {
      varno::bench::decodeBenchFrameAt(b, dest[s].data(), line[s].data(), libs[s].decode);
    });
    const double perSample = 1e9 / (double(frames) * double(b.samples));
    char range[32];
    std::snprintf(range, sizeof range, "(%.2fx-%.2fx)", t.lowest(), t.highest());
    progress.clear();
    std::printf("%-14s %-5s %-7s %-7s %10.3f %10.3f %8.2fx %17s%s\n", varno::bench::kindTag(c).c_str(),
                varno::bench::destName(c).c_str(), varno::bench::routineTag(c).c_str(),
                varno::bench::contentName(c.content), median(t.seconds[0]) * perSample,
                median(t.seconds[1]) * perSample, median(t.ratio), range, same ? "" : "  OUTPUT DIFFERS");
    std::fflush(stdout);
  }
  if (!ran) {
    std::fprintf(stderr, "varno_bench: no case matches --kind %s --dest %s\n", o.kind.c_str(), o.dest.c_str());
    return 1;
  }
  if (differ)
    std::fprintf(stderr, "varno_bench: in %d case(s) the two libraries' decodes differ (bytes, result or read "
                 "position)\n", differ);
  return differ ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const int p = parse(argc, argv, o)) {
    if (p == 2) return 2;
    std::fputs(kUsage, stdout);
    std::fputs(kLegend, stdout);
    return 0;
  }
  if (!o.compareOld.empty()) return compare(o);
  if (o.host) {
    std::printf("varno_bench --host: %dx%d generated frames through the generic component, %d thread(s)\n"
                "%-14s %-5s %10s %10s %8s\n", kWidth, kHeight, o.threads, "stream", "dest", "entry f/s", "host f/s", "host/entry");
    const std::vector<BenchCase> cases = selectedCases(o, true);
    Progress progress{int(cases.size())};
    for (const BenchCase& c : cases) {
      const std::string kind = varno::bench::kindTag(c), dest = varno::bench::destName(c);
      progress.next(c);
      const BenchFrame b = varno::bench::makeBenchFrame(c);
      std::vector<PerThread> per(size_t(o.threads));
      for (PerThread& p : per) {
        p.dest.assign(size_t(b.rowBytes) * size_t(b.height), 0);
        p.line.assign(b.lineBytes, 0);
      }
      if (const int32_t r = varno::bench::decodeBenchFrame(b, per[0].dest.data(), per[0].line.data())) {
        progress.clear();
        std::printf("%-14s %-5s decode failed with %d\n", kind.c_str(), dest.c_str(), int(r));
        continue;
      }
      const double entry = double(o.frames) * o.threads / timed(o.threads, o.frames, [&](int t) {
        varno::bench::decodeBenchFrame(b, per[size_t(t)].dest.data(), per[size_t(t)].line.data());
      });
      const double host = hostFramesPerSecond(b, o.threads, o.frames);
      progress.clear();
      if (host == 0)
        std::printf("%-14s %-5s %10.1f %10s\n", kind.c_str(), dest.c_str(), entry, "refused");
      else
        std::printf("%-14s %-5s %10.1f %10.1f %7.2fx\n", kind.c_str(), dest.c_str(), entry, host, host / entry);
    }
    return 0;
  }
  // The rows: each selected case on --threads threads; or the main job's set
  // on one thread, then '2vuy' on several.
  std::vector<Run> runs;
  if (o.representative) {
    for (const BenchCase& c : selectedCases(o)) runs.push_back({c, 1});
    const BenchCase scaling{varno::Kind::YCbCr8bv422, varno::Scan::Progressive, kVarnoPixel2vuy, true};
    if (varno::bench::benchCaseBuilt(scaling) && selected(scaling, o))
      runs.push_back({scaling, o.threads > 1 ? o.threads : 8});
  } else {
    for (const BenchCase& c : selectedCases(o)) runs.push_back({c, o.threads});
  }
  if (runs.empty()) {
    std::fprintf(stderr, "varno_bench: no case matches --kind %s --dest %s\n", o.kind.c_str(), o.dest.c_str());
    return 1;
  }
  // The file is opened before anything runs, so that a path it cannot
  // write is refused at once, not after every case.
  std::FILE* jsonFile = nullptr;
  if (!o.json.empty() && !(jsonFile = std::fopen(o.json.c_str(), "w"))) {
    std::fprintf(stderr, "varno_bench: cannot write %s: %s\n", o.json.c_str(), std::strerror(errno));
    return 2;
  }
  const bool threaded = std::any_of(runs.begin(), runs.end(), [](const Run& r) { return r.threads > 1; });
  const int roundFrames = (o.frames + o.rounds - 1) / o.rounds;
  std::printf("varno_bench: %dx%d generated frames, %d frame(s) per thread and case; a scalar routine and its "
              "twin alternately in %d round(s) of %d (--help explains the columns)\n",
              kWidth, kHeight, o.frames, o.rounds, roundFrames);
  std::printf("%-14s %-5s %-7s %-7s %3s %6s %8s %9s %8s %7s %7s %9s %-11s", "stream", "dest", "routine", "frame",
              "thr", "coded", "bits/smp", "frames/s", "MB/s", "ns/smp", "x copy", "vs scalar", " range");
  if (threaded) std::printf(" %9s %7s", "1-thr f/s", "scaling");
  std::printf("\n");
  std::string json;  // the rows as JSON objects, comma-separated
  auto jsonRow = [&](const Run& r, const std::string& fields) {
    char head[320];
    std::snprintf(head, sizeof head, "%s\n    {\"stream\": \"%s\", \"dest\": \"%s\", \"routine\": \"%s\", "
                  "\"groups\": %s, \"frame\": \"%s\", \"threads\": %d, ", json.empty() ? "" : ",",
                  varno::bench::kindTag(r.c).c_str(), varno::bench::destName(r.c).c_str(),
                  varno::bench::routineTag(r.c).c_str(),
                  r.c.twin ? (varno::bench::twinStoresGroups(r.c) ? "true" : "false") : "null",
                  varno::bench::contentName(r.c.content), r.threads);
    json += head + fields + "}";
  };
  auto number = [](double v) { return v ? std::to_string(v) : std::string("null"); };
  int failed = 0;
  Progress progress{int(runs.size())};
  for (size_t i = 0; i < runs.size(); ++i) {
    // A scalar routine followed by its twin: the two are timed together.
    const bool pair = !runs[i].c.twin && i + 1 < runs.size() && runs[i + 1].c.twin &&
                      runs[i + 1].threads == runs[i].threads && runs[i + 1].c.kind == runs[i].c.kind &&
                      runs[i + 1].c.scan == runs[i].c.scan && runs[i + 1].c.dest == runs[i].c.dest &&
                      runs[i + 1].c.content == runs[i].c.content;
    const Run& first = runs[i];
    const int threads = first.threads;
    progress.next(first.c);
    const BenchFrame b = varno::bench::makeBenchFrame(first.c);
    std::vector<PerThread> per(static_cast<size_t>(threads));
    for (PerThread& p : per) {
      p.dest.assign(size_t(b.rowBytes) * b.height, 0);
      p.copy.assign(p.dest.size(), 0);
      p.line.assign(b.lineBytes, 0);
    }
    auto decodeOn = [&](int t, bool twin) {
      return varno::bench::decodeBenchFrameAt(b, per[size_t(t)].dest.data(), per[size_t(t)].line.data(),
                                              &VarnoAnyDecode, twin)
          .result;
    };
    // Per routine (the case's, and its twin's when paired), one thread's
    // seconds per frame.
    double one[2] = {0, 0};
    Interleaved rounds;
    const int routines = pair ? 2 : 1;
    // One checked decode per thread and routine, which also warms the buffers.
    int32_t result[2] = {0, 0};
    for (int k = 0; k < routines; ++k)
      for (int t = 0; t < threads && !result[k]; ++t) result[k] = decodeOn(t, first.c.twin || k);
    const bool together = pair && !result[0] && !result[1];
    if (together) {
      rounds = interleaved(o.rounds, roundFrames, [&](int k) { decodeOn(0, k); });
      for (int k = 0; k < 2; ++k) one[k] = median(rounds.seconds[k]) / roundFrames;
    } else {
      for (int k = 0; k < routines; ++k)
        if (!result[k]) one[k] = timed(1, o.frames, [&](int) { decodeOn(0, first.c.twin || k); }) / o.frames;
    }
    for (int k = 0; k < routines; ++k) {
      const Run& r = runs[i + size_t(k)];
      const BenchCase& c = r.c;
      const std::string kind = varno::bench::kindTag(c), dest = varno::bench::destName(c);
      if (result[k]) {
        progress.clear();
        std::printf("%-14s %-5s %-7s %-7s decode failed with %d\n", kind.c_str(), dest.c_str(),
                    varno::bench::routineTag(c).c_str(), varno::bench::contentName(c.content), result[k]);
        jsonRow(r, "\"result\": " + std::to_string(result[k]));
        ++failed;
        continue;
      }
      const double all = threads > 1 ? timed(threads, o.frames, [&](int t) { decodeOn(t, c.twin); }) / o.frames
                                     : one[k];
      const double copy = timed(1, o.frames, [&](int) {
        std::memcpy(per[0].copy.data(), per[0].dest.data(), b.outBytes);
      }) / o.frames;
      const double fps = threads / all, fpsOne = 1 / one[k];
      const double nsPerSample = one[k] * 1e9 / double(b.samples), bitsPerSample = 8.0 * b.compressedBytes / b.samples;
      const bool ratio = together && k == 1;
      const double vsScalar = ratio ? median(rounds.ratio) : 0, lowest = ratio ? rounds.lowest() : 0,
                   highest = ratio ? rounds.highest() : 0;
      progress.clear();
      char vsText[16] = "", rangeText[32] = "";
      if (ratio) {
        std::snprintf(vsText, sizeof vsText, "%.2fx", vsScalar);
        std::snprintf(rangeText, sizeof rangeText, " %.2f-%.2f", lowest, highest);
      }
      const std::string routine =
          varno::bench::routineTag(c) + (c.twin && !varno::bench::twinStoresGroups(c) ? "*" : "");
      std::printf("%-14s %-5s %-7s %-7s %3d %5.1f%% %8.2f %9.1f %8.1f %7.3f %6.1fx %9s %-11s", kind.c_str(),
                  dest.c_str(), routine.c_str(), varno::bench::contentName(c.content), threads, 100 * b.codedRows,
                  bitsPerSample, fps, b.outBytes * fps / 1e6, nsPerSample, one[k] / copy, vsText, rangeText);
      if (threads > 1) std::printf(" %9.1f %6.2fx", fpsOne, fps / fpsOne);
      std::printf("\n");
      std::fflush(stdout);
      char fields[640];
      std::snprintf(fields, sizeof fields,
                    "\"result\": 0, \"coded\": %.4f, \"bits_per_sample\": %.3f, \"frames_per_second\": %.2f, "
                    "\"mb_per_second\": %.2f, \"ns_per_sample\": %.4f, \"x_copy\": %.2f, \"vs_scalar\": %s, "
                    "\"vs_scalar_lowest\": %s, \"vs_scalar_highest\": %s, "
                    "\"one_thread_frames_per_second\": %s, \"scaling\": %s",
                    b.codedRows, bitsPerSample, fps, b.outBytes * fps / 1e6, nsPerSample, one[k] / copy,
                    number(vsScalar).c_str(), number(lowest).c_str(), number(highest).c_str(),
                    number(threads > 1 ? fpsOne : 0).c_str(), number(threads > 1 ? fps / fpsOne : 0).c_str());
      jsonRow(r, fields);
    }
    i += size_t(routines - 1);
    progress.done += routines - 1;
  }
  if (jsonFile) {
    const bool written = std::fprintf(jsonFile, "{\n  \"width\": %d,\n  \"height\": %d,\n  \"frames_per_thread\": %d,\n"
                                      "  \"rounds\": %d,\n  \"rows\": [%s\n  ]\n}\n", kWidth, kHeight, o.frames,
                                      o.rounds, json.c_str()) > 0;
    if (std::fclose(jsonFile) != 0 || !written) {
      std::fprintf(stderr, "varno_bench: cannot write %s\n", o.json.c_str());
      return 1;
    }
  }
  return failed ? 1 : 0;
}
