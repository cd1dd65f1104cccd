// SPDX-License-Identifier: MIT
// Choosing the stops of plain spans.
//
// A plain span is text in which no match but a plain token can start. The
// product automaton (plain_product.h) accepts "other" at the end of every
// match that is not a plain token, so a span is safe when no such match
// starts inside it. The fast path cannot run the automaton from every
// position; instead it looks for stops, single bytes and pairs of adjacent
// bytes, chosen so that every such match holds at least one. Text without
// a stop then starts no such match, and where a stop is found, the back-off
// automaton (back_off.cc) says how far before it one might have started.
//
// The choice is a covering problem: every accepted path of the product must
// pass a chosen byte or pair. It is solved greedily. A breadth-first search
// over (product state, class of the last byte) finds the shortest path that
// reaches an "other" state without passing a stop; the cheapest of its
// bytes and pairs becomes a stop; and the search runs again until no path
// is left. The search never enters a state from which no "other" state can
// be reached. What a stop costs is how often it would fire: its count in a
// typical text of the program (a pair of letters that no word holds costs
// nothing, a blank a great deal). A single byte costs one more than its
// count and a pair of bytes none: a byte that the text happens not to hold
// may well be common elsewhere, and a pair is the narrower guess.
//
// Any set of stops that covers every path is correct; the costs only decide
// how often the fast path hands text back to the automaton. Where the
// rounds run out (a rule set no pairs can cover), every class becomes a
// stop, and plain spans are off for that condition.
#include "core/compiler/plain_stops.h"

#include <deque>

namespace lex {
namespace {

constexpr int kMostRounds = 4000;

// The classes of the shortest path from a start (the condition's, or where
// a word starts) to an "other" state that passes no stop, or an empty list when there is none.
std::vector<int> uncovered_path(const PlainProduct& product, const PlainStops& stops) {
  const int classes = product.classes.count;
  const int none = classes;  // no byte read yet
  const size_t stride = static_cast<size_t>(classes) + 1;
  const size_t nodes = product.next.size() * stride;
  std::vector<int> parent(nodes, -2);  // -2: not seen, -1: the start
  std::deque<size_t> queue;
  for (const int from : {product.start, product.word_start}) {
    const size_t start = static_cast<size_t>(from) * stride + none;
    if (parent[start] != -1) queue.push_back(start);
    parent[start] = -1;
  }
  while (!queue.empty()) {
    const size_t node = queue.front();
    queue.pop_front();
    const int state = static_cast<int>(node / stride), last = static_cast<int>(node % stride);
    for (int c = 0; c < classes; ++c) {
      if (stops.single[c] || (last != none && stops.pair[last][c])) continue;
      const int to = product.next[state][c];
      if (to < 0 || !product.live[to]) continue;
      const size_t reached = static_cast<size_t>(to) * stride + c;
      if (parent[reached] != -2) continue;
      parent[reached] = static_cast<int>(node);
      if (product.other[to]) {
        std::vector<int> path;
        for (size_t at = reached; parent[at] != -1; at = static_cast<size_t>(parent[at]))
          path.insert(path.begin(), static_cast<int>(at % stride));
        return path;
      }
      queue.push_back(reached);
    }
  }
  return {};
}

}  // namespace

PlainStops plain_stops(const PlainProduct& product, std::string_view typical_text) {
  const int classes = product.classes.count;
  std::vector<double> single_count(classes, 0);
  std::vector<std::vector<double>> pair_count(classes, std::vector<double>(classes, 0));
  for (size_t i = 0; i < typical_text.size(); ++i) {
    const int c = product.classes.of[static_cast<uint8_t>(typical_text[i])];
    single_count[c] += 1;
    if (i + 1 < typical_text.size())
      pair_count[c][product.classes.of[static_cast<uint8_t>(typical_text[i + 1])]] += 1;
  }
  PlainStops stops;
  stops.single.assign(classes, false);
  stops.pair.assign(classes, std::vector<bool>(classes, false));
  for (; stops.rounds < kMostRounds; ++stops.rounds) {
    const std::vector<int> path = uncovered_path(product, stops);
    if (path.empty()) return stops;
    // The cheapest byte or pair of the path.
    double best = single_count[path[0]] + 2;
    int at = 0;
    bool pair = false;
    for (size_t i = 0; i < path.size(); ++i) {
      const double one = single_count[path[i]] + 2;
      if (one < best) best = one, at = static_cast<int>(i), pair = false;
      if (i + 1 == path.size()) continue;
      const double two = pair_count[path[i]][path[i + 1]] + 1;
      if (two < best) best = two, at = static_cast<int>(i), pair = true;
    }
    if (pair)
      stops.pair[path[at]][path[at + 1]] = true;
    else
      stops.single[path[at]] = true;
  }
  stops.single.assign(classes, true);
  return stops;
}

}  // namespace lex
