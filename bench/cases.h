// The (stream kind, scan, destination) cases the benchmarks decode, and the
// generated frames they decode. Adding a case is one line in kBenchCases.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "decode/dispatch.h"
#include "decode/formats.h"
#include "decode/routine.h"
#include "decode/sizes.h"
#include "support/frame_encoder.h"
#include "varno/varno.h"

namespace varno::bench {

struct BenchCase {
  Kind kind;
  Scan scan;
  uint32_t dest;
  bool twin = false;  // the vector twin (skipped where it is not built)
};

inline constexpr BenchCase kBenchCases[] = {
    {Kind::YCbCr8bv422, Scan::Progressive, kVarnoPixel2vuy},
    {Kind::YCbCr8bv422, Scan::Progressive, kVarnoPixel2vuy, true},
    {Kind::YCbCr8bv422, Scan::Interlaced, kVarnoPixel2vuy},
    {Kind::YCbCr8bv422, Scan::Interlaced, kVarnoPixel2vuy, true},
    {Kind::RGB8bf, Scan::Progressive, kVarnoPixel32},
    {Kind::RGB8bf, Scan::Progressive, kVarnoPixel32, true},
    {Kind::RGB8bf, Scan::Interlaced, kVarnoPixel32},
    {Kind::RGB8bf, Scan::Interlaced, kVarnoPixel32, true},
    {Kind::RGBA8bf, Scan::Progressive, kVarnoPixel32},
    {Kind::RGBA8bf, Scan::Progressive, kVarnoPixel32, true},
    {Kind::RGBA8bf, Scan::Interlaced, kVarnoPixel32},
    {Kind::RGBA8bf, Scan::Interlaced, kVarnoPixel32, true},
    {Kind::RGB8bf, Scan::Progressive, kVarnoPixel24},
    {Kind::RGB8bf, Scan::Progressive, kVarnoPixel2vuy},
    {Kind::RGB8bf, Scan::Interlaced, kVarnoPixel2vuy},
    {Kind::RGB8bf, Scan::Progressive, kVarnoPixelv210},
    {Kind::RGBA8bf, Scan::Progressive, kVarnoPixelb64a},
    {Kind::RGB8bf, Scan::Progressive, kVarnoPixelr4fl},
    {Kind::RGBA8bf, Scan::Interlaced, kVarnoPixelr4fl},
    {Kind::RGB10bf, Scan::Progressive, kVarnoPixel32},
    {Kind::RGB10bf, Scan::Progressive, kVarnoPixel32, true},
    {Kind::RGB10bf, Scan::Progressive, kVarnoPixelb64a},
    {Kind::RGB10bf, Scan::Progressive, kVarnoPixelb64a, true},
    {Kind::RGB10bf, Scan::Progressive, kVarnoPixelF10k},
    {Kind::RGB10bf, Scan::Progressive, kVarnoPixelF10k, true},
    {Kind::RGB10bf, Scan::Progressive, kVarnoPixelF210},
    {Kind::RGB10bf, Scan::Progressive, kVarnoPixelF210, true},
    {Kind::RGB10bf, Scan::Interlaced, kVarnoPixel32},
    {Kind::RGB10bf, Scan::Interlaced, kVarnoPixel32, true},
    {Kind::RGB10bf, Scan::Interlaced, kVarnoPixelb64a},
    {Kind::RGB10bf, Scan::Interlaced, kVarnoPixelb64a, true},
    {Kind::RGB10bf, Scan::Interlaced, kVarnoPixelF10k},
    {Kind::RGB10bf, Scan::Interlaced, kVarnoPixelF10k, true},
    {Kind::RGB10bf, Scan::Interlaced, kVarnoPixelF210},
    {Kind::RGB10bf, Scan::Interlaced, kVarnoPixelF210, true},
    {Kind::RGBA10bf, Scan::Progressive, kVarnoPixel32},
    {Kind::RGBA10bf, Scan::Progressive, kVarnoPixel32, true},
    {Kind::RGBA10bf, Scan::Progressive, kVarnoPixelb64a},
    {Kind::RGBA10bf, Scan::Progressive, kVarnoPixelb64a, true},
    {Kind::RGBA10bf, Scan::Progressive, kVarnoPixelF10k},
    {Kind::RGBA10bf, Scan::Progressive, kVarnoPixelF10k, true},
    {Kind::RGBA10bf, Scan::Progressive, kVarnoPixelF210},
    {Kind::RGBA10bf, Scan::Progressive, kVarnoPixelF210, true},
    {Kind::RGBA10bf, Scan::Interlaced, kVarnoPixel32},
    {Kind::RGBA10bf, Scan::Interlaced, kVarnoPixel32, true},
    {Kind::RGBA10bf, Scan::Interlaced, kVarnoPixelb64a},
    {Kind::RGBA10bf, Scan::Interlaced, kVarnoPixelb64a, true},
    {Kind::RGBA10bf, Scan::Interlaced, kVarnoPixelF10k},
    {Kind::RGBA10bf, Scan::Interlaced, kVarnoPixelF10k, true},
    {Kind::RGBA10bf, Scan::Interlaced, kVarnoPixelF210},
    {Kind::RGBA10bf, Scan::Interlaced, kVarnoPixelF210, true},
    {Kind::RGB10bf, Scan::Progressive, kVarnoPixelv210},
    {Kind::RGBA10bf, Scan::Interlaced, kVarnoPixel2vuy},
    // The 8-bit 4:2:2 twins beside their scalar routines, and a routine of
    // each other destination class of the family.
    {Kind::YCbCr8bv422, Scan::Progressive, kVarnoPixelyuvs},
    {Kind::YCbCr8bv422, Scan::Progressive, kVarnoPixelyuvs, true},
    {Kind::YCbCr8bv422, Scan::Interlaced, kVarnoPixelyuvs},
    {Kind::YCbCr8bv422, Scan::Interlaced, kVarnoPixelyuvs, true},
    {Kind::YCbCr8bv422, Scan::Progressive, kVarnoPixelUYVY},
    {Kind::YCbCr8bv422, Scan::Progressive, kVarnoPixelUYVY, true},
    {Kind::YCbCr8bv422, Scan::Interlaced, kVarnoPixelUYVY},
    {Kind::YCbCr8bv422, Scan::Interlaced, kVarnoPixelUYVY, true},
    {Kind::YCbCrA8bv4224, Scan::Progressive, kVarnoPixel2vuy},
    {Kind::YCbCrA8bv4224, Scan::Progressive, kVarnoPixel2vuy, true},
    {Kind::YCbCrA8bv4224, Scan::Interlaced, kVarnoPixel2vuy},
    {Kind::YCbCrA8bv4224, Scan::Interlaced, kVarnoPixel2vuy, true},
    {Kind::YCbCrA8bv4224, Scan::Progressive, kVarnoPixelyuvs},
    {Kind::YCbCrA8bv4224, Scan::Progressive, kVarnoPixelyuvs, true},
    {Kind::YCbCrA8bv4224, Scan::Interlaced, kVarnoPixelyuvs},
    {Kind::YCbCrA8bv4224, Scan::Interlaced, kVarnoPixelyuvs, true},
    {Kind::YCbCrA8bv4224, Scan::Progressive, kVarnoPixelUYVY},
    {Kind::YCbCrA8bv4224, Scan::Progressive, kVarnoPixelUYVY, true},
    {Kind::YCbCrA8bv4224, Scan::Interlaced, kVarnoPixelUYVY},
    {Kind::YCbCrA8bv4224, Scan::Interlaced, kVarnoPixelUYVY, true},
    {Kind::YCbCr8bv422, Scan::Progressive, kVarnoPixelv210},
    {Kind::YCbCr8bv422, Scan::Progressive, kVarnoPixel32},
    {Kind::YCbCrA8bv4224, Scan::Progressive, kVarnoPixelb64a},
    {Kind::YCbCr8bv422, Scan::Interlaced, kVarnoPixelr4fl},
    {Kind::YCbCr8bw422, Scan::Progressive, kVarnoPixelyuvu},
    {Kind::YCbCr8bw422, Scan::Interlaced, kVarnoPixelyuvu},
    // The 10-bit 4:4:4 twins beside their scalar routines, and two other
    // destinations of the family.
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixelv410},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixelv410, true},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelv410},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelv410, true},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixelv408},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixelv408, true},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelv408},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelv408, true},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixel2vuy},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixel2vuy, true},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixel2vuy},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixel2vuy, true},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixelyuvs},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixelyuvs, true},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelyuvs},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelyuvs, true},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixelUYVY},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixelUYVY, true},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelUYVY},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelUYVY, true},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixelv216},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixelv216, true},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelv216},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelv216, true},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixelv210},
    {Kind::YCbCr10bv444, Scan::Progressive, kVarnoPixelv210, true},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelv210},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelv210, true},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixelv410},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixelv410, true},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixelv410},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixelv410, true},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixelv408},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixelv408, true},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixelv408},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixelv408, true},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixel2vuy},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixel2vuy, true},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixel2vuy},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixel2vuy, true},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixelyuvs},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixelyuvs, true},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixelyuvs},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixelyuvs, true},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixelUYVY},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixelUYVY, true},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixelUYVY},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixelUYVY, true},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixelv216},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixelv216, true},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixelv216},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixelv216, true},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixelv210},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixelv210, true},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixelv210},
    {Kind::YCbCrA10bv4444, Scan::Interlaced, kVarnoPixelv210, true},
    {Kind::YCbCrA10bv4444, Scan::Progressive, kVarnoPixel32},
    {Kind::YCbCr10bv444, Scan::Interlaced, kVarnoPixelb64a},
    // The 10-bit 4:2:2 twins beside their scalar routines.
    {Kind::YCbCr10bv422, Scan::Progressive, kVarnoPixel2vuy},
    {Kind::YCbCr10bv422, Scan::Progressive, kVarnoPixel2vuy, true},
    {Kind::YCbCr10bv422, Scan::Interlaced, kVarnoPixel2vuy},
    {Kind::YCbCr10bv422, Scan::Interlaced, kVarnoPixel2vuy, true},
    {Kind::YCbCr10bv422, Scan::Progressive, kVarnoPixelyuvs},
    {Kind::YCbCr10bv422, Scan::Progressive, kVarnoPixelyuvs, true},
    {Kind::YCbCr10bv422, Scan::Interlaced, kVarnoPixelyuvs},
    {Kind::YCbCr10bv422, Scan::Interlaced, kVarnoPixelyuvs, true},
    {Kind::YCbCr10bv422, Scan::Progressive, kVarnoPixelUYVY},
    {Kind::YCbCr10bv422, Scan::Progressive, kVarnoPixelUYVY, true},
    {Kind::YCbCr10bv422, Scan::Interlaced, kVarnoPixelUYVY},
    {Kind::YCbCr10bv422, Scan::Interlaced, kVarnoPixelUYVY, true},
    {Kind::YCbCr10bv422, Scan::Progressive, kVarnoPixelv216},
    {Kind::YCbCr10bv422, Scan::Progressive, kVarnoPixelv216, true},
    {Kind::YCbCr10bv422, Scan::Interlaced, kVarnoPixelv216},
    {Kind::YCbCr10bv422, Scan::Interlaced, kVarnoPixelv216, true},
    {Kind::YCbCr10bv422, Scan::Progressive, kVarnoPixelv210},
    {Kind::YCbCr10bv422, Scan::Progressive, kVarnoPixelv210, true},
    {Kind::YCbCr10bv422, Scan::Interlaced, kVarnoPixelv210},
    {Kind::YCbCr10bv422, Scan::Interlaced, kVarnoPixelv210, true},
    {Kind::YCbCrA10bv4224, Scan::Progressive, kVarnoPixel2vuy},
    {Kind::YCbCrA10bv4224, Scan::Progressive, kVarnoPixel2vuy, true},
    {Kind::YCbCrA10bv4224, Scan::Interlaced, kVarnoPixel2vuy},
    {Kind::YCbCrA10bv4224, Scan::Interlaced, kVarnoPixel2vuy, true},
    {Kind::YCbCrA10bv4224, Scan::Progressive, kVarnoPixelyuvs},
    {Kind::YCbCrA10bv4224, Scan::Progressive, kVarnoPixelyuvs, true},
    {Kind::YCbCrA10bv4224, Scan::Interlaced, kVarnoPixelyuvs},
    {Kind::YCbCrA10bv4224, Scan::Interlaced, kVarnoPixelyuvs, true},
    {Kind::YCbCrA10bv4224, Scan::Progressive, kVarnoPixelUYVY},
    {Kind::YCbCrA10bv4224, Scan::Progressive, kVarnoPixelUYVY, true},
    {Kind::YCbCrA10bv4224, Scan::Interlaced, kVarnoPixelUYVY},
    {Kind::YCbCrA10bv4224, Scan::Interlaced, kVarnoPixelUYVY, true},
    {Kind::YCbCrA10bv4224, Scan::Progressive, kVarnoPixelv216},
    {Kind::YCbCrA10bv4224, Scan::Progressive, kVarnoPixelv216, true},
    {Kind::YCbCrA10bv4224, Scan::Interlaced, kVarnoPixelv216},
    {Kind::YCbCrA10bv4224, Scan::Interlaced, kVarnoPixelv216, true},
    {Kind::YCbCrA10bv4224, Scan::Progressive, kVarnoPixelv210},
    {Kind::YCbCrA10bv4224, Scan::Progressive, kVarnoPixelv210, true},
    {Kind::YCbCrA10bv4224, Scan::Interlaced, kVarnoPixelv210},
    {Kind::YCbCrA10bv4224, Scan::Interlaced, kVarnoPixelv210, true},
    {Kind::YCbCrA10bv4224, Scan::Progressive, kVarnoPixelb64a},
    // The 8-bit 4:4:4 twins beside their scalar routines.
    {Kind::YCbCr8bv444, Scan::Progressive, kVarnoPixel2vuy},
    {Kind::YCbCr8bv444, Scan::Progressive, kVarnoPixel2vuy, true},
    {Kind::YCbCr8bv444, Scan::Interlaced, kVarnoPixel2vuy},
    {Kind::YCbCr8bv444, Scan::Interlaced, kVarnoPixel2vuy, true},
    {Kind::YCbCr8bv444, Scan::Progressive, kVarnoPixelyuvs},
    {Kind::YCbCr8bv444, Scan::Progressive, kVarnoPixelyuvs, true},
    {Kind::YCbCr8bv444, Scan::Interlaced, kVarnoPixelyuvs},
    {Kind::YCbCr8bv444, Scan::Interlaced, kVarnoPixelyuvs, true},
    {Kind::YCbCr8bv444, Scan::Progressive, kVarnoPixelUYVY},
    {Kind::YCbCr8bv444, Scan::Progressive, kVarnoPixelUYVY, true},
    {Kind::YCbCr8bv444, Scan::Interlaced, kVarnoPixelUYVY},
    {Kind::YCbCr8bv444, Scan::Interlaced, kVarnoPixelUYVY, true},
    {Kind::YCbCr8bv444, Scan::Progressive, kVarnoPixelv408},
    {Kind::YCbCr8bv444, Scan::Progressive, kVarnoPixelv408, true},
    {Kind::YCbCr8bv444, Scan::Interlaced, kVarnoPixelv408},
    {Kind::YCbCr8bv444, Scan::Interlaced, kVarnoPixelv408, true},
    {Kind::YCbCrA8bv4444, Scan::Progressive, kVarnoPixel2vuy},
    {Kind::YCbCrA8bv4444, Scan::Progressive, kVarnoPixel2vuy, true},
    {Kind::YCbCrA8bv4444, Scan::Interlaced, kVarnoPixel2vuy},
    {Kind::YCbCrA8bv4444, Scan::Interlaced, kVarnoPixel2vuy, true},
    {Kind::YCbCrA8bv4444, Scan::Progressive, kVarnoPixelyuvs},
    {Kind::YCbCrA8bv4444, Scan::Progressive, kVarnoPixelyuvs, true},
    {Kind::YCbCrA8bv4444, Scan::Interlaced, kVarnoPixelyuvs},
    {Kind::YCbCrA8bv4444, Scan::Interlaced, kVarnoPixelyuvs, true},
    {Kind::YCbCrA8bv4444, Scan::Progressive, kVarnoPixelUYVY},
    {Kind::YCbCrA8bv4444, Scan::Progressive, kVarnoPixelUYVY, true},
    {Kind::YCbCrA8bv4444, Scan::Interlaced, kVarnoPixelUYVY},
    {Kind::YCbCrA8bv4444, Scan::Interlaced, kVarnoPixelUYVY, true},
    {Kind::YCbCrA8bv4444, Scan::Progressive, kVarnoPixelv408},
    {Kind::YCbCrA8bv4444, Scan::Progressive, kVarnoPixelv408, true},
    {Kind::YCbCrA8bv4444, Scan::Interlaced, kVarnoPixelv408},
    {Kind::YCbCrA8bv4444, Scan::Interlaced, kVarnoPixelv408, true},
    {Kind::YCbCr8bu444, Scan::Progressive, kVarnoPixel2vuy},
    {Kind::YCbCr8bu444, Scan::Progressive, kVarnoPixel2vuy, true},
    {Kind::YCbCr8bu444, Scan::Interlaced, kVarnoPixel2vuy},
    {Kind::YCbCr8bu444, Scan::Interlaced, kVarnoPixel2vuy, true},
    {Kind::YCbCr8bu444, Scan::Progressive, kVarnoPixelyuvs},
    {Kind::YCbCr8bu444, Scan::Progressive, kVarnoPixelyuvs, true},
    {Kind::YCbCr8bu444, Scan::Interlaced, kVarnoPixelyuvs},
    {Kind::YCbCr8bu444, Scan::Interlaced, kVarnoPixelyuvs, true},
    {Kind::YCbCr8bu444, Scan::Progressive, kVarnoPixelUYVY},
    {Kind::YCbCr8bu444, Scan::Progressive, kVarnoPixelUYVY, true},
    {Kind::YCbCr8bu444, Scan::Interlaced, kVarnoPixelUYVY},
    {Kind::YCbCr8bu444, Scan::Interlaced, kVarnoPixelUYVY, true},
    {Kind::YCbCr8bu444, Scan::Progressive, kVarnoPixelr408},
    {Kind::YCbCr8bu444, Scan::Progressive, kVarnoPixelr408, true},
    {Kind::YCbCr8bu444, Scan::Interlaced, kVarnoPixelr408},
    {Kind::YCbCr8bu444, Scan::Interlaced, kVarnoPixelr408, true},
    {Kind::YCbCrA8bu4444, Scan::Progressive, kVarnoPixel2vuy},
    {Kind::YCbCrA8bu4444, Scan::Progressive, kVarnoPixel2vuy, true},
    {Kind::YCbCrA8bu4444, Scan::Interlaced, kVarnoPixel2vuy},
    {Kind::YCbCrA8bu4444, Scan::Interlaced, kVarnoPixel2vuy, true},
    {Kind::YCbCrA8bu4444, Scan::Progressive, kVarnoPixelyuvs},
    {Kind::YCbCrA8bu4444, Scan::Progressive, kVarnoPixelyuvs, true},
    {Kind::YCbCrA8bu4444, Scan::Interlaced, kVarnoPixelyuvs},
    {Kind::YCbCrA8bu4444, Scan::Interlaced, kVarnoPixelyuvs, true},
    {Kind::YCbCrA8bu4444, Scan::Progressive, kVarnoPixelUYVY},
    {Kind::YCbCrA8bu4444, Scan::Progressive, kVarnoPixelUYVY, true},
    {Kind::YCbCrA8bu4444, Scan::Interlaced, kVarnoPixelUYVY},
    {Kind::YCbCrA8bu4444, Scan::Interlaced, kVarnoPixelUYVY, true},
    {Kind::YCbCrA8bu4444, Scan::Progressive, kVarnoPixelr408},
    {Kind::YCbCrA8bu4444, Scan::Progressive, kVarnoPixelr408, true},
    {Kind::YCbCrA8bu4444, Scan::Interlaced, kVarnoPixelr408},
    {Kind::YCbCrA8bu4444, Scan::Interlaced, kVarnoPixelr408, true},
};

// A twin case runs where the twin is built.
inline bool benchCaseBuilt(const BenchCase& c) {
  return !c.twin || vectorRoutine(routeIndex(c.dest, streamCode(c.kind, c.scan))) != nullptr;
}

inline std::string kindTag(const BenchCase& c) {
  return std::string(kindInfo(c.kind).tag) + (c.scan == Scan::Progressive ? "p" : "i");
}
inline std::string routineTag(const BenchCase& c) { return c.twin ? "SSE" : "scalar"; }
// The destination as the API spells it: the pixel-format code's characters
// (kVarnoPixel2vuy: "2vuy"), or its number for the classic codes 16, 24, 32.
inline std::string destName(const BenchCase& c) {
  if (c.dest < 256) return std::to_string(c.dest);
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char(c.dest >> (24 - 8 * i));
  return s;
}

// One generated frame with everything a decode call needs.
struct BenchFrame {
  BenchCase c;
  int width, height;
  int32_t rowBytes;
  std::vector<uint8_t> frame;  // header and bitstream, padded to the readable span
  uint64_t samples;            // decoded samples per frame
  uint64_t outBytes;           // destination bytes stored per frame
  size_t lineBytes;
  double codedRows;            // share of rows coded (not raw)
  uint64_t compressedBytes;    // header and rows, without the padding
};

// Smooth gradients with mild noise, every row coded unless raw is shorter.
inline BenchFrame makeBenchFrame(const BenchCase& c, int width = 1920, int height = 1080) {
  BenchFrame b{c, width, height, 0, {}, 0, 0, 0, 0, 0};
  const test::FrameSamples pic = test::naturalSamples(c.kind, width, height, 12345);
  test::FrameLayout layout;
  layout.scan = c.scan;
  const test::EncodedFrame f = test::encodeFrame(pic, layout);
  b.frame = f.bytes;
  b.compressedBytes = (f.bitsEnd + 7) / 8;
  b.frame.resize(std::max<size_t>(b.frame.size(), 20 + readableSpanBytes(c.kind, width, height)), 0);
  const int64_t row = storedRowBytes(kDests[destIndex(c.dest)], width);
  b.rowBytes = int32_t((row + 15) & ~int64_t(15));
  b.samples = uint64_t(unitsPerRow(c.kind, width)) * kindInfo(c.kind).samplesPerUnit * height;
  b.outBytes = uint64_t(row) * height;
  b.lineBytes = lineBufferBytes(c.kind, width);
  int coded = 0;
  for (test::RowCoding r : f.rows) coded += r == test::RowCoding::Coded;
  b.codedRows = double(coded) / height;
  return b;
}

// Decodes one frame through the generic entry: rows are whole multiples of
// 16 bytes, so the flags decide between the scalar routine and its twin.
inline int32_t decodeBenchFrame(const BenchFrame& b, uint8_t* dest, void* line) {
  int32_t word = 0;
  uint32_t bit = 0;
  const uint32_t flags = b.c.twin ? DecodeFlagVector | DecodeFlagSSE : 0;
  return VarnoAnyDecode(b.c.dest, b.width, b.height, b.rowBytes, dest, 0, &word, &bit, b.frame.data(), flags,
                        line);
}

}  // namespace varno::bench
