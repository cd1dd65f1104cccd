// SPDX-License-Identifier: MIT
// The forward search of plain spans at a stop (the tables: PlainSpanTables;
// what they compute and why it is safe: core/compiler/plain_search.cc).
//
// From where a span backed off to, up to and over its stop, one pass of
// the search automaton starts a match attempt at each position up to the
// stop and steps all of them at once. Where none has met a match that is
// not a plain token by the time none is left, every token from there over
// the stop is the plain token a span takes: the stop is false, and no look
// of the automaton is needed to know it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/runtime/counters.h"
#include "core/runtime/tables.h"
#include "core/runtime/word_chars.h"

namespace lex {

// The bytes past a stop that a search reads at most before it gives up.
inline constexpr size_t kSearchPastStop = 64;

// Whether the tokens of p[from ...] up to and over the stop at p[stop] are
// all plain tokens (from <= stop); false also where the search cannot
// tell within the bytes before p[limit]. `kWordStarts` where the
// condition's rules look at the character before a match (the four bytes
// before p[from] must be readable then).
template <bool kWordStarts>
[[gnu::always_inline]] inline bool search_refutes(const PlainSpanTables& t, const uint8_t* p,
                                                  size_t from, size_t stop, size_t limit) {
  const uint16_t* const next = t.search_next;
  const uint8_t* const klass = t.search_class;
  const uint32_t classes = t.search_classes, hit = t.search_hit;
  // The modes of the table's rows: one start before the stop, where the
  // text holds no stop, one more from the word entry where a word starts
  // (the character before is no letter); the same at the stop; no start
  // after it.
  auto word_start = [&](size_t k) -> uint32_t {
    return kWordStarts && !letter_before(p + k) ? classes : 0;
  };
  uint32_t state = 0;
  size_t k = from;
  for (; k < stop; ++k) {
    state = next[state + 3 * classes + word_start(k) + klass[p[k]]];
    tally(Counter::kSearchSteps);
    if (state == hit) return false;
  }
  state = next[state + classes + word_start(k) + klass[p[k]]];
  tally(Counter::kSearchSteps);
  while (state != 0 && state != hit) {
    if (++k >= limit) return false;
    state = next[state + klass[p[k]]];
    tally(Counter::kSearchSteps);
  }
  return state == 0;
}

}  // namespace lex
