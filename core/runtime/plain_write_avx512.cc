// SPDX-License-Identifier: MIT
// The plain-span writer with 64-byte registers (AVX-512 with VBMI and
// VBMI2): 64 bytes at a time, the first and second byte of each form are
// looked up (two byte permutes over 128 entries and a blend, exact for any
// table), interleaved into two registers of 32 forms, and compressed to the
// bytes that count, the length of each form saying which; the last block
// loads only the bytes that count. A block with a form of three bytes, and
// a stretch of fewer than sixteen, are written by the scalar kernel.
#include <immintrin.h>

#include "core/runtime/avx512_lookup.h"
#include "core/runtime/plain_write.h"

namespace lex {
namespace {

// The byte indexes that interleave forms i (first bytes in a, second in b)
// for i from `from` to from + 31.
inline __m512i interleave(int from) {
  alignas(64) uint8_t index[64];
  for (int i = 0; i < 32; ++i) {
    index[2 * i] = static_cast<uint8_t>(from + i);
    index[2 * i + 1] = static_cast<uint8_t>(64 + from + i);
  }
  return _mm512_load_si512(index);
}

}  // namespace

uint8_t* plain_write_avx512(const PlainSpanTables& t, const uint8_t* p, size_t n, uint8_t* d) {
  // A few bytes (a blank between tags) cost less one by one than the
  // tables' loads.
  if (n < 16) return plain_write_scalar(t, p, n, d);
  const __m512i low_half = interleave(0), high_half = interleave(32);
  const __m512i one = _mm512_set1_epi8(1), two = _mm512_set1_epi8(2);
  for (size_t i = 0; i < n; i += 64) {
    // The last block reads only the bytes that count.
    const size_t count = n - i < 64 ? n - i : 64;
    const uint64_t valid = count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
    const __m512i v = _mm512_maskz_loadu_epi8(valid, p + i);
    const __m512i length = lookup_256(t.form_planes + 512, v);
    if (_mm512_mask_cmpgt_epu8_mask(valid, length, two) != 0) {
      d = plain_write_scalar(t, p + i, count, d);
      continue;
    }
    const __m512i first = lookup_256(t.form_planes, v);
    const __m512i second = lookup_256(t.form_planes + 256, v);
    const uint64_t has_first = _mm512_mask_cmpge_epu8_mask(valid, length, one);
    const uint64_t has_second = _mm512_mask_cmpeq_epu8_mask(valid, length, two);
    // Bit 2j of a half's mask for the form's first byte, 2j + 1 for its
    // second.
    const uint64_t even = 0x5555555555555555u, odd = 0xAAAAAAAAAAAAAAAAu;
    const uint64_t low_mask = _pdep_u64(has_first, even) | _pdep_u64(has_second, odd);
    const uint64_t high_mask = _pdep_u64(has_first >> 32, even) | _pdep_u64(has_second >> 32, odd);
    const __m512i low_forms = _mm512_permutex2var_epi8(first, low_half, second);
    const __m512i high_forms = _mm512_permutex2var_epi8(first, high_half, second);
    _mm512_storeu_si512(d, _mm512_maskz_compress_epi8(low_mask, low_forms));
    d += __builtin_popcountll(low_mask);
    _mm512_storeu_si512(d, _mm512_maskz_compress_epi8(high_mask, high_forms));
    d += __builtin_popcountll(high_mask);
  }
  return d;
}

}  // namespace lex
