// The several-codewords look-ups read the same codewords as the one-codeword
// step, and stop where they must: exactly after the last one asked for, or
// (a run read ahead) a few symbols past it, with the reader and the class of
// the next position left to match.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "decode/symbol_stream.h"

namespace varno {
namespace {

struct Stream {
  const char* what;
  std::vector<uint8_t> bytes;
};

// Uniform bits (many codewords over the look-up's 12 bits) and bits mostly
// zero or mostly one (long runs of the shortest codewords of either end).
std::vector<Stream> streams(size_t n) {
  std::mt19937 rng(7);
  std::vector<Stream> s = {{"uniform", {}}, {"sparse", {}}, {"dense", {}}};
  for (size_t i = 0; i < n; ++i) {
    const uint8_t a = uint8_t(rng()), b = uint8_t(rng()), c = uint8_t(rng());
    s[0].bytes.push_back(a);
    s[1].bytes.push_back(a & b & c);
    s[2].bytes.push_back(a | b | c);
  }
  return s;
}

template <Kind K, Scan S>
void checkKind() {
  constexpr int kClasses = patternClasses(K);
  const MultiTable& t = multiTable(K, S);
  const uint32_t n = t.samples;
  for (const Stream& st : streams(4096)) {
    // The whole buffer, and a bound 40 bytes in: the runs then read past
    // it (as zeros) through the checked refills.
    for (size_t bytes : {st.bytes.size(), size_t(40)}) {
      const uint8_t* end = st.bytes.data() + bytes;
      auto reader = [&] {
        BitReader r;
        r.begin(st.bytes.data(), 0, 0, end);
        return r;
      };
      for (uint32_t units : {1u, 7u, 300u}) {
        const uint32_t want = units * n;
        // The one-codeword step, a few symbols beyond what is asked.
        std::vector<uint32_t> ref;
        std::vector<int64_t> at = {0};
        BitReader r = reader();
        for (uint32_t i = 0; i < want + kSymbolOvershoot; ++i) {
          const Residual c = decodeCodeword(t.set, (t.primary >> (i % n)) & 1, r.window64());
          r.skip(c.length);
          r.settle();
          ref.push_back(c.symbol);
          at.push_back(r.bitIndex());
        }
        for (bool exact : {true, false}) {
          const std::string name = std::string(st.what) + " bound " + std::to_string(bytes) + " units " +
                                   std::to_string(units) + (exact ? " exact" : " ahead");
          std::vector<uint8_t> out(want + kSymbolSlack, 0xEE);
          BitReader br = reader();
          uint32_t cls = t.classOf[0];
          const uint8_t* e = decodeSymbols<uint8_t, kClasses>(br, t, out.data(), out.data() + want, exact, cls);
          const uint32_t got = uint32_t(e - out.data());
          if (exact) {
            ASSERT_EQ(got, want) << name;
          }
          ASSERT_GE(got, want) << name;
          ASSERT_LE(got, want + kSymbolOvershoot) << name;
          for (uint32_t i = 0; i < got; ++i) ASSERT_EQ(out[i], ref[i]) << name << " symbol " << i;
          EXPECT_EQ(br.bitIndex(), at[got]) << name;
          EXPECT_EQ(cls, t.classOf[got % n]) << name;
        }
      }
    }
  }
}

TEST(SymbolStream, RunsReadTheCodewordsOfTheOneCodewordStep) {
  checkKind<Kind::YCbCr8bv422, Scan::Progressive>();
  checkKind<Kind::YCbCr8bv422, Scan::Interlaced>();
  checkKind<Kind::RGB8bf, Scan::Progressive>();
  checkKind<Kind::YCbCrA8bv4444, Scan::Progressive>();
}

}  // namespace
}  // namespace varno
