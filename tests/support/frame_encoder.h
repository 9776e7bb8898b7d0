// Test-side frame encoder: writes complete frames (header, then rows raw or
// coded) of every stream kind and scan from sample values, and a sink that
// runs the library's row decoder of any kind and records the samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "decode/code_tables.h"
#include "decode/formats.h"

namespace varno::test {

// The samples of a frame as its stream carries them: per row, the units left
// to right, each unit's samples in stream order ('w' chroma as its byte).
struct FrameSamples {
  Kind kind = Kind::YCbCr8bv422;
  int width = 0;
  int height = 0;
  std::vector<uint16_t> v;

  FrameSamples() = default;
  FrameSamples(Kind k, int w, int h);
  int units() const;
  int perUnit() const;
  int rowValues() const { return units() * perUnit(); }
  uint16_t& at(int row, int unit, int s) { return v[(size_t(row) * units() + unit) * perUnit() + s]; }
  uint16_t at(int row, int unit, int s) const { return v[(size_t(row) * units() + unit) * perUnit() + s]; }
  bool operator==(const FrameSamples&) const = default;
};

enum class RowCoding : uint8_t { Coded, Raw };

struct HeaderForm {
  bool zaviWord = false;    // "Zavi" in place of "Varn"
  bool byte8AD = false;     // AD in place of FF at byte 8
  uint32_t storedCode = 0;  // the code stored at bytes 16-19; 0: the canonical one
};

struct FrameLayout {
  Scan scan = Scan::Progressive;
  std::vector<RowCoding> rows;  // per row; missing rows are coded
  HeaderForm header;
  uint32_t leadingWords = 0;    // words before the header (the caller's word offset)
  uint32_t gapBits = 0;         // zero bits between the header and the rows
  // A coded row longer than its raw form is written raw, as an encoder does,
  // so that the frame stays within its read bound.
  bool rawWhenShorter = true;
};

struct EncodedFrame {
  std::vector<uint8_t> bytes;  // leading words, header, bitstream padded to whole words
  uint64_t bitsStart = 0;      // bit number where the bitstream starts
  uint64_t bitsEnd = 0;        // bit number just after the last row
  std::vector<RowCoding> rows; // how each row was written
};

// One row given directly: raw sample values, or the residual symbols of a
// coded row, units x samples per unit in stream order.
struct RowValues {
  RowCoding coding = RowCoding::Coded;
  std::vector<uint16_t> values;
};

// A frame from sample values: residuals follow from the prediction rules.
EncodedFrame encodeFrame(const FrameSamples& samples, const FrameLayout& layout);
// A frame from row values as given (no prediction involved).
EncodedFrame encodeRows(Kind kind, Scan scan, const std::vector<RowValues>& rows,
                        const HeaderForm& header = {}, uint32_t leadingWords = 0,
                        uint32_t gapBits = 0);
// The 20-byte frame header.
std::vector<uint8_t> frameHeader(Kind kind, Scan scan, const HeaderForm& form = {});

// The codeword of a symbol by the construction rule: its bits in the low
// `length` bits.
struct Codeword {
  uint32_t bits;
  uint32_t length;
};
Codeword codeword(CodeSetId set, bool primary, uint32_t symbol);

// Random pictures: rough content (small random steps with frequent outliers
// over the whole range), or smooth gradients with Gaussian noise of
// `noiseSigma` (in 8-bit steps, scaled for deeper samples; mild by default).
FrameSamples randomSamples(Kind kind, int width, int height, std::mt19937& rng);
FrameSamples naturalSamples(Kind kind, int width, int height, uint32_t seed, double noiseSigma = 1.2);

// The decode sink: runs the row decoder of (kind, scan) over a frame whose
// bitstream starts at (wordOffset, bitOffset) of the 4-aligned `frame`, with
// `frameBytes` readable bytes, and records every decoded unit.
struct SinkOptions {
  bool keepAlpha = true;    // false: alpha is consumed but not formed (recorded as 0)
  bool bottomUp = false;    // negative rowBytes
};
struct SinkResult {
  int32_t result = -1;
  int32_t wordOffset = 0;
  uint32_t bitOffset = 0;
  FrameSamples samples;     // rows that were not decoded stay 0
  int rowsDecoded = 0;
};
SinkResult decodeSamples(Kind kind, Scan scan, int width, int height, const uint8_t* frame,
                         size_t frameBytes, int32_t wordOffset, uint32_t bitOffset,
                         const SinkOptions& options = {});
// The same for an encoded frame, starting after its header.
SinkResult decodeSamples(Kind kind, Scan scan, int width, int height, const EncodedFrame& frame,
                         const SinkOptions& options = {});

}  // namespace varno::test
