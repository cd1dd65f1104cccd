// SPDX-License-Identifier: MIT
// The plain-span classifier with 32-byte registers (AVX2). A byte shuffle
// looks up sixteen entries, so a lookup of 256 is sixteen: for each high
// half h, the index x ^ (h << 4), raised by 0x70 with saturation, keeps
// its low half and has its top bit clear exactly when x's high half is h,
// and the shuffle gives zero for every other byte.
#include <immintrin.h>

#include "core/runtime/plain_classify.h"

namespace lex {
namespace {

// plane[v] for each of the 32 bytes of v.
inline __m256i lookup(const uint8_t* plane, __m256i v) {
  __m256i result = _mm256_setzero_si256();
  const __m256i raise = _mm256_set1_epi8(0x70);
  for (int h = 0; h < 16; ++h) {
    const __m256i row = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + 16 * h)));
    const __m256i index =
        _mm256_adds_epu8(_mm256_xor_si256(v, _mm256_set1_epi8(static_cast<char>(h << 4))), raise);
    result = _mm256_or_si256(result, _mm256_shuffle_epi8(row, index));
  }
  return result;
}

inline uint32_t nonzero(__m256i v) {
  return ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
}

}  // namespace

PlainMasks plain_classify_avx2(const PlainSpanTables& t, const uint8_t* p) {
  PlainMasks masks;
  const __m256i stop_high = _mm256_set1_epi8(static_cast<char>(kStopBits >> 8));
  const __m256i digraph_high = _mm256_set1_epi8(static_cast<char>(kDigraphBit >> 8));
  for (int half = 0; half < 2; ++half) {
    const uint8_t* q = p + 32 * half;
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 1));
    const __m256i low = _mm256_and_si256(lookup(t.planes, x), lookup(t.planes + 512, y));
    const __m256i high = _mm256_and_si256(lookup(t.planes + 256, x), lookup(t.planes + 768, y));
    const uint32_t stops = nonzero(low) | nonzero(_mm256_and_si256(high, stop_high));
    const uint32_t digraphs = nonzero(_mm256_and_si256(high, digraph_high));
    masks.stops |= uint64_t{stops} << (32 * half);
    masks.digraphs |= uint64_t{digraphs} << (32 * half);
  }
  return masks;
}

}  // namespace lex
