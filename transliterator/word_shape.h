// SPDX-License-Identifier: MIT
// Sixteen-byte tests of the shape of a word, for the text run's word path
// (text_run.h): a word of plain ASCII letters without digraphs, or one that
// also holds two-byte letters and digraphs, neither with "ng" (which may
// belong to "English"). Such words need little of the letter tables but
// each letter's form. The byte classes behind them (letters, lead bytes of
// two-byte letters, heads of digraphs) serve the prose-span test as well
// (prose_span.h). The static_asserts hold the letter sets these tests
// assume against the tables derived from the rules.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "transliterator/conditions.h"
#include "transliterator/letter_table.h"

namespace kirilex {

#if defined(__SSE2__)
// The ASCII letters but q, w, x and y, as the tests below and the class
// tables of span_masks_avx2.cc assume them.
constexpr bool serbian_ascii_letter(int b) {
  const int lower = b | 0x20;
  return lower >= 'a' && lower <= 'z' && lower != 'q' && lower != 'w' && lower != 'x' &&
         lower != 'y';
}

// Byte classes of sixteen bytes, shared by the word tests here and the
// prose-span test (prose_span.h); `lower` is the bytes with 0x20 set, `next`
// the bytes one on. Bytes from 0x80 on compare as negative, so they are no
// ASCII letters.
//
// The ASCII letters but q, w, x and y (words with those stay Latin).
inline __m128i serbian_ascii_letters(__m128i lower) {
  const __m128i alpha = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                      _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), lower));
  const __m128i wxy = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('v')),
                                    _mm_cmpgt_epi8(_mm_set1_epi8('z'), lower));
  return _mm_andnot_si128(_mm_or_si128(wxy, _mm_cmpeq_epi8(lower, _mm_set1_epi8('q'))), alpha);
}

// The second bytes of x that make a two-byte letter after C4, and after C5
// (c4_letter_second and c5_letter_second below).
struct LetterSeconds {
  __m128i after_c4, after_c5;
};
inline LetterSeconds letter_seconds(__m128i x) {
  auto is = [](__m128i y, int c) { return _mm_cmpeq_epi8(y, _mm_set1_epi8(static_cast<char>(c))); };
  const __m128i even = _mm_and_si128(x, _mm_set1_epi8(static_cast<char>(0xFE)));
  return LetterSeconds{_mm_or_si128(_mm_or_si128(is(even, 0x86), is(even, 0x8C)), is(even, 0x90)),
                       _mm_or_si128(is(even, 0xA0), _mm_or_si128(is(x, 0xBD), is(x, 0xBE)))};
}

// The lead bytes of two-byte Serbian letters: C4 or C5 with a second byte
// that makes a letter with it.
inline __m128i two_byte_leads(__m128i v, __m128i next) {
  auto is = [](__m128i x, int c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(c))); };
  const LetterSeconds seconds = letter_seconds(next);
  return _mm_or_si128(_mm_and_si128(is(v, 0xC4), seconds.after_c4),
                      _mm_and_si128(is(v, 0xC5), seconds.after_c5));
}

// d, l or n in either case before j, J or a lead byte: the heads of
// digraphs that the letter after them may join.
inline __m128i digraph_heads(__m128i lower, __m128i next) {
  auto is = [](__m128i x, int c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(c))); };
  const __m128i heads = _mm_or_si128(_mm_or_si128(is(lower, 'd'), is(lower, 'l')), is(lower, 'n'));
  const __m128i seconds =
      _mm_or_si128(is(_mm_or_si128(next, _mm_set1_epi8(0x20)), 'j'),
                   is(_mm_and_si128(next, _mm_set1_epi8(static_cast<char>(0xFE))), 0xC4));
  return _mm_and_si128(heads, seconds);
}

// The length of the word at `p` (sixteen bytes and one more readable) when
// it is one to fifteen ASCII letters without q, w, x or y, holds no head of
// a digraph before j, J or a two-byte letter and no "ng", and is not
// followed by a two-byte letter; 16 otherwise. Such a word needs nothing of
// the letter tables but each letter's form. (The static_asserts below check
// these letter sets against the tables.)
inline size_t simple_ascii_word(const uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  auto bytes = [](char c) { return _mm_set1_epi8(c); };
  const __m128i lower = _mm_or_si128(v, bytes(0x20));
  const __m128i letters = serbian_ascii_letters(lower);
  const __m128i ng = _mm_and_si128(_mm_cmpeq_epi8(v, bytes('n')), _mm_cmpeq_epi8(next, bytes('g')));
  const unsigned letter_mask = static_cast<unsigned>(_mm_movemask_epi8(letters));
  const unsigned complex_mask =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(digraph_heads(lower, next), ng)));
  const unsigned length = static_cast<unsigned>(__builtin_ctz(~letter_mask));  // 16 at most
  if (length == 16 || (complex_mask & ((1u << length) - 1)) != 0 || (p[length] & 0xFE) == 0xC4)
    return 16;
  return length;
}

// True when the `count` bytes at `p` (a multiple of sixteen) are all ASCII
// letters or bytes of letters outside ASCII (from 0x80 on).
inline bool letters_only(const uint8_t* p, size_t count) {
  for (size_t i = 0; i < count; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
    const __m128i alpha = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                        _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), lower));
    if (_mm_movemask_epi8(_mm_or_si128(alpha, v)) != 0xFFFF) return false;
  }
  return true;
}

// The letter sets that simple_ascii_word assumes, against the tables: the
// letters are the ASCII letters but q, w, x and y, the heads of digraphs are
// d, l and n in either case, and every second letter of a digraph is j, J or
// a two-byte letter.
constexpr bool simple_words_agree(const LetterTable& table) {
  for (int b = 0; b < 128; ++b) {
    const int lower = b | 0x20;
    const bool letter = serbian_ascii_letter(b);
    if ((table.ascii[b] != 0) != letter) return false;
    const bool head = letter && (lower == 'd' || lower == 'l' || lower == 'n');
    if ((table.kind[b] >= LetterTable::kHead) != head) return false;
  }
  for (const auto& row : table.digraph)
    for (int key = 0; key < 128; ++key)
      if (row[key] != 0 && key != 'j' && key != 'J') return false;
  return true;
}
static_assert(simple_words_agree(kLetterTables[HTML_TEXT]) &&
              simple_words_agree(kLetterTables[PLAIN_TEXT]) &&
              simple_words_agree(kLetterTables[QUOTED_VALUE]) &&
              simple_words_agree(kLetterTables[BARE_VALUE]));

// The second bytes that make a two-byte letter after C4 and after C5.
constexpr bool c4_letter_second(int b) {
  return b == 0x86 || b == 0x87 || b == 0x8C || b == 0x8D || b == 0x90 || b == 0x91;
}
constexpr bool c5_letter_second(int b) { return b == 0xA0 || b == 0xA1 || b == 0xBD || b == 0xBE; }

// The shape of a word that mixed_word takes: its length in bytes, and the
// heads of digraphs in it that the letter after them may join (bit i for
// the byte at i): only the digraph table tells whether it does.
struct MixedWord {
  size_t length = 16;  // 16: not such a word
  unsigned heads = 0;
};

// The word at `p` (sixteen bytes and one more readable) when it is one to
// fifteen bytes of ASCII letters without q, w, x or y and of two-byte
// letters, with no "ng". It is written with one lookup per byte in the
// table's word_form, but at the heads, which the digraph table decides.
inline MixedWord mixed_word(const uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  auto bytes = [](int c) { return _mm_set1_epi8(static_cast<char>(c)); };
  auto is = [&bytes](__m128i x, int c) { return _mm_cmpeq_epi8(x, bytes(c)); };
  const __m128i lower = _mm_or_si128(v, bytes(0x20));
  const __m128i letters = serbian_ascii_letters(lower);
  const unsigned leads = static_cast<unsigned>(_mm_movemask_epi8(two_byte_leads(v, next)));
  const unsigned ng =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(is(v, 'n'), is(next, 'g'))));
  const unsigned word =
      static_cast<unsigned>(_mm_movemask_epi8(letters)) | leads | ((leads << 1) & 0xFFFF);
  const unsigned length = static_cast<unsigned>(__builtin_ctz(~word));  // 16 at most
  MixedWord shape;
  if (length == 0 || length == 16) return shape;
  const unsigned inside = (1u << length) - 1;
  if ((ng & inside) != 0) return shape;
  shape.length = length;
  shape.heads = static_cast<unsigned>(_mm_movemask_epi8(digraph_heads(lower, next))) & inside;
  return shape;
}

// The second bytes that mixed_word assumes, against the tables.
constexpr bool mixed_words_agree(const LetterTable& table) {
  for (int b = 0x80; b < 0xC0; ++b)
    if ((table.two_byte[b & 0x3F] != 0) != c4_letter_second(b) ||
        (table.two_byte[0x40 | (b & 0x3F)] != 0) != c5_letter_second(b))
      return false;
  return table.consistent;
}
static_assert(mixed_words_agree(kLetterTables[HTML_TEXT]) &&
              mixed_words_agree(kLetterTables[PLAIN_TEXT]) &&
              mixed_words_agree(kLetterTables[QUOTED_VALUE]) &&
              mixed_words_agree(kLetterTables[BARE_VALUE]));
#endif

}  // namespace kirilex
