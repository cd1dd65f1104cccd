// Longest match with a bounded look-ahead and no memo: the automaton is
// stepped from an entry state for at most kShortLookahead bytes; if it dies
// within them, the last accepting position is the longest match, exactly as
// the full match loop would find it. Otherwise (or when the bytes at hand
// run out first) nothing is decided and the caller leaves the token to the
// full loop. Fast paths use it for the short tokens between the runs they
// take themselves: blanks, punctuation, short tags, references.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/runtime/tables.h"

namespace lex {

inline constexpr size_t kShortLookahead = 16;

struct ShortMatch {
  int rule = 0;       // 0: undecided
  size_t length = 0;  // bytes of the match
};

inline ShortMatch short_match(const DfaTables& t, uint32_t entry, const uint8_t* p,
                              const uint8_t* end) {
  ShortMatch found;
  uint32_t state = entry;
  const uint8_t* const stop =
      end - p > static_cast<ptrdiff_t>(kShortLookahead) ? p + kShortLookahead : end;
  for (const uint8_t* q = p; q < stop;) {
    state = t.next[state + t.byte_class[*q++]];
    if (state == 0) return found;
    const uint16_t info = t.info[state >> t.shift];
    if (info & kAcceptRule) {
      found.rule = info & kAcceptRule;
      found.length = static_cast<size_t>(q - p);
    }
  }
  return ShortMatch{};
}

}  // namespace lex
