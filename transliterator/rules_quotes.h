// SPDX-License-Identifier: MIT
// Quotation-mark rules: every quotation mark in running text and in the
// transliterated attribute values becomes a Serbian one, U+201E when a letter
// or digit follows it (it opens a quotation), U+201C otherwise. A guillemet
// standing alone between blanks is copied unchanged.
#pragma once

#include <array>

#include "core/rule.h"
#include "transliterator/blank.h"
#include "transliterator/conditions.h"

namespace kirilex {

// QUOTE: the marks recognised in running text: the straight double quote,
// the backquote, two apostrophes, two commas, « » “ ” and "&quot;" in any
// case. VALUE_QUOTE: the same without the straight double quote, which ends
// a quoted attribute value.
inline constexpr lex::Definition kQuoteDefinition{"QUOTE",
                                                  R"(\"|\x60|''|,,|«|»|“|”|&[Qq][Uu][Oo][Tt];)"};
inline constexpr lex::Definition kValueQuoteDefinition{"VALUE_QUOTE",
                                                       R"(\x60|''|,,|«|»|“|”|&[Qq][Uu][Oo][Tt];)"};
// WORD_CHAR: an ASCII letter or digit or a Serbian letter outside ASCII.
inline constexpr lex::Definition kWordCharDefinition{"WORD_CHAR",
                                                     R"([0-9A-Za-z]|Č|č|Ć|ć|Đ|đ|Š|š|Ž|ž)"};
inline constexpr lex::Definition kGuillemetDefinition{"GUILLEMET", R"(«|»)"};

// clang-format off
inline constexpr std::array<lex::Rule, 5> kQuoteRules = {{
  {23, {HTML_TEXT}, R"({BLANK}{GUILLEMET}{BLANK})", {lex::echo()}},
  {24, {HTML_TEXT}, R"({QUOTE})", {lex::emit(0x201C)}},
  {25, {HTML_TEXT}, R"({QUOTE}/{WORD_CHAR})", {lex::emit(0x201E)}},
  {37, {QUOTED_VALUE, BARE_VALUE}, R"({VALUE_QUOTE})", {lex::emit(0x201C)}},
  {38, {QUOTED_VALUE, BARE_VALUE}, R"({VALUE_QUOTE}/{WORD_CHAR})", {lex::emit(0x201E)}},
}};
// clang-format on

}  // namespace kirilex
