// SPDX-License-Identifier: MIT
// The memo's token loops: inside a long run that the match loop has read
// to its end (a run of letters, of "<" or of "<a" with no ">"), the marks
// it left decide each one-byte token, and these loops take such tokens
// many at a time instead of one trip through the fast loop each.
//
// A token's first byte comes from one lookup in the tables' memo_first
// (the state after it from the condition's entry, and its rule's output
// when that rule only echoes or emits one code point and has no trailing
// context). The one-byte token at `at` is decided when the automaton dies
// on the next byte, or reaches a state that the mark two bytes on fails,
// or, where a mark is known there at all, goes on from it within a few
// bytes to such a state without an accept. A run of one repeated byte, or
// of one repeated pair of bytes, whose marks repeat too, is decided for
// sixteen or thirty-two tokens at once: every token in it is decided as
// the first one or two are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/runtime/packed_form.h"
#include "core/runtime/tables.h"

namespace lex {

inline constexpr size_t kMemoLookahead = 8;

// The held text as the loops see it: the bytes, their marks, and `last`,
// the first position whose mark is not known (no token is decided from
// bytes or marks at or past it).
struct MemoText {
  const uint8_t* bytes;
  const Mark* marks;
  size_t last;
};

// True when the state after the token's second byte, `state`, goes on
// without an accept to a state that a mark fails (within kMemoLookahead).
[[gnu::noinline]] inline bool no_accept_after(const DfaTables& t, const MemoText& text, size_t at,
                                              uint32_t state) {
  for (size_t i = 2; state != 0 && !mark_fails(t, text.marks[at + i], state); ++i) {
    if ((t.info[state >> t.shift] & kAcceptRule) != 0 || i == kMemoLookahead ||
        at + i + 1 >= text.last)
      return false;
    state = t.next[state + t.byte_class[text.bytes[at + i]]];
  }
  return true;
}

// The output of the one-byte token at `at` where the memo decides it, as
// a PackedForm word; 0 when it does not. `firsts` is the condition's row of memo_first.
inline uint32_t memo_token(const DfaTables& t, const uint32_t* firsts, const MemoText& text,
                           size_t at) {
  const uint32_t state = firsts[2 * text.bytes[at]];
  const uint32_t form = firsts[2 * text.bytes[at] + 1];
  if (form == 0) return 0;
  const uint32_t second = t.next[state + t.byte_class[text.bytes[at + 1]]];
  const Mark mark = text.marks[at + 2];
  if (second != 0 && !mark_fails(t, mark, second) &&
      (mark == 0 || !no_accept_after(t, text, at, second)))
    return 0;
  return form;
}

// Takes the one-byte tokens from `at` on that the memo decides, at most
// up to `stop`; writes at most four bytes a token to `d`. Returns where it
// stopped.
inline size_t memo_tokens(const DfaTables& t, const uint32_t* firsts, const MemoText& text,
                          size_t at, size_t stop, uint8_t*& d) {
  const size_t last = std::min(text.last, stop);
  while (at + 2 < last) {
    const uint32_t form = memo_token(t, firsts, text, at);
    if (form == 0) break;
    put_form(d, form);
    ++at;
  }
  return at;
}

// The same for a run of one repeated byte, sixteen tokens at a time while
// the bytes and the marks two on repeat: each token has the same two
// states and the same mark, so the first decides them all. Writes at most
// 48 bytes a round.
inline size_t repeated_tokens(const DfaTables& t, const uint32_t* firsts, const MemoText& text,
                              size_t at, size_t stop, uint8_t*& d) {
  const size_t last = std::min(text.last, stop);
  const uint8_t byte = text.bytes[at];
  const uint32_t form = firsts[2 * byte + 1];
  if (form == 0) return at;
  // The state after two bytes of the run: each token is decided when it is
  // dead, or when the mark after it holds it.
  const uint32_t second = t.next[firsts[2 * byte] + t.byte_class[byte]];
  const Mark wanted = mark_of(second, t.shift);
  while (at + 18 <= last) {
    bool same = true;
    for (size_t i = 0; i < 17; ++i) same &= text.bytes[at + i] == byte;
    if (second != 0)
      for (size_t i = 2; i < 18; ++i) same &= text.marks[at + i] == wanted;
    if (!same) break;
    for (size_t i = 0; i < 16; ++i) put_form(d, form);
    at += 16;
  }
  return at;
}

// The same for a run of one repeated pair of bytes ("<a<a<a"), 32 tokens
// at a time while the bytes and marks repeat every two positions over the
// block and what deciding its tokens reads beyond it.
inline constexpr size_t kPairBlock = 32;
inline constexpr size_t kPairReach = kPairBlock + kMemoLookahead + 2;

inline size_t paired_tokens(const DfaTables& t, const uint32_t* firsts, const MemoText& text,
                            size_t at, size_t stop, uint8_t*& d) {
  const size_t last = std::min(text.last, stop);
  if (at + kPairReach + 16 >= last) return at;
  const uint32_t even = memo_token(t, firsts, text, at);
  const uint32_t odd = memo_token(t, firsts, text, at + 1);
  if (even == 0 || odd == 0) return at;
  while (at + kPairReach + 16 < last) {
    bool same = true;
    for (size_t i = 0; i < kPairReach; ++i) same &= text.bytes[at + i] == text.bytes[at + i + 2];
    for (size_t i = 2; i < kPairReach; ++i) same &= text.marks[at + i] == text.marks[at + i + 2];
    if (!same) break;
    for (size_t i = 0; i < kPairBlock / 2; ++i) {
      put_form(d, even);
      put_form(d, odd);
    }
    at += kPairBlock;
  }
  return at;
}

}  // namespace lex
