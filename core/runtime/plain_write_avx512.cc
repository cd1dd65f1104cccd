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
#include "core/runtime/packed_form.h"
#include "core/runtime/plain_write.h"

#include <cstring>

namespace lex {
namespace {

// The byte indexes that interleave forms i (first bytes in a, second in b)
// for i from 0 to 31, then from 32 to 63.
struct Interleave {
  alignas(64) uint8_t index[2][64];
};
constexpr Interleave kInterleave = [] {
  Interleave table{};
  for (int half = 0; half < 2; ++half)
    for (int i = 0; i < 32; ++i) {
      table.index[half][2 * i] = static_cast<uint8_t>(32 * half + i);
      table.index[half][2 * i + 1] = static_cast<uint8_t>(64 + 32 * half + i);
    }
  return table;
}();

// The block of `bytes` bytes at p (from `base` in the span) byte by byte:
// the bytes in `silent` write nothing, and a digraph's head among the
// digraphs before `next` its form.
uint8_t* write_block_scalar(const PlainSpanTables& t, const uint8_t* p, size_t bytes,
                            uint64_t silent, const PlainDigraph* digraphs, size_t next,
                            size_t base, uint8_t* d) {
  size_t k = next;
  while (k > 0 && digraphs[k - 1].at >= base) --k;
  for (size_t i = 0; i < bytes; ++i) {
    uint32_t form = t.form[p[i]];
    if (k < next && digraphs[k].at == base + i) form = digraphs[k++].form;
    if ((silent >> i) & 1) continue;
    put_form(d, form);
  }
  return d;
}

}  // namespace

uint8_t* plain_write_avx512(const PlainSpanTables& t, const uint8_t* p, size_t n,
                            const PlainDigraph* digraphs, size_t count, uint8_t* d) {
  // A few bytes (a blank between tags) cost less one by one than the
  // tables' loads.
  if (n < 16) return plain_write_scalar(t, p, n, digraphs, count, d);
  const __m512i low_half = _mm512_load_si512(kInterleave.index[0]);
  const __m512i high_half = _mm512_load_si512(kInterleave.index[1]);
  const __m512i one = _mm512_set1_epi8(1), two = _mm512_set1_epi8(2);
  size_t next = 0;         // the next digraph
  uint64_t carried = 0;    // letters of a digraph that began in the block before
  for (size_t i = 0; i < n; i += 64) {
    // The last block reads only the bytes that count.
    const size_t bytes = n - i < 64 ? n - i : 64;
    const uint64_t valid = bytes == 64 ? ~uint64_t{0} : (uint64_t{1} << bytes) - 1;
    const __m512i v = _mm512_maskz_loadu_epi8(valid, p + i);
    const __m512i length = lookup_256(t.form_planes + 512, v);
    __m512i first = lookup_256(t.form_planes, v);
    __m512i second = lookup_256(t.form_planes + 256, v);
    uint64_t has_first = _mm512_mask_cmpge_epu8_mask(valid, length, one);
    uint64_t has_second = _mm512_mask_cmpeq_epu8_mask(valid, length, two);
    uint64_t longer = _mm512_mask_cmpgt_epu8_mask(valid, length, two);
    // Each digraph of the block writes its form at its head, and its other
    // letters nothing.
    uint64_t silent = carried;
    carried = 0;
    bool wide_digraph = false;
    for (; next < count && digraphs[next].at < i + bytes; ++next) {
      const PlainDigraph& digraph = digraphs[next];
      const size_t head = digraph.at - i;
      const uint32_t form = digraph.form;
      if ((form >> 24) > 2) wide_digraph = true;
      const uint64_t bit = uint64_t{1} << head;
      first = _mm512_mask_mov_epi8(first, bit, _mm512_set1_epi8(static_cast<char>(form)));
      second = _mm512_mask_mov_epi8(second, bit, _mm512_set1_epi8(static_cast<char>(form >> 8)));
      has_first |= bit;
      has_second = (has_second & ~bit) | ((form >> 24) == 2 ? bit : 0);
      longer &= ~bit;
      // The letters after the head, in this block and the next.
      for (size_t at = head + 1; at < head + digraph.length; ++at) {
        if (at < 64)
          silent |= uint64_t{1} << at;
        else
          carried |= uint64_t{1} << (at - 64);
      }
    }
    has_first &= ~silent;
    has_second &= ~silent;
    longer &= ~silent;
    if (longer != 0 || wide_digraph) {
      // A form of three bytes: this block byte by byte.
      d = write_block_scalar(t, p + i, bytes, silent, digraphs, next, i, d);
      continue;
    }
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
