// SPDX-License-Identifier: MIT
// The plain-span classifier with SSE2: the pair test is two table loads
// per byte, as in the scalar kernel, and the sixteen-bit results of eight
// bytes at a time become their two masks with a compare, a pack and a
// movemask, instead of a test and a shift per byte.
#include <emmintrin.h>

#include "core/runtime/plain_classify.h"

namespace lex {

PlainMasks plain_classify_sse2(const PlainSpanTables& t, const uint8_t* p) {
  alignas(16) uint16_t bits[64];
  const uint16_t* const first = t.first;
  const uint16_t* const second = t.second;
  for (int i = 0; i < 64; ++i) bits[i] = first[p[i]] & second[p[i + 1]];
  const __m128i stop_bits = _mm_set1_epi16(static_cast<short>(kStopBits));
  const __m128i zero = _mm_setzero_si128();
  PlainMasks masks;
  for (int i = 0; i < 64; i += 16) {
    const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(bits + i));
    const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(bits + i + 8));
    // No stop bit: all ones; a pack keeps one byte a lane.
    const __m128i none = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(low, stop_bits), zero),
                                         _mm_cmpeq_epi16(_mm_and_si128(high, stop_bits), zero));
    // The digraph bit is the sign of each lane.
    const __m128i digraph = _mm_packs_epi16(_mm_srai_epi16(low, 15), _mm_srai_epi16(high, 15));
    masks.stops |= uint64_t{static_cast<uint16_t>(~_mm_movemask_epi8(none))} << i;
    masks.digraphs |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(digraph))} << i;
  }
  return masks;
}

}  // namespace lex
