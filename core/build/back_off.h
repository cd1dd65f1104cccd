// SPDX-License-Identifier: MIT
// The back-off automaton of plain spans: read backwards from a stop, it
// says where a match that is not a plain token could have started.
#pragma once

#include <optional>

#include "core/build/dfa.h"
#include "core/build/plain_product.h"
#include "core/build/plain_stops.h"

namespace lex {

// A DFA over the product's classes (state 0 dead, entries[0] the start)
// that reads text backwards from a stop at e, and accepts after the byte
// at k when the text from k to e (both included) can begin a match that
// is not a plain token; the text before the stop holds none of `stops`.
// Empty when the construction grows beyond what the tables may hold.
//
// kHard is the back-off from a hard stop (and from the end of the bytes at
// hand): it finds every other match, and the text before the stop may hold
// soft stops that spans went on over. kSoft is the back-off from a soft
// stop, read from kSoftAhead bytes after its second byte on (the matches
// that it finds must hold the stop, and may end before those bytes or go
// on through them): the text before the stop
// holds no stop, and it finds only the matches that hold no hard stop
// (plain_stops.h).
enum class BackOff { kHard, kSoft };
// The bytes after a soft stop's second byte that its back-off reads first.
inline constexpr int kSoftAhead = 1;
std::optional<Dfa> back_off_automaton(const PlainProduct& product, const PlainStops& stops,
                                      BackOff kind);

}  // namespace lex
