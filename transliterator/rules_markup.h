// SPDX-License-Identifier: MIT
// Markup rules: the <lang> markers of Latin blocks, the verbatim blocks
// (style, code, comment, applet, script), the two-pass handling of the value
// of input tags and the alt text of img tags, generic tags, named
// references, and the default rule.
#pragma once

#include <array>

#include "core/rule.h"
#include "transliterator/blank.h"
#include "transliterator/conditions.h"

namespace kirilex {

// Rule 43 copies any tag "<...>" except one that begins with "<!--" (that
// text always opens a comment, rule 21): after the "<" comes either a byte
// other than "!", or a "!" that is not followed by "--".
//
// The slash of an end tag is written "\/": a bare "/" marks trailing context.
// clang-format off
inline constexpr std::array<lex::Rule, 28> kMarkupRules = {{
  {14, {HTML_TEXT}, R"(<[Ll][Aa][Nn][Gg][^>]*>)", {lex::custom(kOpenLatinBlock)}},
  {15, {LATIN_BLOCK}, R"(<[Ll][Aa][Nn][Gg][^>]*>)", {lex::custom(kNestLatinBlock)}},
  {16, {LATIN_BLOCK}, R"(<\/[Ll][Aa][Nn][Gg]{BLANK}*>)", {lex::custom(kCloseLatinBlock)}},
  {17, {HTML_TEXT}, R"(<[Ss][Tt][Yy][Ll][Ee][^>]*>)", {lex::echo(), lex::push_state(STYLE_BLOCK)}},
  {18, {STYLE_BLOCK}, R"(<\/[Ss][Tt][Yy][Ll][Ee][^>]*>)", {lex::echo(), lex::pop_state()}},
  {19, {HTML_TEXT}, R"(<[Cc][Oo][Dd][Ee][^>]*>)", {lex::echo(), lex::push_state(CODE_BLOCK)}},
  {20, {CODE_BLOCK}, R"(<\/[Cc][Oo][Dd][Ee][^>]*>)", {lex::echo(), lex::pop_state()}},
  {21, {HTML_TEXT}, R"(<!--)", {lex::echo(), lex::push_state(COMMENT)}},
  {22, {COMMENT}, R"(-->)", {lex::echo(), lex::pop_state()}},
  {26, {HTML_TEXT}, R"(<[Ii][Nn][Pp][Uu][Tt][^>]+[Vv][Aa][Ll][Uu][Ee]{BLANK}*=[^>]+>)",
       {lex::give_back(0), lex::push_state(INPUT_TAG)}},
  {27, {INPUT_TAG}, R"(<[Ii][Nn][Pp][Uu][Tt][^>]+[Vv][Aa][Ll][Uu][Ee]{BLANK}*={BLANK}*")",
       {lex::echo(), lex::push_state(QUOTED_VALUE)}},
  {28, {INPUT_TAG}, R"(<[Ii][Nn][Pp][Uu][Tt][^>]+[Vv][Aa][Ll][Uu][Ee]{BLANK}*={BLANK}*)",
       {lex::echo(), lex::push_state(BARE_VALUE)}},
  {29, {INPUT_TAG}, R"([^<>]*>)", {lex::echo(), lex::pop_state()}},
  {30, {BARE_VALUE}, R"(>)", {lex::give_back(0), lex::pop_state()}},
  {31, {BARE_VALUE}, R"({BLANK})", {lex::echo(), lex::pop_state()}},
  {32, {QUOTED_VALUE}, R"(")", {lex::echo(), lex::pop_state()}},
  {33, {HTML_TEXT}, R"(<[Ii][Mm][Gg][^>]+[Aa][Ll][Tt]{BLANK}*=[^>]+>)",
       {lex::give_back(0), lex::push_state(IMG_TAG)}},
  {34, {IMG_TAG}, R"(<[Ii][Mm][Gg][^>]+[Aa][Ll][Tt]{BLANK}*={BLANK}*")",
       {lex::echo(), lex::push_state(QUOTED_VALUE)}},
  {35, {IMG_TAG}, R"(<[Ii][Mm][Gg][^>]+[Aa][Ll][Tt]{BLANK}*={BLANK}*)",
       {lex::echo(), lex::push_state(BARE_VALUE)}},
  {36, {IMG_TAG}, R"([^<>]*>)", {lex::echo(), lex::pop_state()}},
  {39, {HTML_TEXT}, R"(<[Aa][Pp][Pp][Ll][Ee][Tt][^>]*>)", {lex::echo(), lex::push_state(APPLET_BLOCK)}},
  {40, {APPLET_BLOCK}, R"(<\/[Aa][Pp][Pp][Ll][Ee][Tt][^>]*>)", {lex::echo(), lex::pop_state()}},
  {41, {HTML_TEXT}, R"(<[Ss][Cc][Rr][Ii][Pp][Tt][^>]*>)", {lex::echo(), lex::push_state(SCRIPT_BLOCK)}},
  {42, {SCRIPT_BLOCK}, R"(<\/[Ss][Cc][Rr][Ii][Pp][Tt][^>]*>)", {lex::echo(), lex::pop_state()}},
  {43, {HTML_TEXT}, R"(<([^!>][^>]*|!(-?[^->][^>]*)?|!-)>)", {lex::echo()}},
  {44, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE}, R"(&[A-Za-z]+;)", {lex::echo()}},
  {53, {QUOTED_VALUE, BARE_VALUE}, R"(<[Ll][Aa][Nn][Gg][^>]*>)", {lex::custom(kOpenLatinBlock)}},
  {126, lex::kEveryCondition, lex::kAnyByte, {lex::echo()}},
}};
// clang-format on

}  // namespace kirilex
