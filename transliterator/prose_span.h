// SPDX-License-Identifier: MIT
// Prose spans: stretches of running text (words, numbers, blanks and plain
// punctuation) in which every token is one letter, one digraph or one other
// byte, found with sixteen-byte tests for the text run's fast path
// (text_run.h). Each byte is classified once into bit masks kept for 64
// bytes at a time (SpanWindow), and a span is read off them.
//
// A span starts at a token and holds only
//  - ASCII letters but q, w, x and y, and the two-byte Serbian letters;
//  - digits, blanks (space, tab, line feed) and the marks , . ! ? ; ( ) -;
//  - in text mode also " ' ` and the bytes of any other character
//    (text_span_byte, letter_table.h): the quotation-mark rules belong to
//    pages, and the one rule of text mode with a byte from 0x80 on is the
//    degree sign after a digit, which is refused.
// It ends at the last blank before the first byte that stops it (not
// allowed, or refused as below), and takes that blank too unless the stop
// comes right after it; or, where that byte is a "<", right before it: no
// rule that starts inside a word, blank or mark goes on with a "<" (the
// tags of the separators that follow Roman numerals, BACK and HOME come
// after words that are refused).
// Why no rule longer than a letter or digraph can start inside it, by the
// first byte such a rule needs:
//  - addresses, e-mail, words with q, w, x or y and schemes need "@", ":",
//    q, w, x or y, or a "." followed by a letter: the first four never
//    stand in a span, and the last is refused. Times and units need a digit
//    followed by a letter, by C2 (a degree sign) or by a space and "m" or
//    "k" (5 mb, 3 km/h): all are refused. Each such rule starts inside a
//    run of letters, digits (and . - + _, and the space of a unit) that a
//    blank or mark ends, and the blank that ends the span lies before the
//    run of the refused byte;
//  - tags, references, quotation marks and guillemets begin with a byte
//    that never stands in a span; ",," is a quotation mark and is refused;
//  - the rules that start with a blank or mark need after it a Roman
//    numeral in capitals (its first two letters, II, IV, VI, MC, MD or MM,
//    refused anywhere), "back" or "home" in any case (refused after a
//    blank or mark), or a guillemet;
//    "English" needs "ng", refused anywhere.
// Each refusal stops the span at the last blank before it: the rule that
// the refused bytes might start begins after that blank, or at it, when
// the refused byte follows it (the blank is then left out).
// Some refusals take a little more than they must, so that the classes
// stay simple to find with wide registers (span_masks_avx2.cc): after "."
// and after a digit any byte from 0x40 to 0x7F counts as a letter; F and Y
// count as I and V in the first two letters of a Roman numeral; "-" counts
// as a separator before BACK and HOME. Refusing more only ends spans
// sooner.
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
  uint32_t separators;  // blanks and marks that a rule may begin with, and "-"
  uint32_t refused;     // "ng", ",,", a "." before a letter, a Roman numeral, a unit's digit
  uint32_t foreign;     // "back" or "home" in any case starts here
  uint32_t heads;       // d, l or n in either case before j, J or a lead byte
  uint32_t text_only;   // bytes a span holds in text mode only (text_span_byte)
  uint32_t opens;       // "<"
};

// With kTextMode, the bytes that spans hold in text mode only as well
// (text_only stays 0 otherwise).
template <bool kTextMode>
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
  // , - .   ( )   ! ; ?  ("-" begins no rule, but counts here as it does
  // with wide registers)
  const __m128i separators = _mm_or_si128(
      _mm_or_si128(_mm_or_si128(blanks, is(v, '-')), _mm_or_si128(is(v, ','), is(v, '.'))),
      _mm_or_si128(_mm_or_si128(in(v, '(', ')'), is(v, '!')),
                   _mm_or_si128(is(v, ';'), is(v, '?'))));
  const __m128i digits = in(v, '0', '9');
  const __m128i allowed =
      _mm_or_si128(_mm_or_si128(letters, leads), _mm_or_si128(separators, digits));
  // The first two letters of a Roman numeral: II, IV, VI (and VV), MC, MD,
  // MM; F and Y count as I and V (as they do with wide registers).
  auto fivy = [&is](__m128i x) {
    return _mm_or_si128(_mm_or_si128(is(x, 'F'), is(x, 'I')), _mm_or_si128(is(x, 'V'), is(x, 'Y')));
  };
  const __m128i roman = _mm_or_si128(
      _mm_and_si128(fivy(v), fivy(next)),
      _mm_and_si128(is(v, 'M'),
                    _mm_or_si128(_mm_or_si128(is(next, 'C'), is(next, 'D')), is(next, 'M'))));
  // Any byte from 0x40 to 0x7F after a "." or a digit counts as a letter.
  const __m128i next_high_ascii = _mm_cmpgt_epi8(next, bytes(0x3F));
  const __m128i refused =
      _mm_or_si128(_mm_or_si128(_mm_and_si128(is(v, 'n'), is(next, 'g')),
                                _mm_and_si128(is(v, ','), is(next, ','))),
                   _mm_or_si128(_mm_and_si128(is(v, '.'), next_high_ascii), roman));
  // A digit before a letter, a C2 (a degree sign), or a space and "m" or
  // "k": a time or a unit may start there.
  const __m128i unit = _mm_or_si128(
      _mm_or_si128(next_high_ascii, is(next, 0xC2)),
      _mm_and_si128(is(next, ' '), _mm_or_si128(is(after_next, 'm'), is(after_next, 'k'))));
  const __m128i refused_all = _mm_or_si128(refused, _mm_and_si128(digits, unit));
  const __m128i back =
      _mm_and_si128(_mm_and_si128(is(lower, 'b'), is(next_lower, 'a')),
                    _mm_and_si128(is(fold(after_next), 'c'), is(fold(third), 'k')));
  const __m128i home =
      _mm_and_si128(_mm_and_si128(is(lower, 'h'), is(next_lower, 'o')),
                    _mm_and_si128(is(fold(after_next), 'm'), is(fold(third), 'e')));
  const __m128i heads = digraph_heads(lower, next);
  if constexpr (!kTextMode) {
    return SpanBlock{mask(allowed),     mask(leads),
                     mask(blanks),      mask(separators),
                     mask(refused_all), mask(_mm_or_si128(back, home)),
                     mask(heads),       0,
                     mask(is(v, '<'))};
  }
  // text_span_byte: " ' ` and the bytes from 0x80 on but C4, C5 and the
  // second bytes of two-byte letters.
  const LetterSeconds v_seconds = letter_seconds(v);
  const __m128i seconds = _mm_or_si128(v_seconds.after_c4, v_seconds.after_c5);
  const __m128i high =
      _mm_andnot_si128(_mm_or_si128(seconds, is(_mm_and_si128(v, bytes(0xFE)), 0xC4)),
                       _mm_cmpgt_epi8(_mm_setzero_si128(), v));
  const __m128i text_only =
      _mm_or_si128(_mm_or_si128(is(v, '"'), is(v, '\'')), _mm_or_si128(is(v, '`'), high));
  return SpanBlock{mask(allowed),    mask(leads),       mask(blanks),
                   mask(separators), mask(refused_all), mask(_mm_or_si128(back, home)),
                   mask(heads),      mask(text_only),   mask(is(v, '<'))};
}

// The bit masks of 16 * kBlocks bytes, bit i for the byte at i.
struct SpanMasks {
  uint64_t allowed = 0, leads = 0, blanks = 0, separators = 0, refused = 0, foreign = 0, heads = 0,
           text_only = 0, opens = 0;
};

template <size_t kBlocks, bool kTextMode>
inline SpanMasks span_masks(const uint8_t* p) {
  static_assert(kBlocks <= 4);
  SpanMasks all;
  for (size_t block = 0; block < kBlocks; ++block) {
    const SpanBlock masks = span_block<kTextMode>(p + 16 * block);
    const int at = static_cast<int>(16 * block);
    all.allowed |= uint64_t{masks.allowed} << at;
    all.leads |= uint64_t{masks.leads} << at;
    all.blanks |= uint64_t{masks.blanks} << at;
    all.separators |= uint64_t{masks.separators} << at;
    all.refused |= uint64_t{masks.refused} << at;
    all.foreign |= uint64_t{masks.foreign} << at;
    all.heads |= uint64_t{masks.heads} << at;
    all.text_only |= uint64_t{masks.text_only} << at;
    all.opens |= uint64_t{masks.opens} << at;
  }
  return all;
}

// The bytes that stop a span: not allowed (a lead byte is allowed with its
// second byte; in text mode, the text-only bytes too), refused, or a
// separator before "back" or "home".
inline uint64_t span_stops(const SpanMasks& m, bool text_mode) {
  const uint64_t allowed = m.allowed | m.leads << 1 | (text_mode ? m.text_only : 0);
  return ~allowed | m.refused | (m.separators & (m.foreign >> 1));
}

// The span in 64 bytes whose stops, blanks, heads and "<" are given (bit 0
// is the span's first byte). The last byte always stops: a lead byte there
// would need the byte after them.
inline ProseSpan span_in(uint64_t stops, uint64_t blanks, uint64_t heads, uint64_t opens, int top) {
  const int first_stop = __builtin_ctzll(stops | uint64_t{1} << top);
  ProseSpan span;
  if ((opens >> first_stop & 1) != 0) {
    // A "<" ends the span right before it.
    span.length = static_cast<size_t>(first_stop);
    span.heads = heads & ((uint64_t{1} << first_stop) - 1);
    return span;
  }
  // The last blank before the first stop, not at the start.
  const uint64_t ends = blanks & ((uint64_t{1} << first_stop) - 1) & ~uint64_t{1};
  if (ends == 0) return span;
  // The last blank is taken too where a letter, digit or mark that stops
  // nothing follows it: no rule that begins with a blank can start there.
  const int last_blank = 63 - __builtin_clzll(ends);
  span.length = static_cast<size_t>(last_blank + (first_stop > last_blank + 1));
  span.heads = heads & ((uint64_t{1} << span.length) - 1);
  return span;
}

// With 32-byte AVX2 registers, for processors that have them: span_masks<4>
// (span_masks_avx2.cc), and write_mixed for a prose span with kWideSpanReach bytes
// readable from its start (span_writer_avx2.cc).
template <bool kTextMode>
SpanMasks span_masks_avx2(const uint8_t* p);
inline constexpr size_t kWideSpanReach = 96;  // bytes write_span_avx2 may read
uint8_t* write_span_avx2(const uint8_t* p, size_t length, uint8_t* d);
bool has_avx2();
using ChunkMasks = SpanMasks (*)(const uint8_t* p);

}  // namespace detail

// Whether the processor has AVX2, and the classifiers of 64 bytes that span
// windows use in a page and in text mode, chosen at start.
inline const bool kWideRegisters = detail::has_avx2();
inline const detail::ChunkMasks kChunkMasks[2] = {
    kWideRegisters ? detail::span_masks_avx2<false> : detail::span_masks<4, false>,
    kWideRegisters ? detail::span_masks_avx2<true> : detail::span_masks<4, true>};

// The span at `p` (kSpanReach bytes readable), in text mode or not.
inline ProseSpan prose_span(const uint8_t* p, bool text_mode) {
  const detail::SpanMasks m = text_mode ? detail::span_masks<kSpanBlocks, true>(p)
                                        : detail::span_masks<kSpanBlocks, false>(p);
  return detail::span_in(detail::span_stops(m, text_mode), m.blanks, m.heads, m.opens,
                         16 * kSpanBlocks - 1);
}

// Prose spans from masks kept for two chunks of 64 bytes that follow each
// other: each byte is classified once, however many spans look at it. A
// span at `q` reads the 64 bits from q on out of the two chunks (up to 63
// bytes); with wide registers, where those stop nothing, the window moves
// on chunk by chunk (long_span). The second chunk is classified only when
// a span reaches it (text between tags is often short); when q passes into
// it, it becomes the first. A window lives for one text run (the bytes it classified stay
// where they are).
class SpanWindow {
 public:
  // The longest span whose heads are given (write_mixed), and the longest
  // for the wide writer.
  static constexpr size_t kLongestSpan = 63;
  static constexpr size_t kLongestWideSpan = 512;

  // A window for the spans of running text in a page or, with `text_mode`,
  // in text mode, where more bytes stand for themselves (text_span_byte).
  explicit SpanWindow(bool text_mode) : text_mode_(text_mode) {}

  // The span at `q`, with `end` the end of the bytes at hand; near the end
  // the 32-byte test, and none within kSpanReach bytes of it.
  ProseSpan span(const uint8_t* q, const uint8_t* end) {
    size_t at = base_ != nullptr ? static_cast<size_t>(q - base_) : 2 * kChunk;
    if (at >= kChunk) {
      if (at < 2 * kChunk && high_known_) {
        drop_first();
        at -= kChunk;
      } else if (end - q >= static_cast<ptrdiff_t>(kChunkReach)) {
        base_ = q;
        at = 0;
        low_ = classify(q);
        high_known_ = false;
      } else {
        base_ = nullptr;
        return end - q >= static_cast<ptrdiff_t>(kSpanReach) ? near_end(q, text_mode_)
                                                             : ProseSpan{};
      }
    }
    const int shift = static_cast<int>(at);
    if (!high_known_) {
      // The first chunk alone, its end a stop: enough unless the span
      // could go on past it.
      const int edge = 63 - shift;
      const uint64_t stops = low_.stops >> shift;
      if (edge == 0 || (stops & ((uint64_t{1} << edge) - 1)) != 0 || !classify_high(end)) {
        return detail::span_in(stops, low_.blanks >> shift, low_.heads >> shift,
                               low_.opens >> shift, edge);
      }
    }
    const uint64_t stops = view(low_.stops, high_.stops, shift);
    if (stops == 0 && kWideRegisters &&
        end - q >= static_cast<ptrdiff_t>(kChunk + detail::kWideSpanReach))
      return long_span(q, end, shift);
    return detail::span_in(stops, view(low_.blanks, high_.blanks, shift),
                           view(low_.heads, high_.heads, shift),
                           view(low_.opens, high_.opens, shift), 63);
  }

 private:
  // The 64 bits from bit `shift` of the two chunks.
  static uint64_t view(uint64_t low, uint64_t high, int shift) {
    return shift == 0 ? low : low >> shift | high << (64 - shift);
  }

  // The span at `q` when the 64 bytes from it stop nothing, for the wide
  // writer, which may read kWideSpanReach bytes from any 64 bytes looked at
  // (the caller leaves room for the first 64 beyond those), and finds the
  // digraphs itself: heads are given only for a span shorter than 64 bytes.
  // The window moves on chunk by chunk while no byte stops, up to
  // kLongestWideSpan bytes and while that reach stays at hand; the first
  // byte not looked at counts as a stop.
  [[gnu::noinline]] ProseSpan long_span(const uint8_t* q, const uint8_t* end, int shift) {
    size_t covered = 0;  // the bytes from q on that stop nothing
    ptrdiff_t last_blank = -1;
    const uint64_t heads = view(low_.heads, high_.heads, shift);
    uint64_t blanks = view(low_.blanks, high_.blanks, shift) & ~uint64_t{1};
    size_t first_stop = 0;
    for (;;) {
      const uint64_t stops = view(low_.stops, high_.stops, shift);
      if (stops != 0) {
        const int stop = __builtin_ctzll(stops);
        first_stop = covered + static_cast<size_t>(stop);
        if ((view(low_.opens, high_.opens, shift) >> stop & 1) != 0)
          return ProseSpan{first_stop, 0};
        blanks &= (uint64_t{1} << stop) - 1;
      }
      if (blanks != 0) last_blank = static_cast<ptrdiff_t>(covered) + 63 - __builtin_clzll(blanks);
      if (stops != 0) break;
      covered += kChunk;
      first_stop = covered;
      if (covered + kChunk > kLongestWideSpan ||
          end - q < static_cast<ptrdiff_t>(covered + detail::kWideSpanReach) || !advance(end))
        break;
      blanks = view(low_.blanks, high_.blanks, shift);
    }
    ProseSpan span;
    if (last_blank < 0) return span;
    const size_t blank = static_cast<size_t>(last_blank);
    span.length = blank + (first_stop > blank + 1);
    if (span.length < 64) span.heads = heads & ((uint64_t{1} << span.length) - 1);
    return span;
  }

  // Moves the window on by one chunk: the second becomes the first.
  void drop_first() {
    low_ = high_;
    base_ += kChunk;
    high_known_ = false;
  }

  // Moves the window on by one chunk and classifies the chunk after it
  // (false: the bytes at hand do not reach).
  bool advance(const uint8_t* end) {
    drop_first();
    return classify_high(end);
  }

  [[gnu::noinline]] static ProseSpan near_end(const uint8_t* q, bool text_mode) {
    return prose_span(q, text_mode);
  }

  static constexpr size_t kChunk = 64;
  static constexpr size_t kChunkReach = kChunk + 4;  // bytes that classifying a chunk reads

  struct Chunk {
    uint64_t stops = ~uint64_t{0}, blanks = 0, heads = 0, opens = 0;
    bool lead_last = false, separator_last = false;  // at the chunk's last byte
    bool foreign_first = false;                      // "back" or "home" at its first
  };

  // Out of line (through kChunkMasks): it runs once per 64 bytes, and the
  // text run's loop stays small.
  Chunk classify(const uint8_t* p) const {
    const detail::SpanMasks m = kChunkMasks[text_mode_](p);
    return Chunk{detail::span_stops(m, text_mode_),
                 m.blanks,
                 m.heads,
                 m.opens,
                 (m.leads >> 63) != 0,
                 (m.separators >> 63) != 0,
                 (m.foreign & 1) != 0};
  }

  // Classifies the chunk after the first where the bytes at hand reach
  // (false: they do not), and settles the two bytes that meet across them:
  // a lead byte's second byte, and a separator before "back" or "home".
  bool classify_high(const uint8_t* end) {
    const uint8_t* next = base_ + kChunk;
    if (end - next < static_cast<ptrdiff_t>(kChunkReach)) return false;
    high_ = classify(next);
    high_known_ = true;
    if (low_.lead_last) high_.stops &= ~uint64_t{1};
    if (low_.separator_last && high_.foreign_first) low_.stops |= uint64_t{1} << 63;
    return true;
  }

  bool text_mode_;
  const uint8_t* base_ = nullptr;  // the first chunk's first byte
  Chunk low_, high_;
  bool high_known_ = false;
};
#endif

}  // namespace kirilex
