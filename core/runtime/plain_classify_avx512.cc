// SPDX-License-Identifier: MIT
// The plain-span classifier with 64-byte registers (AVX-512 with the byte
// permutes of VBMI): each table lookup of 64 bytes is two permutes over
// 128 entries and a blend by the top bit, exact for any table.
#include <immintrin.h>

#include "core/runtime/avx512_lookup.h"
#include "core/runtime/plain_classify.h"

namespace lex {

PlainMasks plain_classify_avx512(const PlainSpanTables& t, const uint8_t* p) {
  const __m512i x = _mm512_loadu_si512(p);
  const __m512i y = _mm512_loadu_si512(p + 1);
  const __m512i low = _mm512_and_si512(lookup_256(t.planes, x), lookup_256(t.planes + 512, y));
  const __m512i high =
      _mm512_and_si512(lookup_256(t.planes + 256, x), lookup_256(t.planes + 768, y));
  PlainMasks masks;
  masks.stops = _mm512_test_epi8_mask(low, low) |
                _mm512_test_epi8_mask(high, _mm512_set1_epi8(static_cast<char>(kStopBits >> 8)));
  masks.digraphs =
      _mm512_test_epi8_mask(high, _mm512_set1_epi8(static_cast<char>(kDigraphBit >> 8)));
  return masks;
}

}  // namespace lex
