// How each destination pixel format lays out its slots in memory, with what
// precision the conversions deliver each slot, the alpha fill values and the
// addressing of destination rows. The stores in colour/stores.h are built
// from these facts; nothing else restates them.
#pragma once

#include <array>
#include <cstdint>

#include "decode/formats.h"
#include "varno/pixel_formats.h"

namespace varno {

// What a store is made of: bytes or words holding one slot each (Pixel, or
// Pair for the 4:2:2 formats), one word of packed fields (Packed), the
// 'v210' groups, or little-endian floats ('r4fl').
enum class Packing : uint8_t { Pixel, Packed, Pair, V210, Float };

// One slot of a unit. arg: which argument of the store's put() fills it
// (pixel: 0 R or Y', 1 G or Cb, 2 B or Cr, 3 alpha; pair: 0 Y'0, 1 Cb,
// 2 Y'1, 3 Cr). top: the bit below which the value is left-aligned (the
// slot's width, 14 in 'Y216'). lsb: bit position inside a packed word.
struct Field {
  uint8_t arg;
  uint8_t top;
  uint8_t lsb;
};

// The stream classes that set a slot's working precision.
enum class Source : uint8_t { RGB8, RGB10, YCbCr8, YCbCr10 };
inline constexpr int kSourceCount = 4;

struct Layout {
  uint32_t code;
  Packing packing;
  uint8_t wordBytes;  // bytes of each stored word (Pixel, Pair: one per slot)
  bool bigEndian;
  bool videoAlpha;    // the alpha slot holds video-range alpha (16..235)
  uint8_t count;      // fields in use (memory order; Packed: any order)
  std::array<Field, 4> fields;
  // Working precision of the slots per Source (0: no routine). Exceptions
  // to the column are in workingPrecision().
  std::array<uint8_t, kSourceCount> precision;
};

namespace layout_detail {

constexpr Field f(uint8_t arg, uint8_t top, uint8_t lsb = 0) { return {arg, top, lsb}; }
// put() arguments, named as the slots they fill.
inline constexpr uint8_t R = 0, G = 1, B = 2, A = 3;
inline constexpr uint8_t Y = 0, Cb = 1, Cr = 2;
inline constexpr uint8_t Y0 = 0, PCb = 1, Y1 = 2, PCr = 3;

using P = std::array<uint8_t, kSourceCount>;  // RGB8, RGB10, YCbCr8, YCbCr10
inline constexpr P k5 = {5, 5, 0, 0};
inline constexpr P k8 = {8, 8, 8, 8};
inline constexpr P k16Rgb = {8, 10, 9, 12};
inline constexpr P kF10 = {8, 10, 9, 10};
inline constexpr P k10 = {10, 10, 10, 10};
inline constexpr P kYc10 = {10, 10, 8, 10};
inline constexpr P kYc16 = {10, 12, 8, 10};
inline constexpr P kW8 = {0, 0, 8, 0};  // 'yuvu': YCbCr8bw422 only
// 'r4fl': the integer values before they become floats.
inline constexpr P kR4fl = {10, 12, 8, 10};

constexpr Layout bytes(uint32_t code, Field a, Field b, Field c, Field d = {}, bool videoAlpha = false) {
  return {code, Packing::Pixel, 1, false, videoAlpha, uint8_t(d.top ? 4 : 3), {a, b, c, d}, k8};
}
constexpr Layout words16(uint32_t code, bool be, std::array<Field, 4> fs, uint8_t count, P p,
                         bool videoAlpha = false) {
  return {code, Packing::Pixel, 2, be, videoAlpha, count, fs, p};
}
constexpr Layout packed(uint32_t code, uint8_t wordBytes, bool be, Field a, Field b, Field c, P p) {
  return {code, Packing::Packed, wordBytes, be, false, 3, {a, b, c, Field{}}, p};
}
constexpr Layout pair(uint32_t code, uint8_t wordBytes, uint8_t top, std::array<uint8_t, 4> args, P p) {
  return {code, Packing::Pair, wordBytes, false, false, 4,
          {f(args[0], top), f(args[1], top), f(args[2], top), f(args[3], top)}, p};
}

}  // namespace layout_detail

// The 31 destination layouts (fields in increasing address order, except in
// packed words), each checked against its entry in kDests below.
inline constexpr std::array<Layout, kDestCount> kLayouts = [] {
  using namespace layout_detail;
  const Field r8 = f(R, 8), g8 = f(G, 8), b8 = f(B, 8), a8 = f(A, 8);
  const Field r16 = f(R, 16), g16 = f(G, 16), b16 = f(B, 16), a16 = f(A, 16);
  return std::array<Layout, kDestCount>{{
      packed(kVarnoPixel16, 2, true, f(R, 5, 10), f(G, 5, 5), f(B, 5, 0), k5),
      packed(kVarnoPixelL555, 2, false, f(R, 5, 10), f(G, 5, 5), f(B, 5, 0), k5),
      packed(kVarnoPixelL565, 2, false, f(R, 5, 11), f(G, 6, 5), f(B, 5, 0), k5),
      bytes(kVarnoPixel24, r8, g8, b8),
      bytes(kVarnoPixel24BG, b8, g8, r8),
      bytes(kVarnoPixel32, a8, r8, g8, b8),
      bytes(kVarnoPixelABGR, a8, b8, g8, r8),
      bytes(kVarnoPixelBGRA, b8, g8, r8, a8),
      bytes(kVarnoPixelRGBA, r8, g8, b8, a8),
      bytes(kVarnoPixelVRGB, a8, r8, g8, b8),
      words16(kVarnoPixelb48r, true, {r16, g16, b16, Field{}}, 3, k16Rgb),
      words16(kVarnoPixelb64a, true, {a16, r16, g16, b16}, 4, k16Rgb),
      words16(kVarnoPixelL64A, false, {a16, r16, g16, b16}, 4, k16Rgb),
      words16(kVarnoPixelA46L, false, {b16, g16, r16, a16}, 4, k16Rgb),
      packed(kVarnoPixelF10k, 4, true, f(R, 10, 22), f(G, 10, 12), f(B, 10, 2), kF10),
      packed(kVarnoPixelS10k, 4, true, f(R, 10, 22), f(G, 10, 12), f(B, 10, 2), k10),
      packed(kVarnoPixelF210, 4, true, f(R, 10, 20), f(G, 10, 10), f(B, 10, 0), kF10),
      packed(kVarnoPixelS210, 4, true, f(R, 10, 20), f(G, 10, 10), f(B, 10, 0), k10),
      pair(kVarnoPixel2vuy, 1, 8, {PCb, Y0, PCr, Y1}, k8),
      pair(kVarnoPixelyuvs, 1, 8, {Y0, PCb, Y1, PCr}, k8),
      pair(kVarnoPixelUYVY, 1, 8, {Y0, PCr, Y1, PCb}, k8),
      pair(kVarnoPixelyuvu, 1, 8, {Y0, PCb, Y1, PCr}, kW8),
      Layout{kVarnoPixelv210, Packing::V210, 4, false, false, 0, {}, kYc10},
      pair(kVarnoPixelv216, 2, 16, {PCb, Y0, PCr, Y1}, kYc16),
      pair(kVarnoPixelY216, 2, 14, {PCb, Y0, PCr, Y1}, kYc16),
      packed(kVarnoPixelv410, 4, false, f(Cr, 10, 22), f(Y, 10, 12), f(Cb, 10, 2), kYc10),
      bytes(kVarnoPixelv408, f(Cb, 8), f(Y, 8), f(Cr, 8), a8, true),
      bytes(kVarnoPixelVUYA, f(Cr, 8), f(Cb, 8), f(Y, 8), a8, true),
      bytes(kVarnoPixelr408, a8, f(Y, 8), f(Cb, 8), f(Cr, 8)),
      words16(kVarnoPixelV416, false, {f(Cr, 16), f(Cb, 16), f(Y, 16), a16}, 4, kYc16, true),
      Layout{kVarnoPixelr4fl, Packing::Float, 4, false, false, 4,
             {f(A, 32), f(Y, 32), f(Cb, 32), f(Cr, 32)}, kR4fl},
  }};
}();

// Code 0 and no fields: what layoutOf answers for a code that is no
// destination; no store builds on it.
inline constexpr Layout kNoLayout = {0, Packing::Pixel, 1, false, false, 0, {}, {}};

constexpr const Layout& layoutOf(uint32_t code) {
  for (const Layout& l : kLayouts)
    if (l.code == code) return l;
  return kNoLayout;
}

constexpr const DestInfo& destOf(uint32_t code) { return kDests[destIndex(code)]; }

// Working precision of a store's slots: the bits with which the conversion
// delivers each value, every value of the slot alike. c0, c1, c2: R, G, B or
// Y', Cb, Cr; a: alpha (also the fill's). The conversions take their
// precisions from here; in 'r4fl' it is that of the integer values the float
// step divides.
struct Prec {
  uint8_t c0 = 0, c1 = 0, c2 = 0, a = 0;
  constexpr bool operator==(const Prec&) const = default;
};

constexpr Source sourceOf(Kind k) {
  const KindInfo& ki = kindInfo(k);
  if (ki.model == Model::RGB) return ki.bits == 8 ? Source::RGB8 : Source::RGB10;
  return ki.bits == 8 ? Source::YCbCr8 : Source::YCbCr10;
}

// The precision a routine of stream kind k delivers into destination code;
// all zero where no routine writes that pair.
constexpr Prec workingPrecision(uint32_t code, Kind k) {
  const uint8_t p = layoutOf(code).precision[static_cast<int>(sourceOf(k))];
  if (p == 0 || cellOf(k, destIndex(code)) == '-') return {};
  Prec r{p, p, p, p};
  if (code == kVarnoPixelL565) r.c1 = 6;
  // The full-range alpha of kind u keeps two more bits in the 16-bit slot.
  if (code == kVarnoPixelV416 && kindInfo(k).group == Group::YCbCr8u444) r.a = 10;
  // 8-bit 4:2:2 into 4:4:4 Y'CbCr: the odd pixels' chroma is the exact mean
  // of two samples, one bit more than the stream's; the even pixels' samples
  // come at that precision too, with a zero low bit.
  if ((code == kVarnoPixelv410 || code == kVarnoPixelV416) && kindInfo(k).bits == 8 &&
      kindInfo(k).model == Model::YCbCr422) {
    r.c1 = r.c2 = 9;
  }
  // 'r4fl' alpha keeps the stream's depth.
  if (code == kVarnoPixelr4fl) r.a = kindInfo(k).bits;
  return r;
}

// The precision of a format that every stream reaching it delivers alike;
// all zero when it depends on the stream (use workingPrecision then).
constexpr Prec fixedPrecision(uint32_t code) {
  Prec seen{};
  for (int k = 0; k < kKindCount; ++k) {
    const Prec p = workingPrecision(code, Kind(k));
    if (p == Prec{}) continue;
    if (seen == Prec{}) seen = p;
    else if (!(seen == p)) return {};
  }
  return seen;
}

// The precision of the value that fills put() argument arg.
constexpr uint8_t argPrecision(const Layout& l, const Prec& p, uint8_t arg) {
  if (l.packing == Packing::Pair || l.packing == Packing::V210) {
    const uint8_t byArg[4] = {p.c0, p.c1, p.c0, p.c2};  // Y'0, Cb, Y'1, Cr
    return byArg[arg];
  }
  const uint8_t byArg[4] = {p.c0, p.c1, p.c2, p.a};
  return byArg[arg];
}

// Each slot gets between 1 bit and its own width.
constexpr bool precisionFits(const Layout& l, const Prec& p) {
  if (l.packing == Packing::Float) return true;
  if (l.packing == Packing::V210) return p.c0 && p.c1 && p.c2 && p.c0 <= 10 && p.c1 <= 10 && p.c2 <= 10;
  for (int i = 0; i < l.count; ++i) {
    const uint8_t w = argPrecision(l, p, l.fields[i].arg);
    if (w == 0 || w > l.fields[i].top) return false;
  }
  return true;
}

// A '_' routine fills opaque alpha when the low byte of opaqueAlpha is
// nonzero, transparent alpha when it is zero.
constexpr bool fillsOpaque(uint32_t opaqueAlpha) { return (opaqueAlpha & 0xFF) != 0; }

// Alpha fill of a '_' routine at the slot's working precision pa.
constexpr uint32_t alphaFill(const Layout& l, uint8_t pa, uint32_t opaqueAlpha) {
  const bool opaque = fillsOpaque(opaqueAlpha);
  if (l.videoAlpha) return (opaque ? 235u : 16u) << (pa - 8);
  return opaque ? (1u << pa) - 1 : 0;
}

// Start of picture row r (0 = top). A negative rowBytes stores the picture
// bottom-up: the top row is the highest row of the buffer. Computed on
// addresses so no intermediate pointer leaves the buffer.
inline uint8_t* destRow(uint8_t* baseAddr, int32_t rowBytes, int32_t height, int32_t r) {
  const int64_t index = rowBytes < 0 ? int64_t(height) - 1 - r : int64_t(r);
  const int64_t offset = index * (rowBytes < 0 ? -int64_t(rowBytes) : int64_t(rowBytes));
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(baseAddr) + uintptr_t(offset));
}

// The layout table agrees with the destination table: one layout per
// destination, with its stored unit size, alpha slot and kind of slots.
namespace layout_detail {
constexpr bool hasArg(const Layout& l, uint8_t arg) {
  for (int i = 0; i < l.count; ++i)
    if (l.fields[i].arg == arg) return true;
  return false;
}
constexpr bool agrees(const Layout& l, const DestInfo& d) {
  if (l.code != d.code) return false;
  switch (l.packing) {
    case Packing::Pixel:
    case Packing::Float:
      return d.rowSize == RowSize::Pixels && storedRowBytes(d, 1) == l.count * l.wordBytes &&
             hasArg(l, A) == d.alphaSlot;
    case Packing::Packed:
      return d.rowSize == RowSize::Pixels && storedRowBytes(d, 1) == l.wordBytes && !d.alphaSlot;
    case Packing::Pair:
      return d.rowSize == RowSize::Pairs && storedRowBytes(d, 2) == 4 * l.wordBytes && !d.rgb &&
             !d.alphaSlot;
    case Packing::V210:
      return d.rowSize == RowSize::V210 && !d.rgb && !d.alphaSlot;
  }
  return false;
}
constexpr bool layoutsAgree() {
  for (const DestInfo& d : kDests) {
    int found = 0;
    for (const Layout& l : kLayouts) found += l.code == d.code && agrees(l, d);
    if (found != 1) return false;
  }
  return true;
}
// Every routine of the dispatch table has a precision for each slot that the
// slot can hold.
constexpr bool precisionsComplete() {
  for (const Route& p : kRoutes) {
    const Layout& l = layoutOf(p.d().code);
    if (!precisionFits(l, workingPrecision(l.code, p.kind))) return false;
  }
  return true;
}
}  // namespace layout_detail
static_assert(layout_detail::layoutsAgree(), "layouts and destinations disagree");
static_assert(layout_detail::precisionsComplete(), "a routine has no working precision");

}  // namespace varno
