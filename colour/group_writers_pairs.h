// Group writers of 4:4:4 pixels into the 4:2:2 destinations ('2vuy', 'yuvs',
// 'UYVY', 'v216'; 'v210'): a group of pixels becomes pairs whose chroma is
// the 1-2-1 filter of the pixels' chroma, the left neighbour of the group's
// first pair being the pixel just before the group.
//
// A store takes its group's pixels from the line-buffer copy, two pixels a
// register (lanes Y', Cb, Cr and a spare lane, which may hold anything and is
// never read; 10-bit samples), and the pixel before the group from `prev`.
// Included from colour/group_writers.h.
#pragma once

#include "decode/routine.h"

#if VARNO_VECTOR_TWINS

#include <emmintrin.h>

#include <cstdint>

#include "colour/convert_common.h"
#include "colour/layouts.h"
#include "decode/vector_rows.h"

namespace varno {

namespace group_detail {

// The samples of 2N pixels (N pairs, N = 4, or 3 with the fourth register a
// copy of the third) gathered per pair: y holds Y'0, Y'1 of pair k in lanes
// 2k and 2k + 1; sum the 1-2-1 sums C[2k - 1] + 2 C[2k] + C[2k + 1] of its
// two chroma samples in lanes 2k and 2k + 1, Cb first unless CrFirst.
struct PairSums {
  __m128i y, sum;
};

// The filter this gathering serves (the 1-2-1 sum, rounded).
static_assert(filterPairChroma(1023, 1023, 1023) == 1023 && filterPairChroma(100, 200, 300) == 200 &&
              filterPairChroma(0, 1, 0) == 1 && filterPairChroma(1, 0, 0) == 0 && filterPairChroma(1, 0, 1) == 1);

template <bool CrFirst>
inline VARNO_INLINE PairSums gatherPairs(const __m128i (&px)[4], __m128i prev) {
  const __m128i low = _mm_set1_epi32(0xFFFF);
  // Per dword: (Y', Cb) and (Cr, spare) of the even pixels 0, 2, 4, 6, and
  // of the odd ones.
  const __m128i lo01 = _mm_unpacklo_epi32(px[0], px[1]), lo23 = _mm_unpacklo_epi32(px[2], px[3]);
  const __m128i hi01 = _mm_unpackhi_epi32(px[0], px[1]), hi23 = _mm_unpackhi_epi32(px[2], px[3]);
  const __m128i evenYCb = _mm_unpacklo_epi64(lo01, lo23), evenCr = _mm_unpackhi_epi64(lo01, lo23);
  const __m128i oddYCb = _mm_unpacklo_epi64(hi01, hi23), oddCr = _mm_unpackhi_epi64(hi01, hi23);
  // The chroma of a pixel in one dword, in the destination's order.
  auto chroma = [&](__m128i yCb, __m128i cr) VARNO_INLINE {
    if constexpr (CrFirst) return _mm_or_si128(_mm_and_si128(cr, low), _mm_andnot_si128(low, yCb));
    else return _mm_or_si128(_mm_srli_epi32(yCb, 16), _mm_slli_epi32(cr, 16));
  };
  const __m128i even = chroma(evenYCb, evenCr), odd = chroma(oddYCb, oddCr);
  // The odd pixels one pair up, the pixel before the group in front.
  const __m128i prevChroma = CrFirst ? _mm_shufflelo_epi16(prev, 0x06) : _mm_srli_si128(prev, 2);
  const __m128i left =
      _mm_or_si128(_mm_slli_si128(odd, 4), _mm_and_si128(prevChroma, _mm_setr_epi32(-1, 0, 0, 0)));
  PairSums r;
  r.y = _mm_or_si128(_mm_and_si128(evenYCb, low), _mm_slli_epi32(oddYCb, 16));
  r.sum = _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(even, even), odd), left);
  return r;
}

}  // namespace group_detail

// '2vuy', 'yuvs', 'UYVY' (byte slots, 4 bytes a pair) and 'v216' (16-bit
// slots, 8 bytes a pair) from 4:4:4 pixels of 10-bit samples: 4 pairs a
// group, 16 or 32 bytes. Luma and chroma at precision P of the slots (the
// stream's 10 bits cut to it), placed below the slot's top bit; the slot
// order from the layout.
template <uint32_t Code, Prec P>
struct GroupPairs444 {
  static constexpr Layout L = layoutOf(Code);
  static_assert(L.packing == Packing::Pair && !L.bigEndian && (L.wordBytes == 1 || L.wordBytes == 2));
  static constexpr bool isChroma(int arg) { return arg == 1 || arg == 3; }  // Cb, Cr
  static constexpr bool kChromaFirst = isChroma(L.fields[0].arg);
  static constexpr bool kCrFirst = L.fields[kChromaFirst ? 0 : 1].arg == 3;
  static_assert(isChroma(L.fields[kChromaFirst ? 2 : 3].arg) && !isChroma(L.fields[kChromaFirst ? 1 : 0].arg) &&
                    L.fields[kChromaFirst ? 1 : 0].arg == 0,
                "chroma and luma slots alternate, Y'0 first");
  static_assert(P.c0 == P.c1 && P.c1 == P.c2 && P.c0 <= 10);
  static constexpr int kTop = L.fields[0].top;
  static constexpr TwinGeometry kGeometry = L.wordBytes == 1 ? kPixelPairs : kPixelPairs8;

  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint16_t, 8>& g, const Context&) {
    const __m128i px[4] = {g.line[0], g.line[1], g.line[2], g.line[3]};
    const group_detail::PairSums s = group_detail::gatherPairs<kCrFirst>(px, g.prev);
    // The filtered chroma (S + 2) >> 2, then cut from 10 bits to P; each cut
    // truncates, so the two shifts are one.
    __m128i c = _mm_srli_epi16(_mm_add_epi16(s.sum, _mm_set1_epi16(2)), 2 + 10 - P.c0);
    __m128i y = _mm_srli_epi16(s.y, 10 - P.c0);
    if constexpr (kTop > P.c0) {
      c = _mm_slli_epi16(c, kTop - P.c0);
      y = _mm_slli_epi16(y, kTop - P.c0);
    }
    const __m128i first = kChromaFirst ? c : y, second = kChromaFirst ? y : c;
    __m128i* out = reinterpret_cast<__m128i*>(dest);
    if constexpr (L.wordBytes == 1) {
      _mm_store_si128(out, _mm_or_si128(first, _mm_slli_epi16(second, 8)));
    } else {
      _mm_store_si128(out, _mm_unpacklo_epi16(first, second));
      _mm_store_si128(out + 1, _mm_unpackhi_epi16(first, second));
    }
  }
};

// 'v210' from 4:4:4 pixels of 10-bit samples: 6 pixels (3 pairs) a group,
// one 16-byte block of four words of three 10-bit fields
//   (Cb0, Y'0, Cr0) (Y'1, Cb1, Y'2) (Cr1, Y'3, Cb2) (Y'4, Cr2, Y'5).
// Fields at bit 0 or 20 of their word lie wholly in one 16-bit lane (the one
// at 20 as the value << 4); those at bit 10 are placed as the value << 2 in
// the word's low lane of a second register, which moves up one byte.
struct GroupV210From444 {
  static constexpr TwinGeometry kGeometry = kV210PixelPairs;
  static_assert(layoutOf(kVarnoPixelv210).packing == Packing::V210);

  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint16_t, 6>& g, const Context&) {
    const __m128i px[4] = {g.line[0], g.line[1], g.line[2], g.line[2]};
    const group_detail::PairSums s = group_detail::gatherPairs<false>(px, g.prev);
    // c: Cb0 Cr0 Cb1 Cr1 Cb2 Cr2, y: Y'0 to Y'5.
    const __m128i c = _mm_srli_epi16(_mm_add_epi16(s.sum, _mm_set1_epi16(2)), 2), y = s.y;
    // Lanes Cb0, Cr0, Y'1, Y'2, Cr1, Cb2, Y'4, Y'5: fields at bits 0 and 20.
    const __m128i outer = _mm_unpacklo_epi64(_mm_unpacklo_epi32(c, _mm_srli_si128(y, 2)),
                                             _mm_unpackhi_epi32(_mm_slli_si128(c, 2), y));
    // Lanes Y'0, -, Cb1, -, Y'3, -, Cr2, -: fields at bit 10.
    const __m128i middle = _mm_and_si128(_mm_shufflehi_epi16(_mm_unpacklo_epi32(y, _mm_srli_si128(c, 4)), 0xF1),
                                         _mm_set1_epi32(0xFFFF));
    const __m128i v = _mm_or_si128(_mm_mullo_epi16(outer, _mm_setr_epi16(1, 16, 1, 16, 1, 16, 1, 16)),
                                   _mm_slli_si128(_mm_slli_epi16(middle, 2), 1));
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), v);
  }
};

}  // namespace varno

#endif  // VARNO_VECTOR_TWINS
