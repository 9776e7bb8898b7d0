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
#include "colour/group_pairs.h"
#include "colour/layouts.h"
#include "decode/vector_rows.h"

namespace varno {

namespace group_detail {

// The samples of 2N pixels (N pairs, N = 4, or 3 with the fourth register a
// copy of the third) gathered per pair: y holds Y'0, Y'1 of pair k in lanes
// 2k and 2k + 1; chroma its two filtered chroma samples in lanes 2k and
// 2k + 1, Cb first: (C[2k - 1] + 2 C[2k] + C[2k + 1] + 2) >> 2.
struct GatheredPairs {
  __m128i y, chroma;
};

// The filter this gathering computes.
static_assert(filterPairChroma(1023, 1023, 1023) == 1023 && filterPairChroma(100, 200, 300) == 200 &&
              filterPairChroma(0, 1, 0) == 1 && filterPairChroma(1, 0, 0) == 0 && filterPairChroma(1, 0, 1) == 1);

inline VARNO_INLINE GatheredPairs gatherPairs(const __m128i (&px)[4], __m128i prev) {
  const __m128i low = _mm_set1_epi32(0xFFFF);
  // Per dword: (Y', Cb) and (Cr, spare) of the even pixels 0, 2, 4, 6, and
  // of the odd ones.
  const __m128i lo01 = _mm_unpacklo_epi32(px[0], px[1]), lo23 = _mm_unpacklo_epi32(px[2], px[3]);
  const __m128i hi01 = _mm_unpackhi_epi32(px[0], px[1]), hi23 = _mm_unpackhi_epi32(px[2], px[3]);
  const __m128i evenYCb = _mm_unpacklo_epi64(lo01, lo23), evenCr = _mm_unpackhi_epi64(lo01, lo23);
  const __m128i oddYCb = _mm_unpacklo_epi64(hi01, hi23), oddCr = _mm_unpackhi_epi64(hi01, hi23);
  // The chroma of a pixel in one dword, Cb low.
  auto chroma = [&](__m128i yCb, __m128i cr) VARNO_INLINE {
    return _mm_or_si128(_mm_srli_epi32(yCb, 16), _mm_slli_epi32(cr, 16));
  };
  const __m128i even = chroma(evenYCb, evenCr), odd = chroma(oddYCb, oddCr);
  // The odd pixels one pair up, the pixel before the group in front.
  const __m128i prevChroma = _mm_srli_si128(prev, 2);
  const __m128i left =
      _mm_or_si128(_mm_slli_si128(odd, 4), _mm_and_si128(prevChroma, _mm_setr_epi32(-1, 0, 0, 0)));
  const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(even, even), odd), left);
  GatheredPairs r;
  r.y = _mm_or_si128(_mm_and_si128(evenYCb, low), _mm_slli_epi32(oddYCb, 16));
  r.chroma = _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(2)), 2);
  return r;
}

}  // namespace group_detail

// '2vuy', 'yuvs', 'UYVY' (byte slots, 4 bytes a pair) and 'v216' (16-bit
// slots, 8 bytes a pair) from 4:4:4 pixels of 10-bit samples: 4 pairs a
// group, 16 or 32 bytes, stored as the pair words of a 4:2:2 stream at
// precision P of the slots (the stream's 10 bits cut to it).
template <uint32_t Code, Prec P>
struct GroupPairs444 {
  static constexpr Layout L = layoutOf(Code);
  static_assert(P.c0 == P.c1 && P.c1 == P.c2 && P.c0 <= 10);
  static constexpr TwinGeometry kGeometry = L.wordBytes == 1 ? kPixelPairs : kPixelPairs8;

  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint16_t, 8>& g, const Context&) {
    const __m128i px[4] = {g.line[0], g.line[1], g.line[2], g.line[3]};
    // The cut to P truncates after the filter.
    const group_detail::GatheredPairs s = group_detail::gatherPairs(px, g.prev);
    group_detail::storePairWords<Code, 10 - P.c0, L.fields[0].top - P.c0>(
        dest, _mm_unpacklo_epi16(s.y, s.chroma), _mm_unpackhi_epi16(s.y, s.chroma));
  }
};

// 'v210' from 4:4:4 pixels of 10-bit samples: 6 pixels (3 pairs) a group,
// one block, packed as a 4:2:2 stream's three pairs.
struct GroupV210From444 {
  static constexpr TwinGeometry kGeometry = kV210PixelPairs;

  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint16_t, 6>& g, const Context&) {
    const __m128i px[4] = {g.line[0], g.line[1], g.line[2], g.line[2]};
    // chroma: Cb0 Cr0 Cb1 Cr1 Cb2 Cr2, y: Y'0 to Y'5; interleaved, the pair
    // words Y'0 Cb Y'1 Cr of pairs 0 and 1, then of pair 2.
    const group_detail::GatheredPairs s = group_detail::gatherPairs(px, g.prev);
    _mm_store_si128(reinterpret_cast<__m128i*>(dest),
                    group_detail::v210Block(_mm_unpacklo_epi16(s.y, s.chroma), _mm_unpackhi_epi16(s.y, s.chroma)));
  }
};

}  // namespace varno

#endif  // VARNO_VECTOR_TWINS
