// SPDX-License-Identifier: MIT
// Plain spans: the tables of the fast path that converts running text
// without the automaton, derived from the compiled rule set.
//
// What is analysed. In each start condition the fast path cuts text into
// plain tokens (plain_product.h: one byte, one two-byte character, or a
// digraph of an ASCII letter and the letter after it) whose rules only
// echo or emit, and writes each from a table. That is exactly what the
// automaton does wherever no match of another kind starts, because the
// longest match at a token's start is then the longest plain token there.
// The product of the automaton with a tracker of the token's shape accepts
// "other" at the end of every other match; its live states are the
// prefixes of such matches.
//
// What is emitted, per condition:
//  - form: each byte's output as a plain token (a lead byte of a two-byte
//    token writes nothing, its continuation byte the token's output);
//  - the digraphs, by head and second letter;
//  - the stops (plain_stops.cc): byte classes and pairs of classes, one of
//    which every other match holds, so that text without a stop starts no
//    other match. The writer's own limits are stops too: a lead byte whose
//    next byte makes no two-byte token with it, a continuation byte after
//    anything but its lead, a digraph the tables cannot hold. The stops
//    and the places where a digraph may start become bit buckets
//    (pair_buckets.cc), which vector kernels test 64 bytes at a time;
//  - the back-off automaton (back_off.cc): read backwards from a stop, it
//    finds the first position from which another match could reach it.
// Why it is safe: a span ends at its first stop, or before the first
// position the back-off finds, or at the end of the bytes at hand, and
// never inside a plain token. A token that starts inside it could begin an
// other match only if that match held a stop (none lies before the span's
// first stop) or reached the first stop (the back-off excludes those
// starts). So every token in it is the automaton's token, and its output is
// its rule's. Stops may fire where no other match follows: that only hands
// text to the automaton sooner.
//
// A condition whose typical bytes are mostly stops (the converter, whose
// every byte runs a program step) gets no plain spans.
#include "core/compiler/plain_spans.h"

#include <map>
#include <optional>
#include <string>

#include "core/compiler/back_off.h"
#include "core/compiler/pair_buckets.h"
#include "core/compiler/plain_product.h"
#include "core/compiler/plain_search.h"
#include "core/compiler/plain_stops.h"
#include "core/runtime/packed_form.h"
#include "core/runtime/tables.h"

namespace lex {
namespace {

constexpr int kMostHeads = 15;
constexpr int kMostSecondKeys = 127;
// Plain spans are off where more of the typical text's bytes than this
// (per mille) are stops.
constexpr int kMostStopShare = 250;

bool is_lead(int b) { return b >= 0xC2 && b <= 0xDF; }

// The exact pair flags, before they become buckets.
constexpr uint8_t kStop = 1;
constexpr uint8_t kDigraph = 2;

// The tables of a condition without plain spans.
PlainSpanData off() {
  PlainSpanData data;
  data.form.assign(256, 0);
  data.form_planes.assign(4 * 256, 0);
  data.inside.assign(256, 0);
  data.first.assign(256, kStopBits);
  data.second.assign(256, kStopBits);
  data.planes.assign(4 * 256, 0xFF);
  data.head_row.assign(256, 0);
  data.second_key.assign(2048, 0);
  data.digraph.assign(256, 0);
  data.back_class.assign(256, 0);
  data.back_next.assign(1, 0);
  data.back_accept.assign(1, 0);
  data.search_class.assign(256, 0);
  data.search_next.assign(5, 0);
  data.stop_share = 1000;
  return data;
}

PlainSpanData plain_condition(const CompiledRuleSet& compiled, int condition) {
  PlainSpanData data;
  const PlainTokens tokens = plain_tokens(compiled, condition);
  const PlainProduct product = plain_product(compiled, condition, tokens);
  const PlainStops stops = plain_stops(product, compiled.typical_text);
  const std::optional<Dfa> back = back_off_automaton(product, stops);
  data.stop_rounds = stops.rounds;
  if (!back) return off();

  // Byte-level pair flags: the chosen stops, then the writer's own.
  ByteMatrix pair(256, std::vector<uint8_t>(256, 0));
  for (int x = 0; x < 256; ++x) {
    const int cx = product.classes.of[x];
    for (int y = 0; y < 256; ++y)
      if (stops.single[cx] || stops.pair[cx][product.classes.of[y]] || !tokens.single_plain[x])
        pair[x][y] |= kStop;
  }
  // Forms: one-byte tokens, then two-byte ones keyed by their second byte.
  data.form.assign(256, 0);
  data.inside.assign(256, 0);
  for (int b = 0; b < 256; ++b)
    if (tokens.single_plain[b]) data.form[b] = PackedForm::of(tokens.single[b]).word;
  std::vector<bool> unit_lead(256, false), unit_cont(256, false);
  auto two_byte = [&tokens](int lead, int cont) -> const std::vector<uint8_t>& {
    return tokens.two_byte[(lead - 0xC0) * 64 + (cont & 0x3F)];
  };
  // A second byte has one form, so where it ends tokens of several leads
  // (Cyrillic Т and т share 0x82 after D0 and D1) only one of them can be
  // written by a span: the one the typical text holds most often (of equal
  // counts, the lowest lead); the others become stops below.
  std::vector<std::vector<int>> pair_count(256, std::vector<int>(256, 0));
  for (size_t i = 0; i + 1 < compiled.typical_text.size(); ++i)
    ++pair_count[static_cast<uint8_t>(compiled.typical_text[i])]
                [static_cast<uint8_t>(compiled.typical_text[i + 1])];
  for (int cont = 0x80; cont <= 0xBF; ++cont) {
    int chosen = -1;
    for (int lead = 0xC2; lead <= 0xDF; ++lead) {
      if (two_byte(lead, cont).empty()) continue;
      unit_lead[lead] = true;
      if (chosen < 0 || pair_count[lead][cont] > pair_count[chosen][cont]) chosen = lead;
    }
    if (chosen < 0) continue;
    data.form[cont] = PackedForm::of(two_byte(chosen, cont)).word;
    unit_cont[cont] = true;
  }
  for (int b = 0; b < 256; ++b) {
    if (unit_lead[b]) data.form[b] = 0;
    data.inside[b] = unit_cont[b];
  }
  data.form_planes.assign(4 * 256, 0);
  for (int b = 0; b < 256; ++b) {
    data.form_planes[b] = static_cast<uint8_t>(data.form[b]);
    data.form_planes[256 + b] = static_cast<uint8_t>(data.form[b] >> 8);
    data.form_planes[512 + b] = static_cast<uint8_t>(data.form[b] >> 16);
    data.form_planes[768 + b] = static_cast<uint8_t>(PackedForm{data.form[b]}.length());
  }
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 256; ++y) {
      // A two-byte token is written at its second byte: the pair must be
      // one, with that byte's output; a second byte after anything else
      // would write the wrong thing, a lead before anything else nothing.
      const bool token = is_lead(x) && (y & 0xC0) == 0x80 && !two_byte(x, y).empty() &&
                         PackedForm::of(two_byte(x, y)).word == data.form[y];
      if ((unit_lead[x] || unit_cont[y]) && !token) pair[x][y] |= kStop;
    }
  }
  // Digraphs: a row per head, a key per two-byte second letter; those the
  // tables cannot hold become stops at their head.
  data.head_row.assign(256, 0);
  data.second_key.assign(2048, 0);
  data.digraph.assign(256, 0);
  int rows = 0, keys = 0;
  bool all_digraphs_held = true;
  for (const PlainTokens::Digraph& digraph : tokens.digraphs) {
    const uint8_t head = digraph.head, first = digraph.second[0];
    int key = -1;
    if (digraph.second.size() == 1 && first != 0) {
      key = first;
    } else if (digraph.second.size() == 2) {
      uint8_t& slot = data.second_key[(first & 0x1F) << 6 | (digraph.second[1] & 0x3F)];
      if (slot == 0 && keys < kMostSecondKeys) slot = static_cast<uint8_t>(128 + ++keys);
      if (slot != 0) key = slot;
    }
    if (data.head_row[head] == 0 && rows < kMostHeads) {
      data.head_row[head] = static_cast<uint8_t>(++rows);
      data.digraph.resize(static_cast<size_t>(rows + 1) * 256, 0);
    }
    if (key < 0 || data.head_row[head] == 0) {
      pair[head][first] |= kStop;
      all_digraphs_held = false;
      continue;
    }
    data.digraph[data.head_row[head] * 256 + key] = PackedForm::of(digraph.form).word;
    pair[head][first] |= kDigraph;
  }

  // The pair test as buckets for the vector kernels.
  {
    ByteMatrix stop(256, std::vector<uint8_t>(256, 0)), digraph = stop;
    for (int x = 0; x < 256; ++x)
      for (int y = 0; y < 256; ++y) {
        stop[x][y] = pair[x][y] & kStop;
        digraph[x][y] = pair[x][y] & kDigraph;
      }
    const PairBuckets buckets = pair_buckets(stop, digraph, compiled.typical_text);
    data.first.assign(buckets.first.begin(), buckets.first.end());
    data.second.assign(buckets.second.begin(), buckets.second.end());
    data.planes.assign(4 * 256, 0);
    for (int b = 0; b < 256; ++b) {
      data.planes[b] = static_cast<uint8_t>(data.first[b]);
      data.planes[256 + b] = static_cast<uint8_t>(data.first[b] >> 8);
      data.planes[512 + b] = static_cast<uint8_t>(data.second[b]);
      data.planes[768 + b] = static_cast<uint8_t>(data.second[b] >> 8);
    }
    data.bucket_extra = buckets.extra;
  }

  // The back-off automaton, its classes merged where no state tells them
  // apart.
  {
    const Dfa& dfa = *back;
    std::map<std::vector<int>, int> ids;
    std::vector<int> class_id(dfa.classes.count);
    for (int c = 0; c < dfa.classes.count; ++c) {
      std::vector<int> column;
      for (const auto& row : dfa.next) column.push_back(row[c]);
      class_id[c] = ids.try_emplace(column, static_cast<int>(ids.size())).first->second;
    }
    data.back_classes = static_cast<uint32_t>(ids.size());
    data.back_class.assign(256, 0);
    for (int b = 0; b < 256; ++b)
      data.back_class[b] = static_cast<uint8_t>(class_id[dfa.classes.of[b]]);
    data.back_next.assign(dfa.next.size() * data.back_classes, 0);
    data.back_accept.assign(dfa.next.size() * data.back_classes, 0);
    for (size_t s = 0; s < dfa.next.size(); ++s) {
      data.back_accept[s * data.back_classes] = static_cast<uint8_t>(dfa.accept[s]);
      for (int c = 0; c < dfa.classes.count; ++c)
        data.back_next[s * data.back_classes + class_id[c]] =
            static_cast<uint32_t>(dfa.next[s][c]) * data.back_classes;
    }
    data.back_start = static_cast<uint32_t>(dfa.entries[0]) * data.back_classes;
  }

  // The forward search, where every plain token is one the tables hold
  // (plain_search.cc says why that matters).
  {
    PlainSearchData search;
    if (all_digraphs_held) search = plain_search(product, stops, compiled.typical_text);
    if (search.states == 0) {
      search.klass.assign(256, 0);
      search.next.assign(5, 0);
    }
    data.search_class = std::move(search.klass);
    data.search_next = std::move(search.next);
    data.search_classes = search.classes;
    data.search_states = search.states;
    data.search_hit = search.hit;
  }

  // Off where the typical text would stop at most bytes.
  const std::string& text = compiled.typical_text;
  size_t stopped = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    stopped += (data.first[static_cast<uint8_t>(text[i])] &
                data.second[static_cast<uint8_t>(text[i + 1])] & kStopBits) != 0;
  data.stop_share = text.size() > 1 ? static_cast<int>(stopped * 1000 / (text.size() - 1)) : 1000;
  data.enabled = data.stop_share <= kMostStopShare;
  return data;
}

}  // namespace

std::vector<PlainSpanData> plain_spans(const CompiledRuleSet& compiled) {
  std::vector<PlainSpanData> all;
  for (int c = 0; c < compiled.condition_count; ++c) all.push_back(plain_condition(compiled, c));
  return all;
}

}  // namespace lex
