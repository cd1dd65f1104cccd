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
// Then the pairs that fire most often in the typical text are made soft
// where they can be: a pair is soft when every path that passes a cycle of
// the product (a match of any length: an address, a tag, a word kept in
// Latin) still holds one of the other, hard stops. A span meets a soft stop
// more cheaply: only a match of bounded length that holds no hard stop can
// make it end there, and where none can start, the span goes on as if the
// stop were not there (plain_span.cc).
//
// Any set of stops that covers every path is correct; the costs only decide
// how often the fast path hands text back to the automaton. Where the
// rounds run out (a rule set no pairs can cover), every class becomes a
// stop, and plain spans are off for that condition.
#include "core/build/plain_stops.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace lex {
namespace {

constexpr int kMostRounds = 4000;
// How many of the pairs the typical text holds most often are tried as
// soft stops.
constexpr size_t kMostSoftTries = 160;

// The live states that lie on a cycle of live states (Kosaraju's strongly
// connected components, iteratively).
std::vector<bool> cyclic_states(const PlainProduct& product) {
  const size_t n = product.next.size();
  std::vector<std::vector<int>> forward(n), backward(n);
  for (size_t s = 0; s < n; ++s) {
    if (!product.live[s]) continue;
    for (const int to : product.next[s])
      if (to >= 0 && product.live[to]) {
        forward[s].push_back(to);
        backward[to].push_back(static_cast<int>(s));
      }
  }
  std::vector<int> finished;
  std::vector<bool> seen(n, false);
  for (size_t root = 0; root < n; ++root) {
    if (seen[root]) continue;
    seen[root] = true;
    std::vector<std::pair<int, size_t>> stack{{static_cast<int>(root), 0}};
    while (!stack.empty()) {
      auto& [s, edge] = stack.back();
      if (edge < forward[s].size()) {
        const int to = forward[s][edge++];
        if (!seen[to]) {
          seen[to] = true;
          stack.push_back({to, 0});
        }
      } else {
        finished.push_back(s);
        stack.pop_back();
      }
    }
  }
  std::vector<int> component(n, -1);
  std::vector<size_t> size;
  for (size_t i = finished.size(); i-- > 0;) {
    if (component[finished[i]] >= 0) continue;
    const int id = static_cast<int>(size.size());
    size.push_back(0);
    std::vector<int> work{finished[i]};
    component[finished[i]] = id;
    while (!work.empty()) {
      const int s = work.back();
      work.pop_back();
      ++size[id];
      for (const int from : backward[s])
        if (component[from] < 0) {
          component[from] = id;
          work.push_back(from);
        }
    }
  }
  std::vector<bool> cyclic(n, false);
  for (size_t s = 0; s < n; ++s) {
    if (!product.live[s]) continue;
    cyclic[s] = size[component[s]] > 1;
    for (const int to : forward[s]) cyclic[s] = cyclic[s] || to == static_cast<int>(s);
  }
  return cyclic;
}

// The classes of the shortest path from the start to an "other" state that
// passes no stop (with `cyclic`, one that passes a state of it, and no hard
// stop), or an empty list when there is none.
std::vector<int> uncovered_path(const PlainProduct& product, const PlainStops& stops,
                                const std::vector<bool>* cyclic) {
  const int classes = product.classes.count;
  const int none = classes;  // no byte read yet
  const size_t stride = static_cast<size_t>(classes) + 1;
  // A node: (state, class of the last byte, whether a cyclic state lies
  // behind).
  const size_t nodes = product.next.size() * stride * 2;
  std::vector<int> parent(nodes, -2);  // -2: not seen, -1: the start
  std::deque<size_t> queue;
  const size_t start = (static_cast<size_t>(product.start) * stride + none) * 2;
  parent[start] = -1;
  queue.push_back(start);
  while (!queue.empty()) {
    const size_t node = queue.front();
    queue.pop_front();
    const size_t at_node = node / 2;
    const int state = static_cast<int>(at_node / stride), last = static_cast<int>(at_node % stride);
    for (int c = 0; c < classes; ++c) {
      if (stops.single[c] ||
          (last != none && stops.pair[last][c] && (cyclic == nullptr || !stops.soft[last][c])))
        continue;
      const int to = product.next[state][c];
      if (to < 0 || !product.live[to]) continue;
      const bool passed = (node & 1) != 0 || (cyclic != nullptr && (*cyclic)[to]);
      const size_t reached = (static_cast<size_t>(to) * stride + c) * 2 + (passed ? 1 : 0);
      if (parent[reached] != -2) continue;
      parent[reached] = static_cast<int>(node);
      if (product.other[to] && (cyclic == nullptr || passed)) {
        std::vector<int> path;
        for (size_t at = reached; at != start; at = static_cast<size_t>(parent[at]))
          path.insert(path.begin(), static_cast<int>(at / 2 % stride));
        return path;
      }
      queue.push_back(reached);
    }
  }
  return {};
}

// Makes soft the pairs that would fire most often, one at a time, each
// where every path through a cycle still holds a hard stop. How often a
// pair fires is its count in the typical text, or for a pair the text does
// not hold, how often its two classes would meet by chance.
void soften(const PlainProduct& product, const std::vector<double>& single,
            const std::vector<std::vector<double>>& count, double length, PlainStops& stops) {
  const int classes = product.classes.count;
  std::vector<std::pair<double, std::pair<int, int>>> candidates;
  for (int x = 0; x < classes; ++x)
    for (int y = 0; y < classes; ++y) {
      if (!stops.pair[x][y]) continue;
      const double fires = count[x][y] > 0 ? count[x][y]
                           : length > 0    ? single[x] * single[y] / length
                                           : 0;
      if (fires > 0) candidates.push_back({fires, {x, y}});
    }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  if (candidates.size() > kMostSoftTries) candidates.resize(kMostSoftTries);
  const std::vector<bool> cyclic = cyclic_states(product);
  for (const auto& [count_of, pair] : candidates) {
    stops.soft[pair.first][pair.second] = true;
    if (!uncovered_path(product, stops, &cyclic).empty())
      stops.soft[pair.first][pair.second] = false;
  }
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
  stops.soft.assign(classes, std::vector<bool>(classes, false));
  for (; stops.rounds < kMostRounds; ++stops.rounds) {
    const std::vector<int> path = uncovered_path(product, stops, nullptr);
    if (path.empty()) {
      soften(product, single_count, pair_count, static_cast<double>(typical_text.size()), stops);
      return stops;
    }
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
    if (pair) {
      stops.pair[path[at]][path[at + 1]] = true;
    } else {
      stops.single[path[at]] = true;
    }
  }
  stops.single.assign(classes, true);
  stops.soft.assign(classes, std::vector<bool>(classes, false));
  return stops;
}

}  // namespace lex
