// The expectation of one (stream kind, destination): a template over both,
// instantiated for the pairs of the dispatch table by expected_rows_*.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "colour/convert_float.h"
#include "colour/convert_rgb.h"
#include "colour/convert_ycbcr.h"
#include "colour/stores.h"
#include "support/expected_rows.h"
#include "decode/stream_rules.h"

namespace varno::test::expected_detail {

// The samples of unit u of a row, by member of the unit record (RGB: R, G,
// B, A; 4:4:4: Y', Cb, Cr, A; 4:2:2: Y'0, Cb, Y'1, Cr, A0, A1).
template <Kind K>
std::array<uint32_t, 6> unitAt(const FrameSamples& f, int row, int u) {
  constexpr StreamRules r = streamRules(K);
  std::array<uint32_t, 6> v{};
  for (int s = 0; s < r.samples; ++s) v[r.s[s].field] = f.at(row, u, s);
  return v;
}

// One pixel of the picture before conversion. From a 4:2:2 row an odd pixel
// also carries the chroma of the pair its own is averaged with.
struct SourcePixel {
  uint32_t c[3];  // R, G, B or Y', Cb, Cr
  uint32_t a;
  bool odd;
  uint32_t next[2];  // Cb, Cr of the partner pair (odd pixels of 4:2:2 rows)
};

// The w pixels of a row. A 4:2:2 pair k gives pixel 2k its Y'0, A0 and
// chroma, and pixel 2k + 1 its Y'1, A1 and the chroma of pair k with that of
// pair k + 1, or with its own when k is the row's last pair; the last pair of
// an odd width gives only its even pixel.
template <Kind K>
std::vector<SourcePixel> pixelsOf(const FrameSamples& f, int row) {
  std::vector<SourcePixel> px;
  if constexpr (kindInfo(K).model != Model::YCbCr422) {
    for (int x = 0; x < f.width; ++x) {
      const auto v = unitAt<K>(f, row, x);
      px.push_back({{v[0], v[1], v[2]}, v[3], false, {}});
    }
  } else {
    const int pairs = f.units();
    for (int k = 0; k < pairs; ++k) {
      const auto v = unitAt<K>(f, row, k);
      const auto n = unitAt<K>(f, row, k + 1 < pairs ? k + 1 : k);
      px.push_back({{v[0], v[1], v[3]}, v[4], false, {}});
      if (2 * k + 1 < f.width) px.push_back({{v[2], v[1], v[3]}, v[5], true, {n[1], n[3]}});
    }
  }
  return px;
}

// The rounded mean of two chroma samples, at the stream's precision.
constexpr uint32_t mean(uint32_t a, uint32_t b) { return (a + b + 1) >> 1; }

// The chroma of one pair of a 4:2:2 destination from three pixels of a
// 4:4:4 row, centred on the even one.
constexpr uint32_t filter(uint32_t before, uint32_t even, uint32_t odd) { return (before + 2 * even + odd + 2) >> 2; }

template <Kind K, uint32_t Code>
constexpr bool kHasSlot = destOf(Code).alphaSlot;

// A '_' routine's alpha: opaque for a nonzero low byte of opaqueAlpha.
template <Kind K, uint32_t Code>
uint32_t fill(uint32_t opaqueAlpha) {
  constexpr int P = workingPrecision(Code, K).a;
  constexpr bool video = Code == kVarnoPixelv408 || Code == kVarnoPixelVUYA || Code == kVarnoPixelV416;
  const bool opaque = (opaqueAlpha & 0xFF) != 0;
  if constexpr (video) return (opaque ? 235u : 16u) << (P - 8);
  else return opaque ? (1u << P) - 1 : 0u;
}

// What the alpha slot of a pixel gets: the stream's alpha converted for the
// slot, or the fill.
template <Kind K, uint32_t Code>
uint32_t alphaOf(uint32_t a, uint32_t opaqueAlpha) {
  if constexpr (!kindInfo(K).alpha) {
    return fill<K, Code>(opaqueAlpha);
  } else if constexpr (isRgbKind(K)) {
    if constexpr (destOf(Code).rgb) return convertRgbSample<K, Code, RgbChannel::Alpha>(a);
    else return convertRgbAlpha<K, Code>(a);
  } else {
    if constexpr (destOf(Code).rgb) return convertStreamAlpha<K, Code>(a);
    else return convertYCbCrAlpha<K, Code>(a);
  }
}

// A 4:2:2 odd pixel's chroma in a 4:4:4 Y'CbCr slot: the rounded mean, or
// the exact sum where the slot keeps one bit more than the stream.
template <Kind K, uint32_t Code>
uint32_t oddChroma(uint32_t own, uint32_t next) {
  if constexpr (workingPrecision(Code, K).c1 == kindInfo(K).bits + 1) return own + next;
  else return convertYCbCrChroma<K, Code>(mean(own, next));
}

// Destinations of whole pixels: RGB, 4:4:4 Y'CbCr and 'r4fl'.
template <Kind K, uint32_t Code>
void pixelRow(const FrameSamples& f, int row, uint32_t vs, uint32_t opaqueAlpha, uint8_t* out) {
  constexpr bool rgbKind = isRgbKind(K);
  constexpr DestInfo d = destOf(Code);
  StoreFor<Code, K> store(out);
  for (const SourcePixel& p : pixelsOf<K>(f, row)) {
    // Chroma of a Y'CbCr pixel at the stream's precision, the odd pixels of
    // 4:2:2 rows averaged (4:4:4 Y'CbCr slots take theirs below).
    const uint32_t cb = p.odd ? mean(p.c[1], p.next[0]) : p.c[1];
    const uint32_t cr = p.odd ? mean(p.c[2], p.next[1]) : p.c[2];
    uint32_t v[3];
    if constexpr (Code == kVarnoPixelr4fl) {
      constexpr FloatDivisors D = selectFloatDivisors(K);
      float a;
      if constexpr (kindInfo(K).alpha) a = floatSlot(alphaOf<K, Code>(p.a, opaqueAlpha), D.alpha);
      else a = (opaqueAlpha & 0xFF) ? 1.0f : 0.0f;
      if constexpr (rgbKind) {
        const YCbCrTriple t = convertRgbToYCbCr<K, Code>(p.c[0], p.c[1], p.c[2], selectLumaWeights<K, Code>(vs));
        v[0] = t.y, v[1] = t.cb, v[2] = t.cr;
      } else {
        v[0] = convertYCbCrLuma<K, Code>(p.c[0]);
        v[1] = convertYCbCrChroma<K, Code>(cb);
        v[2] = convertYCbCrChroma<K, Code>(cr);
      }
      store.put(floatSlot(v[0], D.ycbcr), floatSlot(v[1], D.ycbcr), floatSlot(v[2], D.ycbcr), a);
      continue;
    } else if constexpr (d.rgb && rgbKind) {
      const RgbTriple t = convertRgbPixel<K, Code>(p.c[0], p.c[1], p.c[2]);
      v[0] = t.r, v[1] = t.g, v[2] = t.b;
    } else if constexpr (d.rgb) {
      const RgbTriple t = convertYCbCrToRgb<K, Code>(p.c[0], cb, cr, selectLumaWeights<K, Code>(vs));
      v[0] = t.r, v[1] = t.g, v[2] = t.b;
    } else if constexpr (rgbKind) {
      const YCbCrTriple t = convertRgbToYCbCr<K, Code>(p.c[0], p.c[1], p.c[2], selectLumaWeights<K, Code>(vs));
      v[0] = t.y, v[1] = t.cb, v[2] = t.cr;
    } else {
      v[0] = convertYCbCrLuma<K, Code>(p.c[0]);
      v[1] = p.odd ? oddChroma<K, Code>(p.c[1], p.next[0]) : convertYCbCrChroma<K, Code>(p.c[1]);
      v[2] = p.odd ? oddChroma<K, Code>(p.c[2], p.next[1]) : convertYCbCrChroma<K, Code>(p.c[2]);
    }
    if constexpr (Code != kVarnoPixelr4fl) {
      if constexpr (kHasSlot<K, Code>) store.put(v[0], v[1], v[2], alphaOf<K, Code>(p.a, opaqueAlpha));
      else store.put(v[0], v[1], v[2]);
    }
  }
  store.finish();
}

// 4:2:2 destinations: a 4:2:2 stream's pairs as they are (its own pad luma at
// an odd width); a pixel stream's pairs with filtered chroma, the first
// pixel its own left neighbour and an odd width ending as if its last pixel
// came twice.
template <Kind K, uint32_t Code>
void pairRow(const FrameSamples& f, int row, uint32_t vs, uint32_t, uint8_t* out) {
  StoreFor<Code, K> store(out);
  if constexpr (kindInfo(K).model == Model::YCbCr422) {
    for (int k = 0; k < f.units(); ++k) {
      const auto v = unitAt<K>(f, row, k);
      store.put(convertYCbCrLuma<K, Code>(v[0]), convertYCbCrChroma<K, Code>(v[1]), convertYCbCrLuma<K, Code>(v[2]),
                convertYCbCrChroma<K, Code>(v[3]));
    }
  } else {
    // Luma at the slot's precision; chroma where the filter runs: the
    // converted values of an RGB stream, a Y'CbCr stream's own samples.
    std::vector<std::array<uint32_t, 3>> px;
    for (const SourcePixel& p : pixelsOf<K>(f, row)) {
      if constexpr (isRgbKind(K)) {
        const YCbCrTriple t = convertRgbToYCbCr<K, Code>(p.c[0], p.c[1], p.c[2], selectLumaWeights<K, Code>(vs));
        px.push_back({t.y, t.cb, t.cr});
      } else {
        px.push_back({convertYCbCrLuma<K, Code>(p.c[0]), p.c[1], p.c[2]});
      }
    }
    if (px.size() % 2) px.push_back(px.back());
    auto chroma = [](uint32_t c) {
      if constexpr (isRgbKind(K)) return c;
      else return convertYCbCrChroma<K, Code>(c);
    };
    for (size_t k = 0; k < px.size(); k += 2) {
      const auto& before = px[k ? k - 1 : 0];
      store.put(px[k][0], chroma(filter(before[1], px[k][1], px[k + 1][1])), px[k + 1][0],
                chroma(filter(before[2], px[k][2], px[k + 1][2])));
    }
  }
  store.finish();
}

template <Kind K, int D>
constexpr RowFn rowFnOrNull() {
  if constexpr (cellOf(K, D) == '-') {
    return nullptr;
  } else {
    constexpr uint32_t code = kDests[D].code;
    if constexpr (kDests[D].rowSize == RowSize::Pixels) return &pixelRow<K, code>;
    else return &pairRow<K, code>;
  }
}

// The row function of kind k (First <= k <= Last) into destination index
// dest; each translation unit instantiates one range of kinds.
template <Kind First, Kind Last>
RowFn rowFnIn(Kind k, int dest) {
  constexpr int first = int(First), count = int(Last) - first + 1;
  static constexpr auto kFns = []<int... I>(std::integer_sequence<int, I...>) {
    return std::array<RowFn, sizeof...(I)>{rowFnOrNull<Kind(first + I / kDestCount), I % kDestCount>()...};
  }(std::make_integer_sequence<int, count * kDestCount>{});
  return kFns[size_t(int(k) - first) * kDestCount + size_t(dest)];
}

}  // namespace varno::test::expected_detail
