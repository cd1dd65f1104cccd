// The prose-span test's byte classes for 64 bytes with 32-byte AVX2
// registers, for processors that have them (the text run picks it at start,
// see prose_span.h). It computes exactly what span_masks<4> computes with
// sixteen-byte registers, the same classes in the same order, and a test
// holds the two against each other; only the width differs, and with it the
// number of instructions (a third, with three-operand forms and each
// constant loaded from memory instead of built in a register).
//
// Every function here carries the target attribute itself, so that nothing
// outside this file is compiled for AVX2.
#include <array>
#include <cstdint>

#include "transliterator/prose_span.h"
#include "transliterator/wide_registers.h"

#if defined(__SSE2__)
namespace kirilex::detail {

constinit std::array<Splat, 256> splat_rows = [] {
  std::array<Splat, 256> rows{};
  for (int b = 0; b < 256; ++b)
    for (uint8_t& byte : rows[b].bytes) byte = static_cast<uint8_t>(b);
  return rows;
}();

namespace {

// Bytes from kLow to kHigh (signed compare: bytes from 0x80 on are below).
template <int kLow, int kHigh>
KIRILEX_WIDE __m256i in(__m256i x) {
  return _mm256_and_si256(_mm256_cmpgt_epi8(x, bytes<kLow - 1>()),
                          _mm256_cmpgt_epi8(bytes<kHigh + 1>(), x));
}
KIRILEX_WIDE __m256i fold(__m256i x) { return _mm256_or_si256(x, bytes<0x20>()); }

// letter_seconds (word_shape.h) at twice the width.
struct WideSeconds {
  __m256i after_c4, after_c5;
};
KIRILEX_WIDE WideSeconds letter_seconds(__m256i x) {
  const __m256i even = both(x, bytes<0xFE>());
  return WideSeconds{either(either(is<0x86>(even), is<0x8C>(even)), is<0x90>(even)),
                     either(is<0xA0>(even), either(is<0xBD>(x), is<0xBE>(x)))};
}

// The classes of the 32 bytes at `p`, as span_block and the word_shape.h
// classes define them, bit i for the byte at i.
struct Block32 {
  uint64_t allowed, leads, blanks, separators, refused, foreign, heads, text_only, opens;
};

template <bool kTextMode>
[[gnu::target("avx2")]] Block32 block32(const uint8_t* p) {
  const __m256i v = load(p), next = load(p + 1), after_next = load(p + 2), third = load(p + 3);
  const __m256i lower = fold(v), next_lower = fold(next);
  // serbian_ascii_letters: a-z in either case but q, w, x and y.
  const __m256i alpha = in<'a', 'z'>(lower);
  const __m256i wxy =
      both(_mm256_cmpgt_epi8(lower, bytes<'v'>()), _mm256_cmpgt_epi8(bytes<'z'>(), lower));
  const __m256i letters = _mm256_andnot_si256(either(wxy, is<'q'>(lower)), alpha);
  // two_byte_leads: C4 or C5 with a second byte that makes a letter.
  const WideSeconds next_seconds = letter_seconds(next);
  const __m256i leads =
      either(both(is<0xC4>(v), next_seconds.after_c4), both(is<0xC5>(v), next_seconds.after_c5));
  const __m256i blanks = either(either(is<' '>(v), is<'\n'>(v)), is<'\t'>(v));
  const __m256i separators =
      either(either(blanks, either(is<','>(v), is<'.'>(v))),
             either(either(in<'(', ')'>(v), is<'!'>(v)), either(is<';'>(v), is<'?'>(v))));
  const __m256i digits = in<'0', '9'>(v);
  const __m256i allowed =
      either(either(letters, leads), either(either(separators, digits), is<'-'>(v)));
  const __m256i roman =
      either(both(either(is<'I'>(v), is<'V'>(v)), either(is<'I'>(next), is<'V'>(next))),
             both(is<'M'>(v), either(either(is<'C'>(next), is<'D'>(next)), is<'M'>(next))));
  const __m256i next_alpha = in<'a', 'z'>(next_lower);
  const __m256i refused =
      either(either(both(is<'n'>(v), is<'g'>(next)), both(is<','>(v), is<','>(next))),
             either(both(is<'.'>(v), next_alpha), roman));
  const __m256i unit =
      either(either(next_alpha, is<0xC2>(next)),
             both(is<' '>(next), either(is<'m'>(after_next), is<'k'>(after_next))));
  const __m256i refused_all = either(refused, both(digits, unit));
  const __m256i back = both(both(is<'b'>(lower), is<'a'>(next_lower)),
                            both(is<'c'>(fold(after_next)), is<'k'>(fold(third))));
  const __m256i home = both(both(is<'h'>(lower), is<'o'>(next_lower)),
                            both(is<'m'>(fold(after_next)), is<'e'>(fold(third))));
  // digraph_heads: d, l or n in either case before j, J or a lead byte.
  const __m256i heads = both(either(either(is<'d'>(lower), is<'l'>(lower)), is<'n'>(lower)),
                             either(is<'j'>(next_lower), is<0xC4>(both(next, bytes<0xFE>()))));
  if constexpr (!kTextMode) {
    return Block32{mask(allowed),     mask(leads),
                   mask(blanks),      mask(separators),
                   mask(refused_all), mask(either(back, home)),
                   mask(heads),       0,
                   mask(is<'<'>(v))};
  }
  const WideSeconds v_seconds = letter_seconds(v);
  const __m256i seconds = either(v_seconds.after_c4, v_seconds.after_c5);
  const __m256i high = _mm256_andnot_si256(either(seconds, is<0xC4>(both(v, bytes<0xFE>()))),
                                           _mm256_cmpgt_epi8(_mm256_setzero_si256(), v));
  const __m256i text_only = either(either(is<'"'>(v), is<'\''>(v)), either(is<'`'>(v), high));
  return Block32{mask(allowed),    mask(leads),       mask(blanks),
                 mask(separators), mask(refused_all), mask(either(back, home)),
                 mask(heads),      mask(text_only),   mask(is<'<'>(v))};
}

}  // namespace

template <bool kTextMode>
[[gnu::target("avx2")]] SpanMasks span_masks_avx2(const uint8_t* p) {
  const Block32 low = block32<kTextMode>(p), high = block32<kTextMode>(p + 32);
  return SpanMasks{low.allowed | high.allowed << 32, low.leads | high.leads << 32,
                   low.blanks | high.blanks << 32,   low.separators | high.separators << 32,
                   low.refused | high.refused << 32, low.foreign | high.foreign << 32,
                   low.heads | high.heads << 32,     low.text_only | high.text_only << 32,
                   low.opens | high.opens << 32};
}

template SpanMasks span_masks_avx2<false>(const uint8_t* p);
template SpanMasks span_masks_avx2<true>(const uint8_t* p);

bool has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace kirilex::detail
#endif
