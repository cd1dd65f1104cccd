// A fast path for plain words: a run of Serbian letters that no
// Latin-preserving rule can take is transliterated letter by letter (and
// digraph by digraph) straight from a table, instead of one automaton match
// per letter.
//
// The table is derived at compile time from the letter and digraph rules
// themselves (their patterns are the letters, their actions one emit), so it
// cannot drift from them. When the path applies is knowledge about the other
// rules, and it is kept conservative: a word qualifies only when
//  - it holds no q, w, x or y and no "nglish" (words with them stay Latin),
//  - it is followed, within the bytes at hand, by a byte that no rule which
//    starts inside the word can continue with: not a letter or digit, and
//    none of - + . _ @ : & (addresses, e-mail, dotted names, schemes, a
//    digraph around "&nbsp;").
// Then every rule that could start inside the word and is longer than a
// letter or digraph fails before that byte, so longest match gives exactly
// the letters and digraphs, left to right. The differential tests compare
// this path with the automaton on random text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/output.h"
#include "transliterator/conditions.h"
#include "transliterator/rule_set.h"

namespace kirilex {

// A letter is one ASCII letter or a two-byte UTF-8 letter with lead C4 or C5;
// its key is the ASCII byte, or 0x80 + (second byte & 0x3F) after C4, or
// 0xC0 + (second byte & 0x3F) after C5. 0 is no letter. Returns the length
// in bytes, or 0 when the bytes at hand end inside a two-byte letter.
inline size_t letter_key(const uint8_t* p, const uint8_t* end, uint8_t& key) {
  const uint8_t b = *p;
  if (b < 0x80) {
    key = ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') ? b : 0;
    return 1;
  }
  if ((b == 0xC4 || b == 0xC5) && end - p < 2) {
    key = 0;
    return 0;
  }
  if ((b == 0xC4 || b == 0xC5) && (p[1] & 0xC0) == 0x80) {
    key = static_cast<uint8_t>((b == 0xC4 ? 0x80 : 0xC0) + (p[1] & 0x3F));
    return 2;
  }
  key = 0;
  return 1;
}

struct LetterTable {
  struct Digraph {
    uint8_t first = 0, second = 0;
    uint32_t code_point = 0;
  };
  bool enabled = false;                            // the condition has letter rules
  std::array<uint32_t, 256> letter{};              // code point by key, 0 = not a letter here
  std::array<uint8_t, 256> utf8_length{};          // the letter's UTF-8 form, ready
  std::array<std::array<uint8_t, 4>, 256> utf8{};  // to copy
  std::array<bool, 256> starts_digraph{};
  std::array<bool, 256> ends_digraph{};
  std::array<Digraph, 16> digraphs{};
  int digraph_count = 0;

  uint32_t digraph(uint8_t first, uint8_t second) const {
    for (int i = 0; i < digraph_count; ++i)
      if (digraphs[i].first == first && digraphs[i].second == second) return digraphs[i].code_point;
    return 0;
  }
};

namespace detail {

// The keys of a pattern that is one letter, two letters, or two letters
// around "(&nbsp;)?"; false for any other pattern.
constexpr bool letter_pattern(std::string_view pattern, uint8_t (&keys)[2], int& count) {
  constexpr std::string_view kNbsp = "(&nbsp;)?";
  count = 0;
  size_t i = 0;
  while (i < pattern.size()) {
    if (count == 1 && pattern.substr(i, kNbsp.size()) == kNbsp) {
      i += kNbsp.size();
      continue;
    }
    const uint8_t b = static_cast<uint8_t>(pattern[i]);
    uint8_t key = 0;
    size_t length = 1;
    if (b < 0x80) {
      if (!((b | 0x20) >= 'a' && (b | 0x20) <= 'z')) return false;
      key = b;
    } else if ((b == 0xC4 || b == 0xC5) && i + 1 < pattern.size()) {
      key = static_cast<uint8_t>((b == 0xC4 ? 0x80 : 0xC0) + (pattern[i + 1] & 0x3F));
      length = 2;
    } else {
      return false;
    }
    if (count == 2) return false;
    keys[count++] = key;
    i += length;
  }
  return count > 0;
}

constexpr std::array<LetterTable, kConditionNames.size()> build_letter_tables() {
  std::array<LetterTable, kConditionNames.size()> tables{};
  for (const lex::Rule& rule : kRules) {
    const auto& steps = rule.action.steps;
    if (steps[0].op != lex::Op::kEmit || steps[1].op != lex::Op::kEnd) continue;
    uint8_t keys[2] = {0, 0};
    int count = 0;
    if (!letter_pattern(rule.pattern, keys, count)) continue;
    for (size_t c = 0; c < tables.size(); ++c) {
      if (!rule.conditions.has(static_cast<int>(c))) continue;
      LetterTable& table = tables[c];
      if (count == 1) {
        table.enabled = true;
        table.letter[keys[0]] = steps[0].arg;
        table.utf8_length[keys[0]] = static_cast<uint8_t>(
            lex::OutputWriter::encode_utf8(steps[0].arg, table.utf8[keys[0]].data()));
      } else {
        table.starts_digraph[keys[0]] = true;
        table.ends_digraph[keys[1]] = true;
        table.digraphs[table.digraph_count++] = {keys[0], keys[1], steps[0].arg};
      }
    }
  }
  return tables;
}

}  // namespace detail

inline constexpr auto kLetterTables = detail::build_letter_tables();

// Every letter and digraph of the alphabet, in the page and in text mode.
static_assert(kLetterTables[HTML_TEXT].digraph_count == 9);
static_assert(kLetterTables[PLAIN_TEXT].digraph_count == 9);
static_assert(kLetterTables[HTML_TEXT].letter['a'] == 0x0430);
static_assert(!kLetterTables[SCRIPT_BLOCK].enabled);

// Transliterates the plain word at `p` (see above) and returns its length in
// bytes, or 0 when the text at `p` is not one (the automaton then decides);
// then `blocked` says for how many bytes from `p` on no plain word can
// start either (the rest of the same run of letters).
size_t transliterate_word(const LetterTable& table, const uint8_t* p, const uint8_t* end,
                          lex::OutputWriter& out, size_t& blocked);

}  // namespace kirilex
