// The several-codewords-per-look-up tables of decode/symbol_stream.h, built
// on first use from the single-codeword decode.
#include <array>
#include <mutex>

#include "decode/fast_codes.h"
#include "decode/symbol_stream.h"

namespace varno {

Residual decodeCodeword(CodeSetId set, bool primary, uint64_t window) {
  const WideTable wide = wideTable(set, primary);
  const int primaryHalf = codeSetSpec(set).primaryHalf;
  if ((primary ? primaryHalf : 1 - primaryHalf) == 0) return decodeWide<0>(wide, codeTable(set), window);
  return decodeWide<1>(wide, codeTable(set), window);
}

namespace {

uint32_t step(const MultiTable& t, uint32_t sample, uint64_t window) {
  const Residual r = decodeCodeword(t.set, (t.primary >> sample) & 1, window);
  const uint32_t next = sample + 1 == t.samples ? 0 : sample + 1;
  return r.length | uint32_t(t.classOf[next]) << 5 | r.symbol << 8;
}

// The look-ups of a run: blocks of a refill and three look-ups while more
// than `keep` symbols are left to `end`. Unchecked: no refill tests the
// reader's bound (the caller has made sure none needs to); otherwise each does.
template <class T, int Classes, bool Unchecked>
[[gnu::noinline]] T* lookUps(BitReader& br, const MultiTable& t, T* out, T* end, ptrdiff_t keep, uint32_t& cls) {
  BitReader r = br;
  const LookUpChain<T, Classes> chain(t);
  const uint8_t* lb = chain.classTable(cls);
  T* const stop = end - keep;
  while (out < stop) chain.template block<Unchecked>(r, lb, out);
  r.untag();
  br = r;
  cls = chain.classOf(lb);
  return out;
}

}  // namespace

template <class T, int Classes>
T* decodeSymbols(BitReader& br, const MultiTable& t, T* out, T* end, bool exact, uint32_t& cls) {
  br.untag();  // the caller's pumped look-ups may leave it tagged
  // A block writes at most 3 symbols (one per look-up for 16-bit symbols).
  constexpr ptrdiff_t kBlockSymbols = sizeof(T) == 1 ? 9 : 3;
  const ptrdiff_t keep = exact ? kBlockSymbols - 1 : 0;
  if (end - out > keep) {
    // The blocks stop within an overshoot of the end.
    out = br.loadsWithin(runReadBytes(uint64_t(end - out))) ? lookUps<T, Classes, true>(br, t, out, end, keep, cls)
                                                           : lookUps<T, Classes, false>(br, t, out, end, keep, cls);
  }
  if (exact) {
    // One look-up at a time while its symbols end by `end`; a first
    // codeword longer than the index, or one look-up too many, by the
    // codeword's own code.
    while (out != end) {
      br.settle();
      const uint64_t window = br.window64();
      const size_t i = size_t(window >> (64 - kMultiBits));
      const uint8_t* const lb = multiClass(t.lengths, cls);
      uint32_t word;
      std::memcpy(&word, multiSymbols(lb, i), 4);
      const uint32_t count = word >> 24;
      if (lb[i] != 0 && count <= uint32_t(end - out)) {
        br.skip(lb[i] & 63);
        for (uint32_t k = 0; k < count; ++k) *out++ = T(word >> (8 * k));
        cls = lb[i] >> 6;
        continue;
      }
      const uint32_t left = uint32_t(end - out) % t.samples;
      const uint32_t x = step(t, left ? t.samples - left : 0, window);
      br.skip(x & 31);
      *out++ = T(x >> 8);
      cls = x >> 5 & 7;
    }
    br.settle();
  }
  return out;
}

template uint8_t* decodeSymbols<uint8_t, 1>(BitReader&, const MultiTable&, uint8_t*, uint8_t*, bool, uint32_t&);
template uint8_t* decodeSymbols<uint8_t, 2>(BitReader&, const MultiTable&, uint8_t*, uint8_t*, bool, uint32_t&);
template uint8_t* decodeSymbols<uint8_t, 3>(BitReader&, const MultiTable&, uint8_t*, uint8_t*, bool, uint32_t&);
template uint8_t* decodeSymbols<uint8_t, 4>(BitReader&, const MultiTable&, uint8_t*, uint8_t*, bool, uint32_t&);

namespace {

constexpr int kTableCount = 2 * kKindCount;
static_assert([] {
  for (int k = 0; k < kKindCount; ++k)
    if (patternClasses(Kind(k)) > kMaxClasses) return false;
  return true;
}(), "every kind's pattern has at most kMaxClasses classes");

struct Storage {
  MultiTable t;
  alignas(64) std::array<uint8_t, kMaxClasses * kMultiClassBytes> bytes;  // laid out as MultiTable says
};

void build(Storage& st, Kind k, Scan scan) {
  const StreamRules rules = streamRules(k);
  const int n = rules.samples;
  MultiTable& t = st.t;
  t.set = codeSetOf(k, scan);
  t.table = codeTable(t.set);
  t.samples = uint8_t(n);
  t.primary = 0;
  for (int s = 0; s < n; ++s) t.primary |= uint32_t(rules.s[s].primary) << s;
  // Classes: the distinct rotations of the pattern's codes.
  auto rotation = [&](int s) {
    uint32_t r = 0;
    for (int j = 0; j < n; ++j) r |= ((t.primary >> ((s + j) % n)) & 1) << j;
    return r;
  };
  int classes = 0;
  uint32_t seen[6] = {};
  for (int s = 0; s < n; ++s) {
    int c = 0;
    while (c < classes && seen[c] != rotation(s)) ++c;
    if (c == classes) {
      seen[classes] = rotation(s);
      t.sampleOf[classes++] = uint8_t(s);
    }
    t.classOf[s] = uint8_t(c);
  }
  const int primaryHalf = codeSetSpec(t.set).primaryHalf;
  for (int c = 0; c < classes; ++c) {
    const int s = t.sampleOf[c];
    t.halfOf[c] = uint8_t(rules.s[s].primary ? primaryHalf : 1 - primaryHalf);
    t.nextOf[c] = t.classOf[(s + 1) % n];
  }
  const uint32_t most = rules.bits == 8 ? 3 : 1;
  for (int c = 0; c < classes; ++c)
    for (uint32_t i = 0; i < kMultiEntries; ++i) {
      const uint64_t window = uint64_t(i) << (64 - kMultiBits);
      uint32_t used = 0, count = 0, symbols = 0;
      int s = t.sampleOf[c];
      while (count < most) {
        const Residual r = decodeCodeword(t.set, (t.primary >> s) & 1, window << used);
        if (used + r.length > kMultiBits) break;
        symbols |= r.symbol << (8 * count);
        used += r.length;
        ++count;
        s = (s + 1) % n;
      }
      uint8_t* const base = multiClass(st.bytes.data(), uint32_t(c));
      base[i] = count ? uint8_t(used | uint32_t(t.classOf[s]) << 6) : 0;
      const uint32_t word = count ? symbols | count << 24 : 0;
      std::memcpy(multiSymbols(base, i), &word, 4);
    }
  t.lengths = st.bytes.data();
}

}  // namespace

const MultiTable& multiTable(Kind k, Scan s) {
  static std::array<std::once_flag, kTableCount> once;
  static std::array<Storage, kTableCount> tables;
  const int i = 2 * int(k) + (s == Scan::Interlaced ? 1 : 0);
  std::call_once(once[i], [&] { build(tables[i], k, s); });
  return tables[i].t;
}

}  // namespace varno
