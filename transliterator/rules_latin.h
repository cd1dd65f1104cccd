// SPDX-License-Identifier: MIT
// Latin-preserving rules: forms that running text keeps in Latin script and
// copies whole (web and e-mail addresses, host and file names, words with q,
// w, x or y, times of day, units, BACK, HOME and English, Roman numerals).
// Rules 1-13 serve running text; rules 45-52 repeat some of them, with the
// very same patterns, for the transliterated attribute values.
#pragma once

#include <array>

#include "core/rule.h"
#include "transliterator/conditions.h"

namespace kirilex {

// SEP: a separator that belongs to the match: one of tab, space, a line end
// (as in BLANK, a carriage return and line feed one separator) and
// !(),.:;? , the reference "&nbsp;", or one whole tag.
inline constexpr lex::Definition kSepDefinition{"SEP",
                                                R"(([\t\n\x20!(),.:;?]|\r\n?|&nbsp;|<[^>]+>))"};
// URLCHAR: a byte that may stand inside an address (printable ASCII but for
// < > [ \ ] ^ ` { | }); URLLAST: one that may end it.
inline constexpr lex::Definition kUrlCharDefinition{"URLCHAR", R"([!-;=?-Z_a-z~])"};
inline constexpr lex::Definition kUrlLastDefinition{"URLLAST", R"([-$*+/0-9=@A-Z_a-z~])"};
// SCHEME: the address schemes, in lower case only.
inline constexpr lex::Definition kSchemeDefinition{
    "SCHEME", R"((afs|cid|ftp|gopher|https?|mailto|mid|news|nntp|prospero|telnet|wais))"};
// ROMAN: the Roman numerals copied between separators, in upper case only.
inline constexpr lex::Definition kRomanDefinition{"ROMAN",
                                                  R"((III|IIV|IV|VIII|VII|M[CD]?M[DIVX]*))"};

// The patterns that running text and attribute values share.
// clang-format off
inline constexpr const char* kEmailPattern = R"([-+.0-9A-Z_a-z]+@[-0-9A-Z_a-z]+(\.[-0-9A-Z_a-z]+)*\.[A-Za-z]{2,4})";
inline constexpr const char* kSchemeAddressPattern = R"({SCHEME}:{URLCHAR}+{URLLAST})";
inline constexpr const char* kQwxyWordPattern = R"([0-9A-Za-z]*[QWXYqwxy][0-9A-Za-z]*)";
inline constexpr const char* kTimePattern =
    R"([0-9]{1,2}(:[0-9]{2})?h{SEP}|[0-9]{1,2}(:[0-9]{2})?[AP]M{SEP}|[0-9]{1,2}(:[0-9]{2})?[ap]m{SEP})";
inline constexpr const char* kTemperaturePattern = R"([0-9]\xC2\xBA[CK]{SEP}|[0-9]&ordm;[CK]{SEP})";
inline constexpr const char* kSpeedPattern = R"([0-9]\x20?m\/s{SEP}|[0-9]\x20?km\/h{SEP})";
inline constexpr const char* kMbPattern = R"([0-9]\x20?mb{SEP})";
inline constexpr const char* kForeignWordPattern =
    R"({SEP}[Bb][Aa][Cc][Kk]{SEP}|{SEP}[Hh][Oo][Mm][Ee]{SEP}|[Ee]nglish)";

inline constexpr std::array<lex::Rule, 21> kLatinRules = {{
  {1, {HTML_TEXT, PLAIN_TEXT}, R"(www\.{URLCHAR}+{URLLAST})", {lex::echo()}},
  {2, {HTML_TEXT, PLAIN_TEXT}, kEmailPattern, {lex::echo()}},
  {3, {HTML_TEXT, PLAIN_TEXT}, kSchemeAddressPattern, {lex::echo()}},
  {4, {HTML_TEXT, PLAIN_TEXT}, R"([A-Za-z]+(\.[A-Za-z]+)*\.[A-Za-z]{2,3}{SEP})", {lex::echo()}},
  {5, {HTML_TEXT, PLAIN_TEXT}, R"([A-Za-z]+(\.[A-Za-z]+)*\.?@[A-Za-z]{2,}{SEP})", {lex::echo()}},
  {6, {HTML_TEXT, PLAIN_TEXT}, kQwxyWordPattern, {lex::echo()}},
  {7, {HTML_TEXT, PLAIN_TEXT}, kTimePattern, {lex::echo()}},
  {8, {HTML_TEXT, PLAIN_TEXT}, R"([0-9][KMkm][Bb]{SEP})", {lex::echo()}},
  {9, {HTML_TEXT, PLAIN_TEXT}, kTemperaturePattern, {lex::echo()}},
  {10, {HTML_TEXT, PLAIN_TEXT}, kSpeedPattern, {lex::echo()}},
  {11, {HTML_TEXT, PLAIN_TEXT}, kMbPattern, {lex::echo()}},
  {12, {HTML_TEXT, PLAIN_TEXT}, kForeignWordPattern, {lex::echo()}},
  {13, {HTML_TEXT, PLAIN_TEXT}, R"({SEP}{ROMAN}{SEP})", {lex::echo()}},
  {45, {QUOTED_VALUE}, kSchemeAddressPattern, {lex::echo()}},             // as rule 3
  {46, {QUOTED_VALUE}, kEmailPattern, {lex::echo()}},                     // as rule 2
  {47, {QUOTED_VALUE, BARE_VALUE}, kQwxyWordPattern, {lex::echo()}},      // as rule 6
  {48, {QUOTED_VALUE}, kTimePattern, {lex::echo()}},                      // as rule 7
  {49, {QUOTED_VALUE}, kTemperaturePattern, {lex::echo()}},               // as rule 9
  {50, {QUOTED_VALUE}, kSpeedPattern, {lex::echo()}},                     // as rule 10
  {51, {QUOTED_VALUE}, kMbPattern, {lex::echo()}},                        // as rule 11
  {52, {QUOTED_VALUE, BARE_VALUE}, kForeignWordPattern, {lex::echo()}},   // as rule 12
}};
// clang-format on

}  // namespace kirilex
