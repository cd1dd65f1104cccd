// Prose spans: stretches of running text (words, blanks and plain
// punctuation) in which every token is one letter, one digraph or one other
// byte, found 32 bytes at a time for the text run's fast path (text_run.h).
//
// A span starts at a token and ends just before a blank, and holds only
//  - ASCII letters but q, w, x and y, and the two-byte Serbian letters;
//  - blanks (space, tab, line feed) and the marks , . ! ? ; ( ) -.
// Why no rule longer than a letter or digraph can start inside it, by the
// first byte such a rule needs:
//  - addresses, e-mail, words with q, w, x or y, schemes, times and units
//    need "@", ":", a digit, q, w, x or y, or a "." followed by a letter: the
//    first four never stand in a span, and the last is refused. Each such
//    rule starts inside a run of letters (and . - + _) that a blank or mark
//    ends, and the blank that ends the span ends the run of its last word;
//  - tags, references, quotation marks and guillemets begin with a byte
//    that never stands in a span; ",," is a quotation mark and is refused;
//  - the rules that start with a blank or mark need after it a capital
//    Roman numeral (two capitals in a row, refused anywhere), "back" or
//    "home" in any case (refused after a blank or mark), or a guillemet;
//    "English" needs "ng", refused anywhere.
// Each refusal stops the span at the last blank before it: the rule that
// the refused bytes might start begins after that blank.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "transliterator/word_shape.h"

namespace kirilex {

#if defined(__SSE2__)
// A span test reads kSpanBlocks blocks of sixteen bytes, and three bytes
// more (for "back" and "home" at the end of the last).
inline constexpr size_t kSpanBlocks = 2;
inline constexpr size_t kSpanReach = 16 * kSpanBlocks + 4;

// What a span test found: the span's length (0: none) and the heads of
// digraphs in it that the letter after them may join (bit i for the byte
// at i), as in MixedWord.
struct ProseSpan {
  size_t length = 0;
  uint64_t heads = 0;
};

namespace detail {

// The bit masks of one sixteen-byte block of a span test.
struct SpanBlock {
  uint32_t allowed;     // letters (the first byte of a two-byte one), blanks, marks
  uint32_t leads;       // lead bytes of two-byte letters
  uint32_t blanks;      // space, tab, line feed
  uint32_t separators;  // blanks and marks that a rule may begin with
  uint32_t refused;     // "ng", ",,", a "." before a letter, two capitals
  uint32_t foreign;     // "back" or "home" in any case starts here
  uint32_t heads;       // d, l or n in either case before j, J or a lead byte
};

inline SpanBlock span_block(const uint8_t* p) {
  auto load = [p](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
  auto bytes = [](int c) { return _mm_set1_epi8(static_cast<char>(c)); };
  auto is = [&bytes](__m128i x, int c) { return _mm_cmpeq_epi8(x, bytes(c)); };
  auto in = [&bytes](__m128i x, int low, int high) {
    return _mm_and_si128(_mm_cmpgt_epi8(x, bytes(low - 1)), _mm_cmpgt_epi8(bytes(high + 1), x));
  };
  auto mask = [](__m128i x) { return static_cast<uint32_t>(_mm_movemask_epi8(x)); };
  auto fold = [&bytes](__m128i x) { return _mm_or_si128(x, bytes(0x20)); };
  const __m128i v = load(0), next = load(1), after_next = load(2), third = load(3);
  const __m128i lower = fold(v), next_lower = fold(next);
  const __m128i letters = serbian_ascii_letters(lower);
  const __m128i leads = two_byte_leads(v, next);
  // The blanks and marks of a span, as span_mark (letter_table.h) lists them.
  const __m128i blanks = _mm_or_si128(_mm_or_si128(is(v, ' '), is(v, '\n')), is(v, '\t'));
  // , - .   ( )   ! ; ?
  const __m128i separators =
      _mm_or_si128(_mm_or_si128(blanks, _mm_or_si128(is(v, ','), is(v, '.'))),
                   _mm_or_si128(_mm_or_si128(in(v, '(', ')'), is(v, '!')),
                                _mm_or_si128(is(v, ';'), is(v, '?'))));
  const __m128i allowed =
      _mm_or_si128(_mm_or_si128(letters, leads), _mm_or_si128(separators, is(v, '-')));
  const __m128i upper = in(v, 'A', 'Z');
  const __m128i next_upper = in(next, 'A', 'Z');
  const __m128i refused =
      _mm_or_si128(_mm_or_si128(_mm_and_si128(is(v, 'n'), is(next, 'g')),
                                _mm_and_si128(is(v, ','), is(next, ','))),
                   _mm_or_si128(_mm_and_si128(is(v, '.'), in(next_lower, 'a', 'z')),
                                _mm_and_si128(upper, next_upper)));
  const __m128i back =
      _mm_and_si128(_mm_and_si128(is(lower, 'b'), is(next_lower, 'a')),
                    _mm_and_si128(is(fold(after_next), 'c'), is(fold(third), 'k')));
  const __m128i home =
      _mm_and_si128(_mm_and_si128(is(lower, 'h'), is(next_lower, 'o')),
                    _mm_and_si128(is(fold(after_next), 'm'), is(fold(third), 'e')));
  const __m128i heads = digraph_heads(lower, next);
  return SpanBlock{mask(allowed),    mask(leads),   mask(blanks),
                   mask(separators), mask(refused), mask(_mm_or_si128(back, home)),
                   mask(heads)};
}

}  // namespace detail

// The span at `p` (kSpanReach bytes readable).
inline ProseSpan prose_span(const uint8_t* p) {
  uint64_t allowed = 0, leads = 0, blanks = 0, separators = 0, refused = 0, foreign = 0, heads = 0;
  for (size_t block = 0; block < kSpanBlocks; ++block) {
    const detail::SpanBlock masks = detail::span_block(p + 16 * block);
    const int at = static_cast<int>(16 * block);
    allowed |= uint64_t{masks.allowed} << at;
    leads |= uint64_t{masks.leads} << at;
    blanks |= uint64_t{masks.blanks} << at;
    separators |= uint64_t{masks.separators} << at;
    refused |= uint64_t{masks.refused} << at;
    foreign |= uint64_t{masks.foreign} << at;
    heads |= uint64_t{masks.heads} << at;
  }
  // A lead byte is allowed with its second byte. The last byte always
  // stops: a lead byte there would need the byte after the blocks.
  constexpr int kTop = static_cast<int>(16 * kSpanBlocks) - 1;
  const uint64_t stops =
      ~(allowed | leads << 1) | refused | (separators & (foreign >> 1)) | uint64_t{1} << kTop;
  const int first_stop = __builtin_ctzll(stops);
  // The last blank before the first stop, not at the start.
  const uint64_t ends = blanks & ((uint64_t{1} << first_stop) - 1) & ~uint64_t{1};
  ProseSpan span;
  if (ends == 0) return span;
  span.length = static_cast<size_t>(63 - __builtin_clzll(ends));
  span.heads = heads & ((uint64_t{1} << span.length) - 1);
  return span;
}
#endif

}  // namespace kirilex
