// SPDX-License-Identifier: MIT
// The back-off automaton of plain spans: read backwards from a stop, it
// says where a match that is not a plain token could have started.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/compiler/dfa.h"
#include "core/compiler/plain_product.h"
#include "core/compiler/plain_stops.h"

namespace lex {

// A DFA over the product's classes (state 0 dead, entries[0] the start)
// that reads text backwards from a stop at e, and accepts after the byte
// at k when the text from k to e (both included) can begin a match that
// is not a plain token; the text before the stop holds none of `stops`.
// Empty when the construction grows beyond what the tables may hold.
std::optional<Dfa> back_off_automaton(const PlainProduct& product, const PlainStops& stops);

// The product states that text without any of `stops` reaches from its
// start or its word start, as a bit set by state.
std::vector<uint64_t> reached_without_stops(const PlainProduct& product, const PlainStops& stops);

}  // namespace lex
