// SPDX-License-Identifier: MIT
// The forward search of plain spans: read forwards over a stop's window,
// it says whether a match that is not a plain token starts anywhere in it
// (see plain_search.cc).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/compiler/plain_product.h"
#include "core/compiler/plain_stops.h"

namespace lex {

// The search automaton in the layout of PlainSpanTables: its classes, and
// next[state + mode * classes + class] with ids premultiplied by 5 *
// classes, where the mode says how the byte is read (0: no attempt starts
// at it, after the stop; 1: one from the condition's entry starts, at the
// stop; 2: also one from its word entry; 3 and 4: the same before the
// stop). State 0 holds no attempt that can still become another match;
// `hit` (a premultiplied id) is the state in which one has, or the search
// gives up. `states` is 0 where the condition has no search.
struct PlainSearchData {
  std::vector<uint8_t> klass;  // [256]
  std::vector<uint16_t> next;  // [states * 5 * classes]
  uint32_t classes = 1;
  uint32_t states = 0;
  uint32_t hit = 0;
};

PlainSearchData plain_search(const PlainProduct& product, const PlainStops& stops,
                             std::string_view typical_text);

}  // namespace lex
