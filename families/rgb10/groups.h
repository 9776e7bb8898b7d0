// Group writers of the family's vector twins: four pixels of 10-bit samples,
// held as the line buffer holds them (16-bit lanes R, G, B and alpha or a
// spare lane, two pixels per register), stored with aligned 16-byte stores
// into 32, 'b64a', 'F10k' and 'F210': the bytes the scalar writers store for
// the same samples. A spare lane may hold anything; nothing is taken from it.
#pragma once

#include "decode/routine.h"

#if VARNO_VECTOR_TWINS

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

#include "colour/layouts.h"
#include "decode/vector_rows.h"

namespace varno::rgb10 {

namespace group_detail {

// The two bytes of every 16-bit lane swapped: big-endian words.
inline VARNO_INLINE __m128i swapBytes16(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }

}  // namespace group_detail

// 32: bytes alpha, R, G, B, each the top 8 bits of its sample; the alpha byte
// from the stream or the call's fill.
template <bool StreamAlpha>
struct Group32 {
  static constexpr int kUnitBytes = 4;
  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint16_t>& g, const Context& c) {
    // Bytes R, G, B, alpha per pixel, R lowest.
    const __m128i b = _mm_packus_epi16(_mm_srli_epi16(g.line[0], 2), _mm_srli_epi16(g.line[1], 2));
    const __m128i low = StreamAlpha ? _mm_srli_epi32(b, 24) : _mm_set1_epi32(int32_t(c.fill));
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), _mm_or_si128(_mm_slli_epi32(b, 8), low));
  }
};

// 'b64a': big-endian words alpha, R, G, B, each the sample << 6; alpha from
// the stream or the call's fill (at 10 bits).
template <bool StreamAlpha>
struct GroupB64a {
  static constexpr int kUnitBytes = 8;
  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint16_t>& g, const Context& c) {
    for (int i = 0; i < 2; ++i) {
      // Lanes alpha, R, G, B of both pixels.
      __m128i v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(g.line[i], 0x93), 0x93);
      if constexpr (!StreamAlpha) {
        const int16_t a = int16_t(c.fill);
        v = _mm_or_si128(_mm_and_si128(v, _mm_setr_epi16(0, -1, -1, -1, 0, -1, -1, -1)),
                         _mm_setr_epi16(a, 0, 0, 0, a, 0, 0, 0));
      }
      _mm_store_si128(reinterpret_cast<__m128i*>(dest) + i, group_detail::swapBytes16(_mm_slli_epi16(v, 6)));
    }
  }
};

// 'F10k' and 'F210': one big-endian word per pixel with R, G and B in
// 10-bit fields from bit Low (B) up, R's field ending at bit Low + 30.
template <int Low>
struct GroupPacked10 {
  static constexpr int kUnitBytes = 4;
  template <class Context>
  static VARNO_INLINE void store(uint8_t* dest, const GroupRegs<uint16_t>& g, const Context&) {
    using group_detail::swapBytes16;
    // Per pixel, 32-bit lanes R << 10 | G and B << Low; the word is the first
    // moved up by 10 + Low, ORed with the second.
    const __m128i weights = _mm_setr_epi16(1024, 1, 1 << Low, 0, 1024, 1, 1 << Low, 0);
    __m128i w[2];
    for (int i = 0; i < 2; ++i) {
      const __m128i m = _mm_madd_epi16(g.line[i], weights);
      w[i] = _mm_shuffle_epi32(_mm_or_si128(_mm_slli_epi32(m, 10 + Low), _mm_srli_epi64(m, 32)), 0x08);
    }
    // The four words, then each one's bytes reversed.
    const __m128i s = swapBytes16(_mm_unpacklo_epi64(w[0], w[1]));
    _mm_store_si128(reinterpret_cast<__m128i*>(dest), _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xB1), 0xB1));
  }
};

// The group writer of the twin of stream kind K into destination Code.
template <Kind K, uint32_t Code>
using GroupWriter = std::conditional_t<
    Code == kVarnoPixel32, Group32<kindInfo(K).alpha>,
    std::conditional_t<Code == kVarnoPixelb64a, GroupB64a<kindInfo(K).alpha>,
                       GroupPacked10<Code == kVarnoPixelF10k ? 2 : 0>>>;

// Where the packed formats put their fields.
static_assert(layoutOf(kVarnoPixelF10k).fields[2].lsb == 2 && layoutOf(kVarnoPixelF210).fields[2].lsb == 0);

}  // namespace varno::rgb10

#endif  // VARNO_VECTOR_TWINS
