// SPDX-License-Identifier: MIT
// Rules of the options that look further into a page or a text: the tags
// of -marked and -attrs (whose elements and attributes a program step
// reads, elements.h), the visible attributes' values in single quotation
// marks, the placeholders of -formats, and the catalogues of -po. Without
// these options a run never enters their conditions, and the placeholder
// step writes what the default rule would.
#pragma once

#include <array>

#include "core/rule.h"
#include "transliterator/blank.h"
#include "transliterator/conditions.h"

namespace kirilex {

// The conditions in which letters are converted, those of the page, its
// values and the regions converted again included, but for a catalogue's
// translations.
inline constexpr lex::Conditions kConvertingConditions{
    HTML_TEXT,  QUOTED_VALUE, BARE_VALUE,    SQUOTED_VALUE, ATTR_VALUE,
    PLAIN_TEXT, MARKED_PAGE,  MARKED_REGION, ATTRS_PAGE,    ATTRS_REGION};

// Any tag, as rule 43 takes it (never a comment's "<!--").
inline constexpr const char* kAnyTagPattern = R"(<([^!>][^>]*|!(-?[^->][^>]*)?|!-)>)";

// VISIBLE_NAME: the names of the attributes that -attrs may convert, in
// any case; which of them a tag's element shows is for the step to say
// (value and content only on some). MARK_NAME: those that may mark an
// element for -marked.
inline constexpr lex::Definition kVisibleNameDefinition{
    "VISIBLE_NAME",
    R"([Tt][Ii][Tt][Ll][Ee]|[Aa][Ll][Tt]|[Pp][Ll][Aa][Cc][Ee][Hh][Oo][Ll][Dd][Ee][Rr])"
    R"(|[Aa][Rr][Ii][Aa]-([Ll][Aa][Bb][Ee][Ll]|[Dd][Ee][Ss][Cc][Rr][Ii][Pp][Tt][Ii][Oo][Nn]))"
    R"(|[Ll][Aa][Bb][Ee][Ll]|[Vv][Aa][Ll][Uu][Ee]|[Cc][Oo][Nn][Tt][Ee][Nn][Tt])"};
inline constexpr lex::Definition kMarkNameDefinition{
    "MARK_NAME", R"([Tt][Rr][Aa][Nn][Ss][Ll][Aa][Tt][Ee]|[Ll][Aa][Nn][Gg])"};

// A start tag with one of those attributes, up to the tag's first ">"; the
// other tags of the page are copied as rule 43 copies them.
inline constexpr const char* kVisibleTagPattern =
    R"(<[A-Za-z][^>]*[\n\x20]{VISIBLE_NAME}{BLANK}*=[^>]*>)";
inline constexpr const char* kMarkTagPattern =
    R"(<[A-Za-z][^>]*[\n\x20]{MARK_NAME}{BLANK}*=[^>]*>)";

// The placeholders of -formats: printf's conversions (with an argument
// number, flags, the C library's I for the locale's digits among them,
// width, precision and length), "%%", Python's "%(name)s"
// and "{name}", "$(NAME)", "%NAME%" and Qt's "%1" to "%9".
inline constexpr const char* kPlaceholderPattern =
    R"(%([1-9][0-9]*\$)?[-+#0'I]*([0-9]+|\*)?(\.([0-9]+|\*)?)?(hh|h|ll|l|L|q|j|z|t)?)"
    R"([diouxXeEfFgGaAcCsSpnm])"
    R"(|%%)"
    R"(|%\([A-Za-z_][A-Za-z0-9_]*\)[-+#0]*[0-9]*(\.[0-9]+)?[diouxXeEfFgGcrsa])"
    R"(|\{[A-Za-z0-9_]*(\.[A-Za-z0-9_]+|\[[A-Za-z0-9_]+\])*(![rsa])?(:[-+#0-9.,_<>=^A-Za-z%]*)?\})"
    R"(|\$\([A-Za-z_][A-Za-z0-9_]*\))"
    R"(|%[A-Za-z_][A-Za-z0-9_]+%)"
    R"(|%[1-9])";

// In a catalogue, the end of a translation's last string up to the next
// translation's first: the end of its line, then the lines of the entries
// between (blank ones, comments, and the strings of message ids and
// contexts, but no empty message id, which may open a header), then
// "msgstr", its plural index and the opening quotation mark. A string
// right on the next line continues the translation, so a line of strings
// comes only after one of those.
inline constexpr const char* kBetweenTranslationsPattern =
    R"("[\t\x20\r]*\n)"
    R"((([\t\x20]*(#[^\n]*|(msgctxt|msgid_plural)[\t\x20]*"([^"\\\n]|\\.)*")"
    R"(|msgid[\t\x20]*"([^"\\\n]|\\.)+"))?[\t\x20\r]*\n)"
    R"((([\t\x20]*(#[^\n]*|(msgctxt|msgid_plural)?[\t\x20]*"([^"\\\n]|\\.)*")"
    R"(|msgid[\t\x20]*"([^"\\\n]|\\.)+"))?[\t\x20\r]*\n)*)?)"
    R"([\t\x20]*msgstr(\[[0-9]+\])?[\t\x20]*")";

// Numbered where the rule sets are put together, after their letters and
// before the default rule.
// clang-format off
inline constexpr std::array<lex::Rule, 21> kTagRules = {{
  // Tags of the marked and attribute pages, of a region converted again
  // and of a kept element.
  {0, {ATTRS_PAGE}, kVisibleTagPattern, {lex::custom(kPageTag)}},
  {0, {MARKED_PAGE, ATTRS_PAGE}, kMarkTagPattern, {lex::custom(kPageTag)}},
  {0, {MARKED_PAGE, ATTRS_PAGE}, kAnyTagPattern, {lex::echo()}},
  {0, {MARKED_REGION, ATTRS_REGION}, kAnyTagPattern, {lex::custom(kPageTag)}},
  {0, {KEPT_ELEMENT}, kAnyTagPattern, {lex::custom(kKeptTag)}},
  // The rest of a tag after a visible attribute's value, up to its first
  // ">": copied and left where it holds no value (and no quotation mark
  // that a ">" might stand in), else the step copies it up to the next
  // visible value, or to its end.
  {0, {ATTR_TAG}, R"([^>="']*>)", {lex::echo(), lex::pop_state()}},
  {0, {ATTR_TAG}, R"([^>]*>)", {lex::custom(kAttribute)}},
  {0, {SQUOTED_VALUE}, R"(')", {lex::echo(), lex::pop_state()}},
  // The closing mark of a tag's first visible value, with the rest of the
  // tag where it holds no other value, as ATTR_TAG copies that.
  {0, {ATTR_VALUE}, R"("[^>="']*>)", {lex::echo(), lex::pop_state()}},
  {0, {ATTR_VALUE}, R"(")", {lex::echo(), lex::begin_state(ATTR_TAG)}},
  // A catalogue: comments and the strings of message ids and contexts are
  // copied; the header's strings too, but for the Language: field.
  {0, {PO_ENTRY}, R"(#[^\n]*)", {lex::echo()}},
  {0, {PO_ENTRY}, R"((msgctxt|msgid|msgid_plural)?[\t\x20]*"([^"\\\n]|\\.)*")", {lex::echo()}},
  {0, {PO_ENTRY}, R"(msgid[\t\x20]+""[\t\x20]*\r?\n[\t\x20]*msgstr)",
       {lex::echo(), lex::begin_state(PO_HEADER)}},
  {0, {PO_ENTRY}, R"(msgstr(\[[0-9]+\])?[\t\x20]*")", {lex::echo(), lex::begin_state(PO_STRING)}},
  {0, {PO_HEADER}, R"(Language:[\t\x20]*[-A-Za-z_@]*)", {lex::custom(kLanguageField)}},
  {0, {PO_HEADER}, R"(\n/[^"\t\x20])", {lex::echo(), lex::begin_state(PO_ENTRY)}},
  // A translation's strings: escapes are copied, the end of one string and
  // the start of the next on the following line are one token, and a line
  // end that no quotation mark closed ends the strings all the same.
  {0, {PO_STRING}, R"(\\[^\n])", {lex::echo()}},
  {0, {PO_STRING}, R"("[\t\x20\r]*\n[\t\x20]*")", {lex::echo()}},
  {0, {PO_STRING}, kBetweenTranslationsPattern, {lex::echo()}},
  {0, {PO_STRING}, R"(")", {lex::echo(), lex::begin_state(PO_ENTRY)}},
  {0, {PO_STRING}, R"(\n)", {lex::echo(), lex::begin_state(PO_ENTRY)}},
}};
// clang-format on

// The placeholders, kept with -formats and always in a catalogue's
// translations (copied there, as a span copies a tag), of the Latin
// letters' rule sets: the Cyrillic ones change no ASCII byte, so keep them
// without a rule.
inline constexpr std::array<lex::Rule, 2> kPlaceholderRules = {{
    {0, kConvertingConditions, kPlaceholderPattern, {lex::custom(kPlaceholder)}},
    {0, {PO_STRING}, kPlaceholderPattern, {lex::echo()}},
}};

// VALUE_QUOTE of a value in single quotation marks: without the two
// apostrophes, whose first one ends the value.
inline constexpr lex::Definition kSingleValueQuoteDefinition{
    "SQ_VALUE_QUOTE", R"(\x60|,,|«|»|“|”|&[Qq][Uu][Oo][Tt];)"};

// The quotation marks of such a value, as rules 37 and 38 convert them,
// then the named references as rule 44 copies them: after the marks, so
// that "&quot;" is one.
// clang-format off
inline constexpr std::array<lex::Rule, 3> kSingleValueQuoteRules = {{
  {0, {SQUOTED_VALUE}, R"({SQ_VALUE_QUOTE})", {lex::emit(0x201C)}},
  {0, {SQUOTED_VALUE}, R"({SQ_VALUE_QUOTE}/{WORD_CHAR})", {lex::emit(0x201E)}},
  {0, {SQUOTED_VALUE}, R"(&[A-Za-z]+;)", {lex::echo()}},
}};
// clang-format on

// The conditions a rule of the other families is active in, widened to the
// conditions of these options: the marked and attribute pages and regions
// read as the page does (but for the generic tag and, with -attrs, the
// input and img tags), a value in single quotation marks as one in double
// quotation marks (but for the closing mark, the quotation marks and the
// references, which come after those marks in its own rules), a
// translation's strings as plain text, and a kept element opens the
// verbatim blocks and Latin blocks as the page does. `number` is the rule's
// number in the transliterator's own list (0 for a letter of -latin or a
// word of -dict, which none of those exceptions concern).
constexpr lex::Conditions widened(lex::Conditions conditions, int number) {
  lex::Conditions out = conditions;
  auto add = [&](int condition) { out.mask |= uint32_t{1} << condition; };
  if (conditions.mask == lex::kEveryCondition.mask) return out;
  if (conditions.has(HTML_TEXT) && number != 43) {
    add(MARKED_PAGE);
    add(MARKED_REGION);
    if (number != 26 && number != 33) {
      add(ATTRS_PAGE);
      add(ATTRS_REGION);
    }
  }
  if (conditions.has(QUOTED_VALUE) && number != 32 && number != 37 && number != 38 && number != 44)
    add(SQUOTED_VALUE);
  if (conditions.has(QUOTED_VALUE) && number != 32) add(ATTR_VALUE);
  if (conditions.has(PLAIN_TEXT)) add(PO_STRING);
  if (number == 14 || number == 17 || number == 19 || number == 21 || number == 39 || number == 41)
    add(KEPT_ELEMENT);
  return out;
}

}  // namespace kirilex
