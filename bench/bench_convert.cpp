// Cost per pixel of each conversion kernel, over a row of varied samples.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "colour/convert_float.h"
#include "colour/convert_rgb.h"
#include "colour/convert_ycbcr.h"
#include "colour/stores.h"

namespace varno {
namespace {

// Pixels per row; every benchmark converts this many per iteration and passes it to timeRows as
// the item count, so rates come out per pixel.
constexpr int kRow = 1920;

// Deterministic samples spread over the whole range, out-of-gamut included.
std::vector<uint32_t> Samples(uint32_t max, uint32_t seed) {
  // Three values per pixel, interleaved, so pixel i reads in[3*i] to in[3*i+2]; the one-sample
  // benchmarks read only the first kRow values.
  std::vector<uint32_t> out(3 * kRow);
  uint32_t x = seed;
  for (uint32_t& v : out) {
    // A linear congruential step; unsigned arithmetic wraps modulo 2^32, so one seed always gives
    // the same row (seed 1 gives 1015568748 first).
    x = x * 1664525u + 1013904223u;
    // The low bits of such a step repeat with short periods, so they are shifted out; the
    // remaining 24 bits modulo max + 1 land in 0..max, e.g. 0..1023 for a 10-bit source.
    v = (x >> 8) % (max + 1);
  }
  return out;
}

// The video standard each benchmark converts under: BT.601, BT.709, SMPTE 240M.
void Standards(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(1)->Arg(2); }

// Times `row(out)` converting one row of `items` pixels into `out`.
template <class T, class Row>
void timeRows(benchmark::State& state, std::vector<T>& out, int items, Row row) {
  for (auto _ : state) {
    row(out);
    // These two keep the compiler from treating the stores into out as dead and dropping the
    // conversion.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Items per iteration times iterations gives the items-per-second rate; BM_OddChroma passes kRow
  // - 1 because it makes one fewer call.
  state.SetItemsProcessed(state.iterations() * items);
}

template <Kind K, uint32_t Dest>
void BM_RgbDepth(benchmark::State& state) {
  // The largest code of the source depth: sourceBits of 8 gives 255, of 10 gives 1023.
  const auto in = Samples((1u << sourceBits(K)) - 1, 1);
  std::vector<RgbTriple> out(kRow);
  timeRows(state, out, kRow, [&](std::vector<RgbTriple>& o) {
    for (int i = 0; i < kRow; ++i) o[i] = convertRgbPixel<K, Dest>(in[3 * i], in[3 * i + 1], in[3 * i + 2]);
  });
}
BENCHMARK(BM_RgbDepth<Kind::RGB8bf, kVarnoPixelVRGB>);
BENCHMARK(BM_RgbDepth<Kind::RGB10bf, kVarnoPixelVRGB>);
BENCHMARK(BM_RgbDepth<Kind::RGB8bf, kVarnoPixelS10k>);
BENCHMARK(BM_RgbDepth<Kind::RGB10bf, kVarnoPixelL565>);

template <Kind K, uint32_t Dest>
void BM_RgbToYCbCr(benchmark::State& state) {
  const auto in = Samples((1u << sourceBits(K)) - 1, 2);
  std::vector<YCbCrTriple> out(kRow);
  timeRows(state, out, kRow, [&](std::vector<YCbCrTriple>& o) {
    // Selected inside the timed lambda, so the weight lookup is paid once per 1920-pixel row;
    // range(0) is the argument the benchmark was registered with.
    const LumaWeights w = selectLumaWeights<K, Dest>(uint32_t(state.range(0)));
    for (int i = 0; i < kRow; ++i) o[i] = convertRgbToYCbCr<K, Dest>(in[3 * i], in[3 * i + 1], in[3 * i + 2], w);
  });
}
// Apply registers three instances, one per argument of Standards.
BENCHMARK(BM_RgbToYCbCr<Kind::RGB8bf, kVarnoPixelv408>)->Apply(Standards);
BENCHMARK(BM_RgbToYCbCr<Kind::RGB10bf, kVarnoPixelV416>)->Apply(Standards);

// A 4:4:4 row into 4:2:2 pairs: two conversions and the chroma filter per pair.
template <Kind K, uint32_t Dest>
void BM_RgbToYCbCr422Row(benchmark::State& state) {
  const auto in = Samples((1u << sourceBits(K)) - 1, 3);
  // Sized by the destination's stored row bytes, since PixelPairs writes packed bytes rather than
  // triples.
  std::vector<uint8_t> out(size_t(storedRowBytes(destOf(Dest), kRow)));
  timeRows(state, out, kRow, [&](std::vector<uint8_t>& o) {
    const LumaWeights w = selectLumaWeights<K, Dest>(uint32_t(state.range(0)));
    // Rebuilt every iteration so that each row starts writing at o.data(); finish follows the last
    // put of the row.
    PixelPairs<StoreFor<Dest, K>> pairs(o.data());
    for (int i = 0; i < kRow; ++i) {
      const YCbCrTriple v = convertRgbToYCbCr<K, Dest>(in[3 * i], in[3 * i + 1], in[3 * i + 2], w);
      pairs.put(v.y, v.cb, v.cr);
    }
    pairs.finish();
  });
}
// Arg(0) times only the first of the standards.
BENCHMARK(BM_RgbToYCbCr422Row<Kind::RGB8bf, kVarnoPixel2vuy>)->Arg(0);

template <Kind K, uint32_t Dest>
void BM_YCbCrToRgb(benchmark::State& state) {
  const auto in = Samples((1u << sourceBits(K)) - 1, 4);
  std::vector<RgbTriple> out(kRow);
  timeRows(state, out, kRow, [&](std::vector<RgbTriple>& o) {
    const LumaWeights w = selectLumaWeights<K, Dest>(uint32_t(state.range(0)));
    for (int i = 0; i < kRow; ++i) o[i] = convertYCbCrToRgb<K, Dest>(in[3 * i], in[3 * i + 1], in[3 * i + 2], w);
  });
}
BENCHMARK(BM_YCbCrToRgb<Kind::YCbCr8bv444, kVarnoPixel32>)->Apply(Standards);
BENCHMARK(BM_YCbCrToRgb<Kind::YCbCr8bv444, kVarnoPixelVRGB>)->Arg(0);
BENCHMARK(BM_YCbCrToRgb<Kind::YCbCr8bu444, kVarnoPixelF10k>)->Arg(0);
BENCHMARK(BM_YCbCrToRgb<Kind::YCbCr10bv444, kVarnoPixelS10k>)->Arg(0);
BENCHMARK(BM_YCbCrToRgb<Kind::YCbCr10bv444, kVarnoPixelb64a>)->Apply(Standards);

template <Kind K, uint32_t Dest>
void BM_StreamAlpha(benchmark::State& state) {
  const auto in = Samples((1u << sourceBits(K)) - 1, 5);
  std::vector<uint32_t> out(kRow);
  timeRows(state, out, kRow, [&](std::vector<uint32_t>& o) {
    // One sample per pixel, so only in[0] to in[kRow - 1] are read.
    for (int i = 0; i < kRow; ++i) o[i] = convertStreamAlpha<K, Dest>(in[i]);
  });
}
BENCHMARK(BM_StreamAlpha<Kind::YCbCrA8bv4444, kVarnoPixelBGRA>);
BENCHMARK(BM_StreamAlpha<Kind::YCbCrA10bv4444, kVarnoPixelb64a>);

// Luma, both chroma and alpha of a 4:4:4 pixel into a Y'CbCr format.
template <Kind K, uint32_t Dest>
void BM_YCbCrRange(benchmark::State& state) {
  const auto in = Samples((1u << sourceBits(K)) - 1, 6);
  // Four outputs per pixel: luma, Cb, Cr, then alpha.
  std::vector<uint32_t> out(4 * kRow);
  timeRows(state, out, kRow, [&](std::vector<uint32_t>& o) {
    for (int i = 0; i < kRow; ++i) {
      o[4 * i] = convertYCbCrLuma<K, Dest>(in[3 * i]);
      o[4 * i + 1] = convertYCbCrChroma<K, Dest>(in[3 * i + 1]);
      o[4 * i + 2] = convertYCbCrChroma<K, Dest>(in[3 * i + 2]);
      // Alpha is taken from the same sample as luma.
      o[4 * i + 3] = convertYCbCrAlpha<K, Dest>(in[3 * i]);
    }
  });
}
BENCHMARK(BM_YCbCrRange<Kind::YCbCrA8bu4444, kVarnoPixelv408>);
BENCHMARK(BM_YCbCrRange<Kind::YCbCrA8bv4444, kVarnoPixelr408>);
BENCHMARK(BM_YCbCrRange<Kind::YCbCrA10bv4444, kVarnoPixelr408>);
BENCHMARK(BM_YCbCrRange<Kind::YCbCrA10bv4444, kVarnoPixelV416>);

// 4:2:2 pairs into 4:4:4 pixels: the odd pixel's chroma from the next pair.
template <Kind K, uint32_t Dest>
void BM_OddChroma(benchmark::State& state) {
  const auto in = Samples((1u << sourceBits(K)) - 1, 7);
  std::vector<uint32_t> out(kRow);
  timeRows(state, out, kRow - 1, [&](std::vector<uint32_t>& o) {
    // Each sample is paired with the next, so k stops at kRow - 2: 1919 calls, and o[kRow - 1] is
    // never written.
    for (int k = 0; k + 1 < kRow; ++k) o[k] = convertOddChroma<K, Dest>(in[k], in[k + 1]);
  });
}
BENCHMARK(BM_OddChroma<Kind::YCbCr8bv422, kVarnoPixelv410>);
BENCHMARK(BM_OddChroma<Kind::YCbCr10bv422, kVarnoPixelv408>);

// The 4:4:4 filter of a 10-bit stream into an 8-bit 4:2:2 format.
void BM_FilterPairChroma10To8(benchmark::State& state) {
  constexpr Kind K = Kind::YCbCr10bv444;
  const auto in = Samples(1023, 8);
  std::vector<uint8_t> out(size_t(storedRowBytes(destOf(kVarnoPixel2vuy), kRow)));
  timeRows(state, out, kRow, [&](std::vector<uint8_t>& o) {
    // The second template argument is the kernel that filters each pair's chroma.
    PixelPairs<StoreFor<kVarnoPixel2vuy, K>, convertPairChroma<K, kVarnoPixel2vuy>> pairs(o.data());
    for (int i = 0; i < kRow; ++i)
      pairs.put(convertYCbCrLuma<K, kVarnoPixel2vuy>(in[3 * i]), in[3 * i + 1], in[3 * i + 2]);
    pairs.finish();
  });
}
BENCHMARK(BM_FilterPairChroma10To8);

// 'r4fl' from an RGB stream: the Y'CbCr values and four divisions per pixel.
void BM_R4flFromRgb10(benchmark::State& state) {
  constexpr Kind K = Kind::RGBA10bf;
  // Computed at compile time, outside the timed loop, so only the divisions are timed.
  constexpr FloatDivisors d = selectFloatDivisors(K);
  const auto in = Samples(1023, 9);
  std::vector<float> out(4 * kRow);
  timeRows(state, out, kRow, [&](std::vector<float>& o) {
    const LumaWeights w = selectLumaWeights<K, kVarnoPixelr4fl>(uint32_t(state.range(0)));
    for (int i = 0; i < kRow; ++i) {
      const YCbCrTriple v = convertRgbToYCbCr<K, kVarnoPixelr4fl>(in[3 * i], in[3 * i + 1], in[3 * i + 2], w);
      // Each pixel's four floats go in the order alpha, Y', Cb, Cr; alpha reads the same sample as
      // the first RGB component.
      o[4 * i] = floatSlot(convertRgbAlpha<K, kVarnoPixelr4fl>(in[3 * i]), d.alpha);
      o[4 * i + 1] = floatSlot(v.y, d.ycbcr);
      o[4 * i + 2] = floatSlot(v.cb, d.ycbcr);
      o[4 * i + 3] = floatSlot(v.cr, d.ycbcr);
    }
  });
}
BENCHMARK(BM_R4flFromRgb10)->Arg(0);

// 'r4fl' from a Y'CbCr stream: integer rules and four divisions per pixel.
void BM_R4flFromYCbCr8(benchmark::State& state) {
  constexpr Kind K = Kind::YCbCrA8bv4444;
  constexpr FloatDivisors d = selectFloatDivisors(K);
  const auto in = Samples(255, 10);
  std::vector<float> out(4 * kRow);
  timeRows(state, out, kRow, [&](std::vector<float>& o) {
    for (int i = 0; i < kRow; ++i) {
      // Alpha here reads the same sample as Cb.
      o[4 * i] = floatSlot(convertYCbCrAlpha<K, kVarnoPixelr4fl>(in[3 * i + 1]), d.alpha);
      o[4 * i + 1] = floatSlot(convertYCbCrLuma<K, kVarnoPixelr4fl>(in[3 * i]), d.ycbcr);
      o[4 * i + 2] = floatSlot(convertYCbCrChroma<K, kVarnoPixelr4fl>(in[3 * i + 1]), d.ycbcr);
      o[4 * i + 3] = floatSlot(convertYCbCrChroma<K, kVarnoPixelr4fl>(in[3 * i + 2]), d.ycbcr);
    }
  });
}
BENCHMARK(BM_R4flFromYCbCr8);

}  // namespace
}  // namespace varno
