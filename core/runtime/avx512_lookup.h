// SPDX-License-Identifier: MIT
// A lookup in a table of 256 bytes for each of 64 bytes at once, with the
// byte permutes of AVX-512 VBMI: two permutes over 128 entries each and a
// blend by the top bit of each byte, exact for any table. For the AVX-512
// kernels only (their files are compiled for that set).
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace lex {

inline __m512i lookup_256(const uint8_t* table, __m512i v) {
  const __m512i low =
      _mm512_permutex2var_epi8(_mm512_loadu_si512(table), v, _mm512_loadu_si512(table + 64));
  const __m512i high =
      _mm512_permutex2var_epi8(_mm512_loadu_si512(table + 128), v, _mm512_loadu_si512(table + 192));
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
}

}  // namespace lex
