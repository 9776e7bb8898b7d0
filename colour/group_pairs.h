// Group writers of the twins that write a 10-bit 4:2:2 stream's pairs into a
// 4:2:2 destination (the groups of PairWriter): each sample brought to the
// slot's precision on its own. The line buffer holds such a stream's pairs
// as 16-bit words Y'0, Cb, Y'1, Cr, which is what these stores start from.
// Included from colour/group_writers.h.
#pragma once

#include <emmintrin.h>

#include <array>
#include <cstdint>

#include "colour/writers.h"
#include "decode/vector_rows.h"

namespace varno {

namespace group_detail {

// The pair words as the line buffer holds them: put() arguments 0 to 3.
template <Kind K, uint32_t Code>
constexpr bool pairWordsInLine() {
  return lineOrderFor<K, Code>() == std::array<int8_t, 6>{0, 1, 2, 3, 4, 5};
}

// The pshuflw/pshufhw immediate that puts four lanes (put() arguments 0 to
// 3) in the memory order of a layout's four fields.
constexpr int fieldShuffle(const Layout& l) {
  return l.fields[0].arg | l.fields[1].arg << 2 | l.fields[2].arg << 4 | l.fields[3].arg << 6;
}

// The destinations whose slots hold each value left-aligned in one byte or
// one little-endian 16-bit word, all four slots alike.
constexpr bool plainPairSlots(const Layout& l) {
  if (l.packing != Packing::Pair || l.bigEndian || (l.wordBytes != 1 && l.wordBytes != 2)) return false;
  for (int i = 0; i < 4; ++i)
    if (l.fields[i].top != l.fields[0].top || l.fields[i].lsb != 0) return false;
  return fieldShuffle(l) != -1;
}

// Four pairs as 16-bit words Y'0, Cb, Y'1, Cr (two pairs a register) at a
// stream precision, into the plain pair slots of Code: each sample moved
// down Down bits to the slot's precision and up Up bits to the slot's top,
// then into the layout's order; 16 bytes of bytes, or 32 of words.
template <uint32_t Code, int Down, int Up>
inline VARNO_INLINE void storePairWords(uint8_t* dest, __m128i w0, __m128i w1) {
  constexpr Layout l = layoutOf(Code);
  static_assert(plainPairSlots(l), "a 4:2:2 pair layout of bytes or little-endian words");
  static_assert(Down >= 0 && Up >= 0);
  constexpr int order = fieldShuffle(l);
  __m128i v[2] = {w0, w1};
  for (int i = 0; i < 2; ++i) {
    if constexpr (Down) v[i] = _mm_srli_epi16(v[i], Down);
    if constexpr (Up) v[i] = _mm_slli_epi16(v[i], Up);
    if constexpr (order != 0xE4) v[i] = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v[i], order), order);
  }
  if constexpr (l.wordBytes == 1) {
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(v[0], v[1]));
  } else {
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), v[0]);
    _mm_store_si128(reinterpret_cast<__m128i*>(dest) + 1, v[1]);
  }
}

}  // namespace group_detail

// '2vuy', 'yuvs', 'UYVY' (bytes) and 'v216' (little-endian 16-bit words)
// from a 10-bit 4:2:2 stream: four pairs per group.
template <Kind K, uint32_t Code>
struct GroupPairs {
  static constexpr Layout kLayout = layoutOf(Code);
  static_assert(kindInfo(K).model == Model::YCbCr422 && sourceBits(K) == 10, "a 10-bit 4:2:2 stream");
  static_assert(group_detail::pairWordsInLine<K, Code>(), "the line holds Y'0, Cb, Y'1, Cr");
  static constexpr Prec kPrec = workingPrecision(Code, K);
  static_assert(keepsTopBits<K, Code>() && kPrec.c0 == kPrec.c1, "the conversion is one shift");
  static constexpr int kDown = sourceBits(K) - kPrec.c0;
  // Bits from the working precision up to the slot's top.
  static constexpr int kUp = kLayout.fields[0].top - kPrec.c0;
  static constexpr TwinGeometry kGeometry = kLayout.wordBytes == 1 ? kFourByteUnits : kEightByteUnits;
  // The scalar stores of this family are its costliest step, so groups pay
  // in the gradient rows too (measured in its progressive twins).
  static constexpr bool kGradientGroups = true;

  template <class Regs, class Context>
  static VARNO_INLINE void store(uint8_t* dest, const Regs& g, const Context&) {
    static_assert(Regs::kLineRegs == 2, "16-bit pair words, two pairs per register");
    group_detail::storePairWords<Code, kDown, kUp>(dest, g.line[0], g.line[1]);
  }
};

// 'v210' from a 10-bit 4:2:2 stream: three pairs fill one 16-byte block of
// four little-endian words, the pairs' samples in the order Cb, Y'0, Cr, Y'1,
// three 10-bit fields a word from bit 0 up, bits 30 and 31 zero (the words
// V210Store writes one at a time).
namespace group_detail {
// pairs01: pairs 0 and 1 of the block as 16-bit words Y'0, Cb, Y'1, Cr; the
// low half of pair2: pair 2 (its high half is ignored).
inline VARNO_INLINE __m128i v210Block(__m128i pairs01, __m128i pair2) {
  // Two samples in stream order per 32-bit lane, the first at bit 0:
  // d0..d3 = Cb0 Y'0, Cr0 Y'1, Cb1 Y'2, Cr1 Y'3; e0, e1 = Cb2 Y'4, Cr2 Y'5.
  const __m128i weights = _mm_setr_epi16(1024, 1, 1024, 1, 1024, 1, 1024, 1);
  const __m128i d = _mm_madd_epi16(pairs01, weights);
  const __m128i e = _mm_madd_epi16(pair2, weights);
  // Each 64-bit lane gets its six samples in a row, 10 bits each: lane 0
  // d0 | d1 << 20 | d2 << 40, lane 1 d3 | e0 << 20 | e1 << 40.
  const __m128i t = _mm_or_si128(_mm_srli_si128(d, 12), _mm_slli_si128(e, 4));  // d3 e0 e1 -
  const __m128i first = _mm_unpacklo_epi64(d, t);                                // d0 d1 | d3 e0
  const __m128i last = _mm_unpackhi_epi64(d, t);                                 // d2 -  | e1 -
  const __m128i low32 = _mm_set_epi32(0, -1, 0, -1);
  const __m128i run = _mm_or_si128(
      _mm_or_si128(_mm_and_si128(first, low32), _mm_slli_epi64(_mm_srli_epi64(first, 32), 20)),
      _mm_slli_epi64(last, 40));
  // The upper three samples of each lane move up two bits into the next word.
  const __m128i low30 = _mm_set_epi32(0, 0x3FFFFFFF, 0, 0x3FFFFFFF);
  const __m128i high30 = _mm_set_epi32(0x3FFFFFFF, 0, 0x3FFFFFFF, 0);
  return _mm_or_si128(_mm_and_si128(run, low30), _mm_and_si128(_mm_slli_epi64(run, 2), high30));
}
}  // namespace group_detail

// 'v210' from a 10-bit 4:2:2 stream: three pairs, one block.
template <Kind K>
struct GroupV210 {
  static_assert(kindInfo(K).model == Model::YCbCr422 && sourceBits(K) == 10, "a 10-bit 4:2:2 stream");
  static_assert(keepsTopBits<K, kVarnoPixelv210>() && workingPrecision(kVarnoPixelv210, K).c0 == 10,
                "samples stored as decoded");
  static constexpr TwinGeometry kGeometry = kV210Pairs;
  static constexpr bool kGradientGroups = true;

  // From the line-buffer copy: pairs 0 and 1, then pair 2 in the low half.
  template <class Regs, class Context>
  static VARNO_INLINE void store(uint8_t* dest, const Regs& g, const Context&) {
    static_assert(group_detail::pairWordsInLine<K, kVarnoPixelv210>(), "the line holds Y'0, Cb, Y'1, Cr");
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), group_detail::v210Block(g.line[0], g.line[1]));
  }
};

}  // namespace varno
