// SPDX-License-Identifier: MIT
// Longest match with a bounded look-ahead that writes no memo: the
// automaton is stepped from an entry state for at most a given number of
// bytes; if it dies within them, the last accepting position is the longest
// match, exactly as the full match loop would find it. Otherwise (or when
// the bytes at hand run out first) nothing is decided and the caller leaves
// the token to the full loop. The fast loop uses it for the tokens longer
// than two bytes between plain spans: tags, references. And the cut of a
// trailing-context match, which the match loop and fast paths share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/runtime/accel_search.h"
#include "core/runtime/counters.h"
#include "core/runtime/tables.h"

namespace lex {

inline constexpr size_t kShortLookahead = 16;

struct ShortMatch {
  int rule = 0;       // 0: undecided
  size_t length = 0;  // bytes of the match
  size_t read = 0;    // longer_match: bytes looked at to decide it

  // A short token decided by a long look (a letter before a long dotted
  // name): the looks from the positions after it would each read as far,
  // so those are left to the match loop and its memo.
  bool read_far() const { return read > 2 * length + kShortLookahead; }
};

// A jump that reached the end of a look's steps goes on to `far` (a long
// tag): where it lands, and the end of the steps then, two bytes on. Out
// of line: inlined, it cost the steps of every look their registers.
struct LongJump {
  const uint8_t* q;
  const uint8_t* stop;
};
[[gnu::noinline]] inline LongJump jump_on(const uint8_t* q, const uint8_t* far,
                                          const uint8_t* bytes) {
  if (q >= far) return {q, q};
  q = find_first_of(q, far, bytes);
  return {q, far - q > 2 ? q + 2 : far};
}

// The longest match at `at` within the `lookahead` bytes from it (and
// before `end`), where the automaton is in state `first` after the first
// of them, without the memo: the automaton alone, jumping through
// accelerated states (the inside of a tag) to the next byte that leaves
// them. For the tokens longer than two bytes between the fast paths' spans,
// whose first step may come from the entry's row of memo_first; `read`
// says how far it looked. A jump may go on to `reach` bytes from `at` (a
// long tag), and the steps then to two bytes past it. `lookahead` is at
// least 1 and `end` past `at`; the bytes up to `end` may be read.
inline ShortMatch longer_match_after(const DfaTables& t, uint32_t first, const uint8_t* at,
                                     const uint8_t* end, size_t lookahead, size_t reach = 0) {
  ShortMatch found;
  const uint8_t* stop = end - at > static_cast<ptrdiff_t>(lookahead) ? at + lookahead : end;
  // A 64-bit state: a step's index needs no widening on the chain of loads.
  size_t state = first;
  const uint8_t* q = at + 1;
  tally(Counter::kLookSteps);
  for (;;) {
    if (state == 0) {
      found.read = static_cast<size_t>(q - at);
      return found;
    }
    const uint16_t info = t.info[state >> t.shift];
    if (info & kAccelerated) {
      const uint8_t* const bytes = t.accel_bytes + kAccelBytes * (state >> t.shift);
      q = find_first_of_near(q, stop, end, bytes);
      if (q == stop && reach > lookahead) {
        const LongJump jump =
            jump_on(q, end - at > static_cast<ptrdiff_t>(reach) ? at + reach : end, bytes);
        q = jump.q;
        stop = jump.stop;
      }
    }
    if (info & kAcceptRule) {
      found.rule = info & kAcceptRule;
      found.length = static_cast<size_t>(q - at);
    }
    if (q >= stop) return ShortMatch{};
    state = t.next[state + t.byte_class[*q++]];
    tally(Counter::kLookSteps);
  }
}

// The same from the entry state `entry`.
inline ShortMatch longer_match(const DfaTables& t, uint32_t entry, const uint8_t* at,
                               const uint8_t* end, size_t lookahead, size_t reach = 0) {
  if (lookahead == 0 || end <= at) return ShortMatch{};
  return longer_match_after(t, t.next[entry + t.byte_class[*at]], at, end, lookahead, reach);
}

// The length of the head r of a match of the trailing-context rule r/s
// that covers the `length` bytes at `text`: the last position where the
// head's own automaton (from trail_head[rule]) accepts. The bytes after it
// are given back.
inline size_t trailing_cut(const DfaTables& t, int rule, const uint8_t* text, size_t length) {
  uint32_t state = t.trail_head[rule];
  size_t cut = length;
  for (size_t i = 0; i < length; ++i) {
    state = t.next[state + t.byte_class[text[i]]];
    if (state == 0) break;
    if (t.info[state >> t.shift] & kAcceptRule) cut = i + 1;
  }
  return cut;
}

}  // namespace lex
