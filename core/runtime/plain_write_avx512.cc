// SPDX-License-Identifier: MIT
// The plain-span writer with 64-byte registers (AVX-512 with VBMI and
// VBMI2): 64 bytes at a time, the bytes of each form are looked up (byte
// permutes over 128 entries and a blend, exact for any table), interleaved,
// and compressed to the bytes that count, the length of each form saying
// which; the last block loads only the bytes that count. A block whose
// forms are at most two bytes long is interleaved into two registers of 32
// forms, one with a form of three bytes into four registers of 16. A
// stretch of fewer than sixteen bytes is written by the scalar kernel.
#include <immintrin.h>

#include "core/runtime/avx512_lookup.h"
#include "core/runtime/plain_write.h"

namespace lex {
namespace {

// The byte indexes that interleave forms i (first bytes in a, second in b)
// for i from 0 to 31, then from 32 to 63.
struct Pairs {
  alignas(64) uint8_t index[2][64];
};
constexpr Pairs kPairs = [] {
  Pairs table{};
  for (int half = 0; half < 2; ++half)
    for (int i = 0; i < 32; ++i) {
      table.index[half][2 * i] = static_cast<uint8_t>(32 * half + i);
      table.index[half][2 * i + 1] = static_cast<uint8_t>(64 + 32 * half + i);
    }
  return table;
}();

// The byte indexes that interleave the forms 16q to 16q + 15 of quarter q
// into their first 48 bytes: each form's first two bytes from a (the pairs
// of q's half, as kPairs leaves them) and its third from b.
struct Triples {
  alignas(64) uint8_t index[4][64];
};
constexpr Triples kTriples = [] {
  Triples table{};
  for (int quarter = 0; quarter < 4; ++quarter)
    for (int j = 0; j < 16; ++j) {
      const int pair = 16 * (quarter % 2) + j;
      table.index[quarter][3 * j] = static_cast<uint8_t>(2 * pair);
      table.index[quarter][3 * j + 1] = static_cast<uint8_t>(2 * pair + 1);
      table.index[quarter][3 * j + 2] = static_cast<uint8_t>(64 + 16 * quarter + j);
    }
  return table;
}();

// Every second bit of a mask of pairs, and every third bit of one of
// triples (16 of them), from the first, second or third.
constexpr uint64_t kPairBits[2] = {0x5555555555555555u, 0xAAAAAAAAAAAAAAAAu};
constexpr uint64_t kTripleBits[3] = {0x249249249249u, 0x492492492492u, 0x924924924924u};

}  // namespace

uint8_t* plain_write_avx512(const PlainSpanTables& t, const uint8_t* p, size_t n,
                            const PlainDigraph* digraphs, size_t count, uint8_t* d) {
  // A few bytes (a blank between tags) cost less one by one than the
  // tables' loads.
  if (n < 16) return plain_write_scalar(t, p, n, digraphs, count, d);
  const uint8_t* const first_plane = t.form_planes;
  const uint8_t* const second_plane = t.form_planes + 256;
  const uint8_t* const third_plane = t.form_planes + 512;
  const uint8_t* const length_plane = t.form_planes + 768;
  const __m512i one = _mm512_set1_epi8(1), two = _mm512_set1_epi8(2);
  size_t next = 0;       // the next digraph
  uint64_t carried = 0;  // letters of a digraph that began in the block before
  for (size_t i = 0; i < n; i += 64) {
    // The last block reads only the bytes that count.
    const size_t bytes = n - i < 64 ? n - i : 64;
    const uint64_t valid = bytes == 64 ? ~uint64_t{0} : (uint64_t{1} << bytes) - 1;
    const __m512i v = _mm512_maskz_loadu_epi8(valid, p + i);
    const __m512i length = lookup_256(length_plane, v);
    __m512i first = lookup_256(first_plane, v);
    __m512i second = lookup_256(second_plane, v);
    uint64_t has_first = _mm512_mask_cmpge_epu8_mask(valid, length, one);
    uint64_t has_second = _mm512_mask_cmpge_epu8_mask(valid, length, two);
    uint64_t has_third = _mm512_mask_cmpgt_epu8_mask(valid, length, two);
    // Each digraph of the block writes its form at its head, and its other
    // letters nothing.
    uint64_t silent = carried;
    carried = 0;
    const size_t block_digraphs = next;
    for (; next < count && digraphs[next].at < i + bytes; ++next) {
      const PlainDigraph& digraph = digraphs[next];
      const size_t head = digraph.at - i;
      const uint32_t form = digraph.form;
      const uint64_t bit = uint64_t{1} << head;
      first = _mm512_mask_mov_epi8(first, bit, _mm512_set1_epi8(static_cast<char>(form)));
      second = _mm512_mask_mov_epi8(second, bit, _mm512_set1_epi8(static_cast<char>(form >> 8)));
      has_first |= bit;
      has_second = (has_second & ~bit) | ((form >> 24) >= 2 ? bit : 0);
      has_third = (has_third & ~bit) | ((form >> 24) >= 3 ? bit : 0);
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
    has_third &= ~silent;
    const __m512i low_pairs =
        _mm512_permutex2var_epi8(first, _mm512_load_si512(kPairs.index[0]), second);
    const __m512i high_pairs =
        _mm512_permutex2var_epi8(first, _mm512_load_si512(kPairs.index[1]), second);
    if (has_third == 0) {
      // Bit 2j of a half's mask for form j's first byte, 2j + 1 for its
      // second.
      const uint64_t low_mask =
          _pdep_u64(has_first, kPairBits[0]) | _pdep_u64(has_second, kPairBits[1]);
      const uint64_t high_mask =
          _pdep_u64(has_first >> 32, kPairBits[0]) | _pdep_u64(has_second >> 32, kPairBits[1]);
      _mm512_storeu_si512(d, _mm512_maskz_compress_epi8(low_mask, low_pairs));
      d += __builtin_popcountll(low_mask);
      _mm512_storeu_si512(d, _mm512_maskz_compress_epi8(high_mask, high_pairs));
      d += __builtin_popcountll(high_mask);
      continue;
    }
    // A form of three bytes: the third bytes too, and the forms by quarters,
    // bit 3j of a quarter's mask for form j's first byte, 3j + 1 for its
    // second, 3j + 2 for its third.
    __m512i third = lookup_256(third_plane, v);
    for (size_t k = block_digraphs; k < next; ++k)
      third = _mm512_mask_mov_epi8(third, uint64_t{1} << (digraphs[k].at - i),
                                   _mm512_set1_epi8(static_cast<char>(digraphs[k].form >> 16)));
    for (int quarter = 0; quarter < 4; ++quarter) {
      const int shift = 16 * quarter;
      const uint64_t mask = _pdep_u64(has_first >> shift, kTripleBits[0]) |
                            _pdep_u64(has_second >> shift, kTripleBits[1]) |
                            _pdep_u64(has_third >> shift, kTripleBits[2]);
      const __m512i forms = _mm512_permutex2var_epi8(
          quarter < 2 ? low_pairs : high_pairs, _mm512_load_si512(kTriples.index[quarter]), third);
      _mm512_storeu_si512(d, _mm512_maskz_compress_epi8(mask, forms));
      d += __builtin_popcountll(mask);
    }
  }
  return d;
}

}  // namespace lex
