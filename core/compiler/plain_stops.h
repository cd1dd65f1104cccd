// SPDX-License-Identifier: MIT
// Where a plain span must stop: byte classes and pairs of classes such
// that every match that is not a plain token holds one of them (see
// plain_stops.cc).
#pragma once

#include <string_view>
#include <vector>

#include "core/compiler/plain_product.h"

namespace lex {

struct PlainStops {
  std::vector<bool> single;             // [class]
  std::vector<std::vector<bool>> pair;  // [first class][second class]
  int rounds = 0;                       // how many were chosen
};

// Chooses the stops for `product`, the cheapest first by how often each
// occurs in `typical_text`.
PlainStops plain_stops(const PlainProduct& product, std::string_view typical_text);

}  // namespace lex
