// SPDX-License-Identifier: MIT
// The plain-span classifier with 64-byte registers (AVX-512 with the byte
// permutes of VBMI): each table lookup of 64 bytes is two permutes over
// 128 entries and a blend by the top bit, exact for any table.
#include <immintrin.h>

#include "core/runtime/plain_classify.h"

namespace lex {
namespace {

// plane[v] for each of the 64 bytes of v.
inline __m512i lookup(const uint8_t* plane, __m512i v) {
  const __m512i low = _mm512_permutex2var_epi8(_mm512_loadu_si512(plane), v,
                                               _mm512_loadu_si512(plane + 64));
  const __m512i high = _mm512_permutex2var_epi8(_mm512_loadu_si512(plane + 128), v,
                                                _mm512_loadu_si512(plane + 192));
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
}

}  // namespace

PlainMasks plain_classify_avx512(const PlainSpanTables& t, const uint8_t* p) {
  const __m512i x = _mm512_loadu_si512(p);
  const __m512i y = _mm512_loadu_si512(p + 1);
  const __m512i low = _mm512_and_si512(lookup(t.planes, x), lookup(t.planes + 512, y));
  const __m512i high = _mm512_and_si512(lookup(t.planes + 256, x), lookup(t.planes + 768, y));
  PlainMasks masks;
  masks.stops = _mm512_test_epi8_mask(low, low) |
                _mm512_test_epi8_mask(high, _mm512_set1_epi8(static_cast<char>(kStopBits >> 8)));
  masks.digraphs =
      _mm512_test_epi8_mask(high, _mm512_set1_epi8(static_cast<char>(kDigraphBit >> 8)));
  return masks;
}

}  // namespace lex
