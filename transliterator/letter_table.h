// SPDX-License-Identifier: MIT
// The letters and digraphs of each start condition as lookup tables,
// derived at compile time from the letter and digraph rules themselves
// (their patterns are the letters, their actions one emit), so that they
// cannot drift from the rules. The text-run fast path (text_run.h) reads
// one byte and one entry per letter: the entry says whether the byte is a
// letter with its two-byte Cyrillic form ready, the first letter of a
// digraph, or the lead byte of a two-byte letter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/output.h"
#include "transliterator/conditions.h"
#include "transliterator/rule_set.h"

namespace kirilex {

struct LetterTable {
  // kind[byte]: what a word byte is. Values from kHead on are the first
  // letter of a digraph; kind - kHead + 1 is its row in `digraph`.
  enum Kind : uint8_t { kNotLetter = 0, kLetter, kLead, kHead };
  static constexpr int kHeadRows = 8;

  bool enabled = false;  // the condition has letter rules
  std::array<uint8_t, 256> kind{};
  // The UTF-8 form of a one-byte letter, or of a two-byte letter indexed by
  // (lead & 1) << 6 | (second & 0x3F) (leads C4 and C5): two bytes, the first
  // in the low half. 0 is not a letter.
  std::array<uint16_t, 256> ascii{};
  std::array<uint16_t, 128> two_byte{};
  // digraph[row][key of the second letter]: the digraph's form, 0 for none;
  // row 0 belongs to no head. A key is the ASCII byte, or 0x80 + (second
  // byte & 0x3F) after C4, or 0xC0 + (second byte & 0x3F) after C5.
  std::array<std::array<uint16_t, 256>, kHeadRows + 1> digraph{};  // row 0 stays empty
  // step[byte]: all of the above for one byte at once: the one-byte
  // letter's form (low 16 bits), kLeadStep for a lead byte, and from bit
  // kRowShift the digraph row of a head (kind - kHead + 1; 0 for others).
  static constexpr uint32_t kLeadStep = 1u << 16;
  static constexpr int kRowShift = 17;
  std::array<uint32_t, 256> step{};
  // word_form[byte]: the output of each byte of a word without digraphs:
  // a one-byte letter's form, nothing for a lead byte, and for the second
  // byte of a two-byte letter that letter's form (the second bytes after C4
  // and after C5 differ, which `consistent` checks); the form's length in
  // bytes (2, or 0 for nothing) in the top byte. The other bytes of prose
  // spans (prose_span.h: span_mark, text_span_byte) stand for themselves
  // (one byte).
  std::array<uint32_t, 256> word_form{};
  // starts_span[byte]: a prose span may start at the byte: a letter or the
  // lead byte of one, a blank, a mark or a digit (span_mark).
  std::array<bool, 256> starts_span{};
  int digraph_count = 0;
  bool consistent = true;  // every form is two bytes, every head a letter
};

// The bytes of prose that may stand in a prose span (prose_span.h) besides
// letters (blanks, marks and digits): each is a token of its own there, and
// stands for itself.
constexpr bool span_mark(int b) {
  return b == ' ' || b == '\t' || b == '\n' || b == ',' || b == '.' || b == '!' || b == '?' ||
         b == ';' || b == '(' || b == ')' || b == '-' || (b >= '0' && b <= '9');
}

// The bytes that a prose span holds in text mode only, each a token of its
// own there that stands for itself: " ' ` (quotation marks are plain bytes
// in text mode) and every byte from 0x80 on but the lead bytes C4 and C5 and
// the second bytes of two-byte letters, which stand only after a lead byte.
constexpr bool text_span_byte(const LetterTable& table, int b) {
  if (b == '"' || b == '\'' || b == '`') return true;
  if (b < 0x80 || b == 0xC4 || b == 0xC5) return false;
  return b >= 0xC0 || (table.two_byte[b & 0x3F] == 0 && table.two_byte[0x40 | (b & 0x3F)] == 0);
}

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

// A Cyrillic letter's UTF-8 form as a two-byte word, or 0 when the code
// point does not take two bytes.
constexpr uint16_t two_byte_form(uint32_t code_point) {
  uint8_t bytes[4] = {};
  if (lex::OutputWriter::encode_utf8(code_point, bytes) != 2) return 0;
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

constexpr std::array<LetterTable, kConditionNames.size()> build_letter_tables() {
  std::array<LetterTable, kConditionNames.size()> tables{};
  // Single letters first: a digraph's head must be one of them.
  for (int pass = 0; pass < 2; ++pass) {
    for (const lex::Rule& rule : kRules) {
      const auto& steps = rule.action.steps;
      if (steps[0].op != lex::Op::kEmit || steps[1].op != lex::Op::kEnd) continue;
      uint8_t keys[2] = {0, 0};
      int count = 0;
      if (!letter_pattern(rule.pattern, keys, count) || count != pass + 1) continue;
      const uint16_t form = two_byte_form(steps[0].arg);
      for (size_t c = 0; c < tables.size(); ++c) {
        if (!rule.conditions.has(static_cast<int>(c))) continue;
        LetterTable& table = tables[c];
        if (form == 0) table.consistent = false;
        const uint8_t first = keys[0];
        if (count == 1) {
          table.enabled = true;
          if (first < 0x80) {
            table.ascii[first] = form;
            table.kind[first] = LetterTable::kLetter;
          } else {
            table.two_byte[first & 0x7F] = form;
            table.kind[first < 0xC0 ? 0xC4 : 0xC5] = LetterTable::kLead;
          }
          continue;
        }
        // A digraph: its head gets a row of its own.
        if (first >= 0x80 || table.ascii[first] == 0) {
          table.consistent = false;
          continue;
        }
        if (table.kind[first] == LetterTable::kLetter) {
          int rows = 0;
          for (uint8_t k : table.kind) rows += k >= LetterTable::kHead;
          if (rows == LetterTable::kHeadRows) {
            table.consistent = false;
            continue;
          }
          table.kind[first] = static_cast<uint8_t>(LetterTable::kHead + rows);
        }
        table.digraph[table.kind[first] - LetterTable::kHead + 1][keys[1]] = form;
        ++table.digraph_count;
      }
    }
  }
  for (LetterTable& table : tables) {
    for (int b = 0; b < 256; ++b) {
      const uint8_t kind = table.kind[b];
      uint32_t step = table.ascii[b];
      if (kind == LetterTable::kLead) step |= LetterTable::kLeadStep;
      if (kind >= LetterTable::kHead)
        step |= static_cast<uint32_t>(kind - LetterTable::kHead + 1) << LetterTable::kRowShift;
      table.step[b] = step;
    }
    for (int b = 0; b < 0x80; ++b)
      if (table.ascii[b] != 0) table.word_form[b] = table.ascii[b] | 2u << 24;
    for (int b = 0x80; b < 0xC0; ++b) {
      const uint16_t after_c4 = table.two_byte[b & 0x3F];
      const uint16_t after_c5 = table.two_byte[0x40 | (b & 0x3F)];
      if (after_c4 != 0 && after_c5 != 0) table.consistent = false;
      if (after_c4 != 0 || after_c5 != 0) table.word_form[b] = (after_c4 | after_c5) | 2u << 24;
    }
    for (int b = 0; b < 256; ++b)
      if (span_mark(b) || text_span_byte(table, b))
        table.word_form[b] = static_cast<uint32_t>(b) | 1u << 24;
    for (int b = 0; b < 256; ++b)
      table.starts_span[b] = table.kind[b] != LetterTable::kNotLetter || span_mark(b);
  }
  return tables;
}

}  // namespace detail

inline constexpr auto kLetterTables = detail::build_letter_tables();

// Every letter and digraph of the alphabet, in the page and in text mode.
static_assert(kLetterTables[HTML_TEXT].consistent && kLetterTables[PLAIN_TEXT].consistent &&
              kLetterTables[QUOTED_VALUE].consistent && kLetterTables[BARE_VALUE].consistent);
static_assert(kLetterTables[HTML_TEXT].digraph_count == 9);
static_assert(kLetterTables[PLAIN_TEXT].digraph_count == 9);
static_assert(kLetterTables[HTML_TEXT].ascii['a'] == detail::two_byte_form(0x0430));
static_assert(!kLetterTables[SCRIPT_BLOCK].enabled);

}  // namespace kirilex
