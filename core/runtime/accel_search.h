// SPDX-License-Identifier: MIT
// The searches behind acceleration. In a state that stays in itself on
// every byte but one to three, the scanner jumps to the first of those
// bytes: one byte is memchr's job; for two or three, sixteen bytes are
// compared at a time against all of them. In a state that stays in itself on
// the bytes of a few ranges, it jumps to the first byte outside them:
// sixteen bytes at a time, a byte b is inside the range from `first` of
// length `span` + 1 when b - first (wrapping) saturates to 0 after taking
// `span` away.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/runtime/vector_build.h"

#if defined(LEX_SSE2)
#include <emmintrin.h>
#endif

#include "core/runtime/tables.h"

namespace lex {

#if defined(LEX_SSE2)
// A bit for each of the sixteen bytes at p that is one of three.
struct ThreeBytes {
  __m128i a, b, c;
  explicit ThreeBytes(const uint8_t* bytes)
      : a(_mm_set1_epi8(static_cast<char>(bytes[0]))),
        b(_mm_set1_epi8(static_cast<char>(bytes[1]))),
        c(_mm_set1_epi8(static_cast<char>(bytes[2]))) {}
  int hits(const uint8_t* p) const {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)),
                                          _mm_cmpeq_epi8(v, c)));
  }
};
#endif

// The first byte in [p, end) that is one of bytes[0..kAccelBytes), or end.
inline const uint8_t* find_first_of(const uint8_t* p, const uint8_t* end, const uint8_t* bytes) {
  const uint8_t a = bytes[0], b = bytes[1], c = bytes[2];
  if (p == end) return end;  // memchr wants a pointer to real bytes, even for none
  // memchr for one byte over a long way; a short one (the rest of a tag)
  // costs less without the call.
  if (a == b && a == c && end - p > 64) {
    const void* found = std::memchr(p, a, static_cast<size_t>(end - p));
    return found != nullptr ? static_cast<const uint8_t*>(found) : end;
  }
#if defined(LEX_SSE2)
  const ThreeBytes three(bytes);
  while (end - p >= 16) {
    if (const int mask = three.hits(p); mask != 0)
      return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && *p != a && *p != b && *p != c) ++p;
  return p;
}

// The same where the bytes up to `readable` (at least `end`) may be read:
// sixteen at a time to the end with no byte-wise tail, as the rest of a
// tag is short.
inline const uint8_t* find_first_of_near(const uint8_t* p, const uint8_t* end,
                                         const uint8_t* readable, const uint8_t* bytes) {
#if defined(LEX_SSE2)
  if (end - p <= 64 && readable - end >= 16) {
    const ThreeBytes three(bytes);
    for (; p < end; p += 16) {
      if (const int mask = three.hits(p); mask != 0) {
        const uint8_t* const found = p + __builtin_ctz(static_cast<unsigned>(mask));
        return found < end ? found : end;
      }
    }
    return end;
  }
#endif
  (void)readable;
  return find_first_of(p, end, bytes);
}

// The first byte in [p, end) outside every range of `ranges` (kStayRanges
// first bytes, then as many lengths less one), or end.
inline const uint8_t* find_first_outside(const uint8_t* p, const uint8_t* end,
                                         const uint8_t* ranges) {
  auto inside = [ranges](uint8_t byte) {
    for (int k = 0; k < kStayRanges; ++k)
      if (static_cast<uint8_t>(byte - ranges[k]) <= ranges[kStayRanges + k]) return true;
    return false;
  };
  // Most jumps are short (the rest of a word): the first bytes one by one.
  for (int k = 0; k < 4 && p < end; ++k, ++p)
    if (!inside(*p)) return p;
#if defined(LEX_SSE2)
  if (end - p >= 16) {
    __m128i first[kStayRanges], span[kStayRanges];
    for (int k = 0; k < kStayRanges; ++k) {
      first[k] = _mm_set1_epi8(static_cast<char>(ranges[k]));
      span[k] = _mm_set1_epi8(static_cast<char>(ranges[kStayRanges + k]));
    }
    const __m128i zero = _mm_setzero_si128();
    do {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i in = zero;
      for (int k = 0; k < kStayRanges; ++k)
        in = _mm_or_si128(in,
                          _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(v, first[k]), span[k]), zero));
      const int outside = ~_mm_movemask_epi8(in) & 0xFFFF;
      if (outside != 0) return p + __builtin_ctz(static_cast<unsigned>(outside));
      p += 16;
    } while (end - p >= 16);
  }
#endif
  while (p < end && inside(*p)) ++p;
  return p;
}

}  // namespace lex
