// The search behind acceleration: in a state that stays in itself on every
// byte but one to three, the scanner jumps to the first of those bytes. One
// byte is memchr's job; for two or three, sixteen bytes are compared at a
// time against all of them.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/runtime/tables.h"

namespace lex {

// The first byte in [p, end) that is one of bytes[0..kAccelBytes), or end.
inline const uint8_t* find_first_of(const uint8_t* p, const uint8_t* end, const uint8_t* bytes) {
  const uint8_t a = bytes[0], b = bytes[1], c = bytes[2];
  if (p == end) return end;  // memchr wants a pointer to real bytes, even for none
  if (a == b && a == c) {
    const void* found = std::memchr(p, a, static_cast<size_t>(end - p));
    return found != nullptr ? static_cast<const uint8_t*>(found) : end;
  }
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(static_cast<char>(a));
  const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
  const __m128i vc = _mm_set1_epi8(static_cast<char>(c));
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                     _mm_cmpeq_epi8(v, vc));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && *p != a && *p != b && *p != c) ++p;
  return p;
}

}  // namespace lex
