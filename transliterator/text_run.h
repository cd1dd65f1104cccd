// SPDX-License-Identifier: MIT
// A fast path for running text: plain words and the short tokens between
// them (blanks, punctuation, short tags, references) are converted in one
// loop, instead of one trip through the scanner per token.
//
// Plain words. A run of Serbian letters that no Latin-preserving rule can
// take is transliterated letter by letter (and digraph by digraph) straight
// from the letter tables (letter_table.h). When that applies is knowledge
// about the other rules, and it is kept conservative: a word qualifies only
// when
//  - it holds no q, w, x or y and no "nglish" (words with them stay Latin),
//  - it is followed, within the bytes at hand, by a byte that no rule which
//    starts inside the word can continue with: not a letter or digit, none
//    of - + _ @ : (addresses, e-mail, schemes), not "&" after the first
//    letter of a digraph ("&nbsp;" may stand inside one), and not a "." that
//    an address, e-mail or dotted name could go on from (one followed by a
//    letter, a digit or one of - + . _ @).
// Then every rule that could start inside the word and is longer than a
// letter or digraph fails before that byte, so longest match gives exactly
// the letters and digraphs, left to right.
//
// Prose spans. In running text (a page's text, or text mode) a stretch of
// words, numbers, blanks and plain punctuation in which every token is one
// letter, digraph or byte is read off bit masks that classify 64 bytes at
// a time (prose_span.h), and written from the same tables; digits, blanks
// and marks stand for themselves.
//
// Other tokens. Between words the automaton itself decides: a blank whose
// state after one byte only echoes and dies on the next byte is copied at
// once (the tables' echo_first); otherwise a bounded look-ahead
// (short_match.h) runs, and a token whose match the automaton settles
// within a few bytes, and whose rule only echoes or emits one code point,
// is carried out here. Anything else ends the run, and the scanner takes
// over at that point.
//
// The differential tests compare this path with the automaton on random
// text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/output.h"
#include "core/runtime/short_match.h"

namespace kirilex {

// Converts the run of text at the start of `text` in start condition
// `condition` and returns its length in bytes (0 when none starts there);
// `blocked` then says for how many bytes from where the run stopped none
// can start either (the rest of a run of letters that is not a plain word).
size_t transliterate_run(int condition, const lex::HeldText& text, lex::OutputWriter& out,
                         size_t& blocked);

}  // namespace kirilex
