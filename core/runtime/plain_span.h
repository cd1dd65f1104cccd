// SPDX-License-Identifier: MIT
// Plain spans: a fast path that converts a stretch of text in which every
// token is one byte, one two-byte character or one digraph, straight from
// the tables that the build derives from the automaton (PlainSpanTables in
// tables.h; why a span is safe: core/compiler/plain_spans.cc).
//
// A span starts at a token. Blocks of 64 bytes are classified into two bit
// masks, the stops and the places where a digraph may start (one lookup in
// the pair table per byte; plain_classify.h has a kernel per instruction
// set). The tokens end at the first stop, or, where the back-off automaton
// reading backwards from that stop finds an earlier position from which
// another match could reach it, there; and never inside a token. There the
// automaton decides the tokens up to and over the stop; where each is the
// plain token a span takes (a false stop), the span goes on after them as
// if it started there. Its tokens are written once, at its end or before a
// token that is not plain (a tag is copied), with one lookup and one store
// per byte, and the digraphs at the places marked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/runtime/plain_classify.h"
#include "core/runtime/plain_write.h"
#include "core/runtime/tables.h"

namespace lex {

// The longest span taken at once, and the bytes it needs readable from its
// start beyond what it takes.
inline constexpr size_t kLongestPlainSpan = 1024;
inline constexpr size_t kPlainSpanReach = 67;
// The output room a span needs: at most three bytes per byte, and stores of
// up to 64 bytes beyond what counts.
// How far the automaton looks to decide a token at a stop, and how far its
// jumps through a tag may go.
inline constexpr size_t kLongerPlainLookahead = 64;
inline constexpr size_t kLongerPlainReach = 256;
inline constexpr size_t kPlainSpanRoom = 3 * (kLongestPlainSpan + kLongerPlainReach) + 64;

// Converts the span at p (with the bytes up to `end` at hand) into d, which
// has kPlainSpanRoom bytes of room, and returns its length (0: none starts
// at p). `d` is moved past what was written; `blocked` says for how many
// bytes from where the span ended no span need be tried again (they hold
// the match that stopped it).
// The kernels of a span, those of the level in use: a scan picks them once
// when it starts.
struct PlainKernels {
  PlainClassifier classify;
  PlainWriter write;
};
inline PlainKernels plain_kernels() { return {plain_classifier(), plain_writer()}; }

// The automaton looks at tokens from `no_look` on only; a look that reads
// far moves it on (the positions after it are the match loop's, whose memo
// keeps long attempts linear).
// The byte before p must be readable: a match that needs a word start
// looks at it.
// The tokens end at `until` (at most `end`; a program's word may start
// there) as they end at the blocks' end, unless the automaton's match of
// a token before it goes on past it; the span then ends after that token.
size_t plain_span(const PlainKernels& kernels, const DfaTables& dfa, int condition,
                  const PlainSpanTables& t, const uint8_t* p, const uint8_t* end,
                  const uint8_t* until, uint8_t*& d, size_t& blocked, const uint8_t*& no_look);

}  // namespace lex
