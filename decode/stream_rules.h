// How each stream kind lays out, codes and predicts its samples: the constant
// rules every decode routine of a kind reads the bitstream by.
#pragma once

#include <array>
#include <cstdint>

#include "decode/code_tables.h"
#include "decode/formats.h"

namespace varno {

// Decoded samples handed to a destination writer, one unit at a time. Values
// are the n-bit samples exactly as decoded ('w' chroma as its two's-complement
// byte); the alpha members are set only for a kind with alpha whose writer
// keeps alpha.
struct PixelRGB {
  int32_t r, g, b, a;
};
struct Pixel444 {
  int32_t y, cb, cr, a;
};
struct Pair422 {
  int32_t y0, cb, y1, cr, a0, a1;
};

// One sample position of a unit, in stream order.
struct SampleRule {
  uint8_t field;     // member of the unit record, in declaration order
  bool primary;      // carried by the primary code (else the secondary)
  bool alpha;
  bool chroma;       // progressive rows >= 1 use ChromaPredictor (4:2:2 chroma)
  bool chain;        // adds the earlier residuals of the RGB colour-difference chain
  bool leftInUnit;   // its left neighbour is a sample of the same unit (Y1, A1)
  uint8_t left;      // stream index of the left neighbour (here or in the previous unit)
  bool offsetBinary; // a signed sample: kept internally with its top bit inverted
  uint16_t startProgressive;
  uint16_t startInterlaced;
};

struct StreamRules {
  uint8_t bits;
  uint8_t samples;  // per unit
  Model model;
  bool seeded;      // interlaced coded rows start from the first unit above
  std::array<SampleRule, 6> s;
};

namespace rules_detail {

struct S {
  uint8_t field;
  bool primary, alpha, chroma, chain, leftInUnit;
  uint8_t left;
  bool offsetBinary;
  uint16_t startP, startI;
};

constexpr SampleRule make(const S& v) {
  return {v.field, v.primary, v.alpha, v.chroma, v.chain, v.leftInUnit, v.left, v.offsetBinary, v.startP, v.startI};
}

// Pixel kinds: every sample is its own plane; L is the same sample of the
// previous pixel. `order` lists the fields (and `primary` the code) in stream order.
constexpr StreamRules pixel(uint8_t bits, Model m, bool seeded, std::array<uint8_t, 4> order,
                            int samples, std::array<uint16_t, 4> startP,
                            std::array<uint16_t, 4> startI, uint8_t primaryField, uint8_t alphaField,
                            bool chain) {
  StreamRules r{bits, uint8_t(samples), m, seeded, {}};
  for (int i = 0; i < samples; ++i) {
    const uint8_t f = order[i];
    const bool alpha = f == alphaField;
    r.s[i] = make({f, f == primaryField, alpha, false, chain && !alpha, false, uint8_t(i), false,
                   startP[i], startI[i]});
  }
  return r;
}

constexpr StreamRules rgb(uint8_t bits, bool alpha) {
  const uint16_t st = bits == 8 ? 128 : 512;
  // PixelRGB fields: r 0, g 1, b 2, a 3.
  if (!alpha) return pixel(bits, Model::RGB, bits == 8, {0, 1, 2}, 3, {st, st, st}, {st, st, st}, 0, 255, true);
  return pixel(bits, Model::RGB, bits == 8, {3, 0, 1, 2}, 4, {st, st, st, st}, {st, st, st, st}, 0, 3, true);
}

constexpr StreamRules ycc444(uint8_t bits, bool alpha, uint16_t y, uint16_t c, uint16_t aP, uint16_t aI) {
  // Pixel444 fields: y 0, cb 1, cr 2, a 3.
  if (!alpha) return pixel(bits, Model::YCbCr444, bits == 8, {0, 1, 2}, 3, {y, c, c}, {y, c, c}, 0, 255, false);
  return pixel(bits, Model::YCbCr444, bits == 8, {3, 0, 1, 2}, 4, {aP, y, c, c}, {aI, y, c, c}, 0, 3, false);
}

// Pair422 fields: y0 0, cb 1, y1 2, cr 3, a0 4, a1 5.
constexpr StreamRules ycc422(uint8_t bits, bool alpha, bool seeded, bool signedChroma, uint16_t y,
                             uint16_t c, uint16_t a) {
  StreamRules r{bits, uint8_t(alpha ? 6 : 4), Model::YCbCr422, seeded, {}};
  auto luma = [&](uint8_t field, bool inUnit, uint8_t left) {
    return make({field, true, false, false, false, inUnit, left, false, y, y});
  };
  auto chroma = [&](uint8_t field, uint8_t self) {
    return make({field, false, false, true, false, false, self, signedChroma, c, c});
  };
  auto alphaS = [&](uint8_t field, bool inUnit, uint8_t left) {
    return make({field, false, true, false, false, inUnit, left, false, a, a});
  };
  if (!alpha) {
    // Y0 Cb Y1 Cr
    r.s[0] = luma(0, false, 2);
    r.s[1] = chroma(1, 1);
    r.s[2] = luma(2, true, 0);
    r.s[3] = chroma(3, 3);
  } else {
    // A0 Y0 Cb A1 Y1 Cr
    r.s[0] = alphaS(4, false, 3);
    r.s[1] = luma(0, false, 4);
    r.s[2] = chroma(1, 2);
    r.s[3] = alphaS(5, true, 0);
    r.s[4] = luma(2, true, 1);
    r.s[5] = chroma(3, 5);
  }
  return r;
}

}  // namespace rules_detail

constexpr StreamRules streamRules(Kind k) {
  using namespace rules_detail;
  switch (k) {
    case Kind::RGB8bf: return rgb(8, false);
    case Kind::RGBA8bf: return rgb(8, true);
    case Kind::RGB10bf: return rgb(10, false);
    case Kind::RGBA10bf: return rgb(10, true);
    case Kind::YCbCr8bv444: return ycc444(8, false, 125, 128, 0, 0);
    case Kind::YCbCrA8bv4444: return ycc444(8, true, 125, 128, 125, 125);
    case Kind::YCbCr8bu444: return ycc444(8, false, 110, 128, 0, 0);
    // The only kind whose start values depend on the scan: alpha 128 progressive, 110 interlaced.
    case Kind::YCbCrA8bu4444: return ycc444(8, true, 110, 128, 128, 110);
    case Kind::YCbCr10bv444: return ycc444(10, false, 502, 512, 0, 0);
    case Kind::YCbCrA10bv4444: return ycc444(10, true, 502, 512, 502, 502);
    case Kind::YCbCr8bv422: return ycc422(8, false, true, false, 125, 128, 0);
    case Kind::YCbCrA8bv4224: return ycc422(8, true, false, false, 125, 128, 125);
    // Signed chroma starts at the signed zero.
    case Kind::YCbCr8bw422: return ycc422(8, false, true, true, 128, 0, 0);
    case Kind::YCbCr10bv422: return ycc422(10, false, false, false, 502, 512, 0);
    case Kind::YCbCrA10bv4224: return ycc422(10, true, false, false, 502, 512, 502);
  }
  return {};
}

// The predictors as floor(q / 4) of a quarter sum q, so that a decoder can
// add 4 x the residual to q before the floor (floor((q + 4r) / 4) =
// floor(q / 4) + r) and take a step off its serial chain.
constexpr int32_t gradientQuarters(int32_t l, int32_t a, int32_t c) { return 3 * (l + a) - 2 * c; }
constexpr int32_t chromaQuarters(int32_t l, int32_t a, int32_t c) { return 2 * (l - c) + 4 * a; }
// floor((3L + 3A - 2C) / 4), unclamped.
constexpr int32_t gradientPredictor(int32_t l, int32_t a, int32_t c) { return gradientQuarters(l, a, c) >> 2; }
// A + floor((L - C) / 2), unclamped.
constexpr int32_t chromaPredictor(int32_t l, int32_t a, int32_t c) { return chromaQuarters(l, a, c) >> 2; }

// The kind a routine that drops alpha reads its line-buffer size from.
constexpr Kind withoutAlpha(Kind k) {
  switch (k) {
    case Kind::RGBA8bf: return Kind::RGB8bf;
    case Kind::RGBA10bf: return Kind::RGB10bf;
    case Kind::YCbCrA8bv4444: return Kind::YCbCr8bv444;
    case Kind::YCbCrA8bu4444: return Kind::YCbCr8bu444;
    case Kind::YCbCrA10bv4444: return Kind::YCbCr10bv444;
    case Kind::YCbCrA8bv4224: return Kind::YCbCr8bv422;
    case Kind::YCbCrA10bv4224: return Kind::YCbCr10bv422;
    default: return k;
  }
}

}  // namespace varno
