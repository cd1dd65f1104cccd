// SPDX-License-Identifier: MIT
// Covering the pairs that stop a plain span with a few buckets.
//
// The kernels test a pair of bytes with two table lookups and one AND: the first byte's bucket bits
// and the second byte's must meet. A bucket is therefore a product: a set of first bytes times a
// set of second bytes, and the stops must be covered by kStopBuckets of them.
//
// Bytes whose rows (the second bytes they stop before) are equal form one
// group; a group and the union of its members' rows is a product that
// covers them exactly. While there are more groups than buckets, the two
// whose merging costs least are merged: what a merge costs is how often
// the typical text holds a pair that the merged product stops and the
// exact stops do not (the stops it adds), and a tiny amount per such pair
// of bytes whatever the text, so that among merges the text never sees the
// narrower one wins. The typical text is short: a pair it does not hold
// counts as often as its two bytes would meet by chance (the product of
// their counts over the text's length), so that a pair of common bytes
// that it happens to lack (a run of full stops) is not stopped for free.
// Stopping more is always safe; it only hands text to the automaton
// sooner.
//
// Digraphs get one bucket of their own: every head before every byte that
// begins a second letter. The writer looks each one up, so marking more
// places than there are digraphs costs a lookup and nothing else.
#include "core/compiler/pair_buckets.h"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <map>

namespace lex {
namespace {

using Row = std::bitset<256>;

struct Group {
  std::vector<int> members;
  Row row;  // the union of the members' rows
};

}  // namespace

PairBuckets pair_buckets(const ByteMatrix& stops, const ByteMatrix& digraphs,
                         std::string_view typical_text) {
  std::vector<std::vector<double>> count(256, std::vector<double>(256, 0));
  for (size_t i = 0; i + 1 < typical_text.size(); ++i)
    count[static_cast<uint8_t>(typical_text[i])][static_cast<uint8_t>(typical_text[i + 1])] += 1;
  {
    // Pairs the text does not hold, by chance.
    std::array<double, 256> single{};
    for (char c : typical_text) single[static_cast<uint8_t>(c)] += 1;
    const double n = std::max<double>(1, static_cast<double>(typical_text.size()));
    for (int x = 0; x < 256; ++x)
      for (int y = 0; y < 256; ++y)
        if (count[x][y] == 0) count[x][y] = single[x] * single[y] / n;
  }
  std::array<Row, 256> rows;
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 256; ++y) rows[x][y] = stops[x][y] != 0;
  // One group per distinct row that stops anything.
  std::vector<Group> groups;
  {
    std::map<std::string, size_t> by_row;
    for (int x = 0; x < 256; ++x) {
      if (rows[x].none()) continue;
      const auto [at, added] = by_row.try_emplace(rows[x].to_string(), groups.size());
      if (added) groups.push_back({{}, rows[x]});
      groups[at->second].members.push_back(x);
    }
  }
  // What stopping every pair of `row` after each of `members` adds.
  auto added = [&](const std::vector<int>& members, const Row& row) {
    double cost = 0;
    for (int x : members) {
      const Row extra = row & ~rows[x];
      if (extra.none()) continue;
      for (int y = 0; y < 256; ++y)
        if (extra[y]) cost += count[x][y] + 1e-6;
    }
    return cost;
  };
  while (groups.size() > static_cast<size_t>(kStopBuckets)) {
    double best = -1;
    size_t best_a = 0, best_b = 1;
    for (size_t a = 0; a < groups.size(); ++a) {
      for (size_t b = a + 1; b < groups.size(); ++b) {
        std::vector<int> members = groups[a].members;
        members.insert(members.end(), groups[b].members.begin(), groups[b].members.end());
        const double cost = added(members, groups[a].row | groups[b].row) -
                            added(groups[a].members, groups[a].row) -
                            added(groups[b].members, groups[b].row);
        if (best < 0 || cost < best) best = cost, best_a = a, best_b = b;
      }
    }
    groups[best_a].members.insert(groups[best_a].members.end(), groups[best_b].members.begin(),
                                  groups[best_b].members.end());
    groups[best_a].row |= groups[best_b].row;
    groups.erase(groups.begin() + static_cast<ptrdiff_t>(best_b));
  }
  PairBuckets buckets;
  for (size_t g = 0; g < groups.size(); ++g) {
    const uint16_t bit = static_cast<uint16_t>(1u << g);
    for (int x : groups[g].members) buckets.first[x] |= bit;
    for (int y = 0; y < 256; ++y)
      if (groups[g].row[y]) buckets.second[y] |= bit;
  }
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 256; ++y)
      if (digraphs[x][y] != 0) {
        buckets.first[x] |= kDigraphBucket;
        buckets.second[y] |= kDigraphBucket;
      }
  for (size_t i = 0; i + 1 < typical_text.size(); ++i) {
    const uint8_t x = static_cast<uint8_t>(typical_text[i]);
    const uint8_t y = static_cast<uint8_t>(typical_text[i + 1]);
    if ((buckets.first[x] & buckets.second[y] & ~kDigraphBucket) != 0 && stops[x][y] == 0)
      ++buckets.extra;
  }
  return buckets;
}

}  // namespace lex
