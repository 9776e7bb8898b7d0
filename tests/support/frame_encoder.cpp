// Frame encoder for the tests. Prediction is modelled here plane by plane,
// apart from the library's unit-by-unit row decoder, so the two check each
// other; the code lengths, sample order and start values are the library's.
#include "support/frame_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include "decode/sizes.h"
#include "decode/stream_rules.h"

namespace varno::test {
namespace {

// Packs bits most significant first and starts a new zero byte each time the bit count reaches a
// byte boundary; count() is in bits, so callers pad to 32-bit words themselves.
class BitWriter {
 public:
  void put(uint32_t value, uint32_t bits) {
    // Writes the low `bits` bits of value from the highest down; e.g. put(5, 3) appends 1, 0, 1.
    for (uint32_t i = bits; i-- > 0;) {
      if (count_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= uint8_t(0x80 >> (count_ % 8));
      ++count_;
    }
  }
  uint64_t count() const { return count_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t count_ = 0;
};

// Where a sample of a unit lies: its plane and its position along the row.
struct PlanePos {
  int plane;
  int pos;
};

// RGB and 4:4:4 samples sit in their field's plane at the unit index. In 4:2:2 the pair's two
// lumas share plane 0 and its two alphas plane 4, at positions 2u and 2u + 1, so they are
// predicted pixel by pixel, while chroma stays one per pair.
PlanePos planePos(const StreamRules& r, int unit, int s) {
  const int f = r.s[s].field;
  if (r.model != Model::YCbCr422) return {f, unit};
  switch (f) {
    case 0: return {0, 2 * unit};      // Y0
    case 2: return {0, 2 * unit + 1};  // Y1
    case 4: return {4, 2 * unit};      // A0
    case 5: return {4, 2 * unit + 1};  // A1
    default: return {f, unit};         // Cb, Cr
  }
}

// Rounds toward negative infinity, unlike integer division: floorDiv(-3, 2) is -2 where -3 / 2 is
// -1.
int floorDiv(int a, int b) { return int(std::floor(double(a) / b)); }

// The planes of one row as signed values ('w' chroma read as signed bytes).
using Planes = std::array<std::vector<int>, 6>;

Planes planesOf(const FrameSamples& f, int row) {
  const StreamRules r = streamRules(f.kind);
  Planes p;
  for (int u = 0; u < f.units(); ++u)
    for (int s = 0; s < r.samples; ++s) {
      const PlanePos pp = planePos(r, u, s);
      auto& plane = p[pp.plane];
      // Planes grow as positions appear, each ending as long as its highest position plus one.
      if (int(plane.size()) <= pp.pos) plane.resize(pp.pos + 1);
      int v = f.at(row, u, s);
      // Offset-binary samples become signed bytes before prediction, so a stored 255 predicts as
      // -1.
      if (r.s[s].offsetBinary) v = int8_t(uint8_t(v));
      plane[pp.pos] = v;
    }
  return p;
}

struct CodeBook {
  std::vector<Codeword> words;
};

// Builds canonical codewords from the code lengths. Each symbol takes the top `len` bits of a
// running start in a 16-bit code space, and the start advances by the space that length covers;
// e.g. lengths 1, 2, 2 give 0, 10, 11. Books are built once per set and primary flag, under a
// mutex. References into the std::map stay valid after later insertions.
const CodeBook& codeBook(CodeSetId set, bool primary) {
  static std::mutex m;
  static std::map<std::pair<int, bool>, CodeBook> books;
  std::lock_guard<std::mutex> lock(m);
  auto [it, added] = books.try_emplace({int(set), primary});
  if (added) {
    const CodeLengths lens = codeLengths(set, primary);
    uint32_t start = 0;
    for (int s = 0; s < lens.count; ++s) {
      const uint32_t len = lens.length[s];
      it->second.words.push_back({start >> (16 - len), len});
      start += 1u << (16 - len);
    }
  }
  return it->second;
}

}  // namespace

FrameSamples::FrameSamples(Kind k, int w, int h) : kind(k), width(w), height(h) {
  // Samples lie row-major, rowValues() per row, all zero at first.
  v.assign(size_t(h) * rowValues(), 0);
}
int FrameSamples::units() const { return int(unitsPerRow(kind, uint32_t(width))); }
int FrameSamples::perUnit() const { return kindInfo(kind).samplesPerUnit; }

Codeword codeword(CodeSetId set, bool primary, uint32_t symbol) {
  return codeBook(set, primary).words.at(symbol);
}

// A 20-byte header: a leading word chosen by zaviWord, four fixed bytes, byte 8 chosen by byte8AD,
// a seven-byte tag, and the stream code little-endian in bytes 16 to 19. A nonzero storedCode
// replaces the code derived from kind and scan.
std::vector<uint8_t> frameHeader(Kind kind, Scan scan, const HeaderForm& form) {
  std::vector<uint8_t> h(20);
  std::memcpy(h.data(), form.zaviWord ? "Zavi" : "Varn", 4);
  const uint8_t middle[4] = {0x0D, 0x0A, 0x00, 0x0A};
  std::memcpy(h.data() + 4, middle, 4);
  h[8] = form.byte8AD ? 0xAD : 0xFF;
  std::memcpy(h.data() + 9, "Dravlin", 7);
  const uint32_t code = form.storedCode ? form.storedCode : streamCode(kind, scan);
  for (int i = 0; i < 4; ++i) h[16 + i] = uint8_t(code >> (8 * i));
  return h;
}

EncodedFrame encodeRows(Kind kind, Scan scan, const std::vector<RowValues>& rows,
                        const HeaderForm& header, uint32_t leadingWords, uint32_t gapBits) {
  const StreamRules r = streamRules(kind);
  const CodeSetId set = codeSetOf(kind, scan);
  BitWriter bw;
  for (uint32_t i = 0; i < leadingWords; ++i) bw.put(0, 32);
  for (uint8_t b : frameHeader(kind, scan, header)) bw.put(b, 8);
  for (uint32_t i = 0; i < gapBits; ++i) bw.put(0, 1);
  EncodedFrame out;
  out.bitsStart = bw.count();
  // The code books looked up once: a frame of 1920 x 1080 has millions of codewords.
  const CodeBook* books[2] = {&codeBook(set, false), &codeBook(set, true)};
  for (const RowValues& row : rows) {
    // Each value's rule comes from its index modulo the samples per unit, so rows must hold whole
    // units.
    if (row.values.size() % r.samples) throw std::invalid_argument("row of partial units");
    bw.put(row.coding == RowCoding::Raw, 1);
    out.rows.push_back(row.coding);
    for (size_t i = 0; i < row.values.size(); ++i) {
      const uint32_t v = row.values[i];
      if (v >> r.bits) throw std::invalid_argument("value out of range");
      if (row.coding == RowCoding::Raw) {
        bw.put(v, r.bits);
      } else {
        const Codeword c = books[r.s[i % r.samples].primary]->words.at(v);
        bw.put(c.bits, c.length);
      }
    }
  }
  out.bitsEnd = bw.count();
  while (bw.count() % 32) bw.put(0, 1);
  out.bytes = std::move(bw.bytes());
  return out;
}

namespace {

// The residual symbols of a coded row y of f.
std::vector<uint16_t> residualRow(const FrameSamples& f, Scan scan, int y, const Planes& cur,
                                  const Planes& above) {
  const StreamRules r = streamRules(f.kind);
  const bool progressive = scan == Scan::Progressive;
  const int mod = 1 << r.bits;
  std::vector<uint16_t> out;
  for (int u = 0; u < f.units(); ++u) {
    int chain = 0;  // the colour-difference chain: own residual of the sample before
    for (int s = 0; s < r.samples; ++s) {
      const SampleRule& rule = r.s[s];
      const PlanePos pp = planePos(r, u, s);
      const std::vector<int>& row = cur[pp.plane];
      int pred;
      // Progressive rows after the first predict from above. The first position takes the sample
      // above, 4:2:2 chroma takes above plus half the left-minus-corner difference, and all else
      // takes (3 * left + 3 * above - 2 * corner) / 4 rounded down; e.g. left 10, above 20, corner
      // 12 gives floor(66 / 4) = 16.
      if (progressive && y > 0) {
        const std::vector<int>& up = above[pp.plane];
        const int a = up[pp.pos];
        if (pp.pos == 0) {
          pred = a;
        } else {
          const int l = row[pp.pos - 1], c = up[pp.pos - 1];
          const bool chroma = r.model == Model::YCbCr422 && (rule.field == 1 || rule.field == 3);
          pred = chroma ? a + floorDiv(l - c, 2) : floorDiv(3 * l + 3 * a - 2 * c, 4);
        }
      } else if (pp.pos > 0) {
        pred = row[pp.pos - 1];
      } else if (!progressive && r.seeded && y > 0) {
        pred = above[pp.plane][0];
      } else {
        pred = progressive ? rule.startProgressive : rule.startInterlaced;
      }
      // The residual wraps into 0 to mod - 1; at 8 bits, sample 3 with prediction 250 gives 9.
      int e = ((row[pp.pos] - pred) % mod + mod) % mod;
      // A chained sample codes its residual minus the residual of the chained sample before it in
      // the unit, wrapped again; chain restarts at 0 for each unit.
      if (rule.chain) {
        const int own = e;
        e = ((own - chain) % mod + mod) % mod;
        chain = own;
      }
      out.push_back(uint16_t(e));
    }
  }
  return out;
}

}  // namespace

EncodedFrame encodeFrame(const FrameSamples& f, const FrameLayout& layout) {
  const StreamRules r = streamRules(f.kind);
  const CodeSetId set = codeSetOf(f.kind, layout.scan);
  std::vector<RowValues> rows(f.height);
  const CodeBook* books[2] = {&codeBook(set, false), &codeBook(set, true)};
  // Empty for row 0; residualRow reads it only when y > 0.
  Planes above;
  for (int y = 0; y < f.height; ++y) {
    RowValues& out = rows[y];
    // Rows past layout.rows are coded.
    out.coding = size_t(y) < layout.rows.size() ? layout.rows[y] : RowCoding::Coded;
    const Planes cur = planesOf(f, y);
    if (out.coding == RowCoding::Coded) {
      out.values = residualRow(f, layout.scan, y, cur, above);
      uint64_t bits = 0;
      for (size_t i = 0; i < out.values.size(); ++i)
        bits += books[r.s[i % r.samples].primary]->words.at(out.values[i]).length;
      // A coded row is priced in codeword bits and, with rawWhenShorter, goes raw when that
      // exceeds bits per value times the value count. Raw rows then carry the samples themselves.
      if (layout.rawWhenShorter && bits > uint64_t(r.bits) * out.values.size()) out.coding = RowCoding::Raw;
    }
    if (out.coding == RowCoding::Raw) out.values.assign(f.v.begin() + ptrdiff_t(y) * f.rowValues(),
                                                        f.v.begin() + ptrdiff_t(y + 1) * f.rowValues());
    // Set whether the row was raw or coded, so the next row always predicts from the actual
    // samples.
    above = cur;
  }
  return encodeRows(f.kind, layout.scan, rows, layout.header, layout.leadingWords, layout.gapBits);
}

FrameSamples randomSamples(Kind kind, int width, int height, std::mt19937& rng) {
  FrameSamples f(kind, width, height);
  const StreamRules r = streamRules(kind);
  // step bounds the random walk, e.g. 2 at 8 bits; the masked rng() value is used only for a
  // sample with no left or upper neighbour.
  const int top = (1 << r.bits) - 1, step = 1 << (r.bits - 7);
  Planes above, cur;
  for (int y = 0; y < height; ++y) {
    // Twice the units leaves room for 4:2:2 luma and alpha at positions up to 2u + 1.
    for (auto& p : cur) p.assign(2 * f.units(), 0);
    for (int u = 0; u < f.units(); ++u)
      for (int s = 0; s < r.samples; ++s) {
        // Small steps from the neighbours in the sample's own plane, with one
        // value in twenty anywhere in the range.
        const PlanePos pp = planePos(r, u, s);
        const bool left = pp.pos > 0, up = y > 0;
        int ref = int(rng() & top);
        if (left && up) ref = (cur[pp.plane][pp.pos - 1] + above[pp.plane][pp.pos]) / 2;
        else if (left) ref = cur[pp.plane][pp.pos - 1];
        else if (up) ref = above[pp.plane][pp.pos];
        // Masking to the bit width makes a step past either end wrap around instead of clamping.
        const int v = (rng() % 20 ? ref + int(rng() % (2 * step + 1)) - step : int(rng())) & top;
        cur[pp.plane][pp.pos] = v;
        f.at(y, u, s) = uint16_t(v);
      }
    // After the swap cur holds the old row, which the next row's assign clears.
    std::swap(above, cur);
  }
  return f;
}

FrameSamples naturalSamples(Kind kind, int width, int height, uint32_t seed, double noiseSigma) {
  FrameSamples f(kind, width, height);
  const StreamRules r = streamRules(kind);
  const int top = (1 << r.bits) - 1;
  const double scale = top / 255.0;
  std::mt19937 rng(seed);
  // The noise sigma is given in 8-bit steps and scaled to the stream's width, like the patterns.
  std::normal_distribution<double> noise(0.0, noiseSigma * scale);
  for (int y = 0; y < height; ++y)
    for (int u = 0; u < f.units(); ++u)
      for (int s = 0; s < r.samples; ++s) {
        const PlanePos pp = planePos(r, u, s);
        // Luma and alpha positions of 4:2:2 are halved so that every plane's x counts pairs.
        const double x = r.model == Model::YCbCr422 && (pp.plane == 0 || pp.plane == 4) ? pp.pos / 2.0 : pp.pos;
        double v;
        if (r.s[s].alpha) {
          v = 200 + 30 * std::sin(y * 0.01);
        } else if (r.s[s].primary || r.model == Model::RGB) {
          v = 128 + 70 * std::sin(x * 0.004 + pp.plane) * std::cos(y * 0.003) + 40 * std::sin((x + y) * 0.0011);
        } else {
          v = 128 + 30 * std::sin(x * 0.002 + 2 * pp.plane) + 20 * std::cos(y * 0.004);
        }
        int q = int(std::lround(v * scale + noise(rng)));
        q = std::clamp(q, 0, top);
        // E.g. 128 becomes 0, and 100 becomes 228.
        if (r.s[s].offsetBinary) q = (q - 128) & 255;  // signed chroma centred on 0
        f.at(y, u, s) = uint16_t(q);
      }
  return f;
}

SinkResult decodeSamples(Kind kind, Scan scan, int width, int height, const EncodedFrame& frame,
                         const SinkOptions& options) {
  // Decoding starts at the word and bit where row data begins; e.g. bitsStart 165 is word 5, bit
  // 5.
  return decodeSamples(kind, scan, width, height, frame.bytes.data(), frame.bytes.size(),
                       int32_t(frame.bitsStart / 32), uint32_t(frame.bitsStart % 32), options);
}

}  // namespace varno::test
