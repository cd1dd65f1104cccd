// SPDX-License-Identifier: MIT
// Cyrillic letter rules, the family of kirilex -latin: every letter of the
// Serbian Cyrillic alphabet becomes its Serbian Latin letter. Љ, Њ and Џ
// become two Latin letters, all capitals (LJ, NJ, DŽ) in a word written in
// capitals and the title form (Lj, Nj, Dž) otherwise, decided by trailing
// context. Every other character, Cyrillic letters of other languages
// included, matches no rule here and is copied by the default rule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/rule.h"
#include "transliterator/conditions.h"

namespace kirilex {

// One letter of the Serbian Cyrillic alphabet and the Latin it becomes: a
// capital becomes `upper` in a word in capitals and `title` otherwise (the
// two differ only for the three digraph letters), a small letter `lower`.
struct CyrillicLetter {
  const char* capital;
  const char* small;
  const char* upper;
  const char* title;
  const char* lower;
};

// In the order of the Cyrillic alphabet.
inline constexpr std::array<CyrillicLetter, 30> kCyrillicLetters = {{
    {"А", "а", "A", "A", "a"}, {"Б", "б", "B", "B", "b"},    {"В", "в", "V", "V", "v"},
    {"Г", "г", "G", "G", "g"}, {"Д", "д", "D", "D", "d"},    {"Ђ", "ђ", "Đ", "Đ", "đ"},
    {"Е", "е", "E", "E", "e"}, {"Ж", "ж", "Ž", "Ž", "ž"},    {"З", "з", "Z", "Z", "z"},
    {"И", "и", "I", "I", "i"}, {"Ј", "ј", "J", "J", "j"},    {"К", "к", "K", "K", "k"},
    {"Л", "л", "L", "L", "l"}, {"Љ", "љ", "LJ", "Lj", "lj"}, {"М", "м", "M", "M", "m"},
    {"Н", "н", "N", "N", "n"}, {"Њ", "њ", "NJ", "Nj", "nj"}, {"О", "о", "O", "O", "o"},
    {"П", "п", "P", "P", "p"}, {"Р", "р", "R", "R", "r"},    {"С", "с", "S", "S", "s"},
    {"Т", "т", "T", "T", "t"}, {"Ћ", "ћ", "Ć", "Ć", "ć"},    {"У", "у", "U", "U", "u"},
    {"Ф", "ф", "F", "F", "f"}, {"Х", "х", "H", "H", "h"},    {"Ц", "ц", "C", "C", "c"},
    {"Ч", "ч", "Č", "Č", "č"}, {"Џ", "џ", "DŽ", "Dž", "dž"}, {"Ш", "ш", "Š", "Š", "š"},
}};

// CYR_UPPER: a Cyrillic capital (U+0400 to U+042F, D0 80 to D0 AF).
// CYR_LEAD: the first byte of a Cyrillic letter (U+0400 to U+047F), which
// is as good as the letter for telling whether one follows. CYR_DIGRAPH:
// the three capitals that become two Latin letters.
inline constexpr lex::Definition kCyrUpperDefinition{"CYR_UPPER", R"(\xD0[\x80-\xAF])"};
inline constexpr lex::Definition kCyrLeadDefinition{"CYR_LEAD", R"([\xD0\xD1])"};
inline constexpr lex::Definition kCyrDigraphDefinition{"CYR_DIGRAPH", "Љ|Њ|Џ"};

namespace cyrillic_rules {

inline constexpr lex::Conditions kLetterConditions{HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT};
inline constexpr std::array<size_t, 3> kDigraphs = {13, 16, 28};  // Љ, Њ, Џ in the table
static_assert(kCyrillicLetters[13].lower[1] == 'j' && kCyrillicLetters[16].lower[1] == 'j' &&
              kCyrillicLetters[28].upper[1] != '\0');

// Fixed storage for the patterns and outputs the rules below are made of.
struct Text {
  std::array<char, 40> bytes{};
  constexpr const char* c_str() const { return bytes.data(); }
};

constexpr Text concat(const char* a, const char* b) {
  Text text;
  size_t n = 0;
  for (const char* p : {a, b})
    for (; *p; ++p) text.bytes[n++] = *p;
  return text;
}

// The step that writes `latin`: an emit when it is one code point (so that
// the fast paths can write it), else a write of its bytes.
constexpr lex::Step write_latin(const char* latin) {
  const auto lead = static_cast<uint8_t>(latin[0]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
  for (size_t i = 0; i < length; ++i)
    if (latin[i] == '\0') return lex::write(latin);
  if (latin[length] != '\0') return lex::write(latin);
  uint32_t code_point = length == 1 ? lead : length == 2 ? lead & 0x1Fu : lead & 0x0Fu;
  for (size_t i = 1; i < length; ++i)
    code_point = (code_point << 6) | (static_cast<uint8_t>(latin[i]) & 0x3Fu);
  return lex::emit(code_point);
}

// "X/{CYR_DIGRAPH}{CYR_LEAD}" for every capital X, and the pair "XD" of
// every capital X and digraph letter D, with the Latin the pair becomes.
inline constexpr std::array<Text, 30> kGuardPatterns = [] {
  std::array<Text, 30> texts{};
  for (size_t x = 0; x < 30; ++x)
    texts[x] = concat(kCyrillicLetters[x].capital, "/{CYR_DIGRAPH}{CYR_LEAD}");
  return texts;
}();
inline constexpr std::array<Text, 90> kPairPatterns = [] {
  std::array<Text, 90> texts{};
  for (size_t x = 0; x < 30; ++x)
    for (size_t d = 0; d < 3; ++d)
      texts[x * 3 + d] =
          concat(kCyrillicLetters[x].capital, kCyrillicLetters[kDigraphs[d]].capital);
  return texts;
}();
inline constexpr std::array<Text, 90> kPairOutputs = [] {
  std::array<Text, 90> texts{};
  for (size_t x = 0; x < 30; ++x)
    for (size_t d = 0; d < 3; ++d)
      texts[x * 3 + d] = concat(kCyrillicLetters[x].upper, kCyrillicLetters[kDigraphs[d]].upper);
  return texts;
}();
inline constexpr std::array<Text, 3> kBeforeCapitalPatterns = [] {
  std::array<Text, 3> texts{};
  for (size_t d = 0; d < 3; ++d)
    texts[d] = concat(kCyrillicLetters[kDigraphs[d]].capital, "/{CYR_UPPER}");
  return texts;
}();

}  // namespace cyrillic_rules

// The rules, in priority order (their numbers are given where the family is
// joined with the markup rules, latin_rule_set.h):
//
//   1. X/{CYR_DIGRAPH}{CYR_LEAD}  X in capitals        30 rules, one per capital X
//   2. XD                         X and D in capitals  90 rules, D one of Љ Њ Џ
//   3. D/{CYR_UPPER}              D in capitals         3 rules
//   4. each letter alone          capital: title form, small: lower form
//
// A digraph letter D is in capitals when a capital follows it (rule 3), or
// when no letter follows and a capital of the table stands before it. The
// letter before has been matched by then, so it is the pair XD (rule 2)
// that takes a capital X together with a D that ends its word: КОЊ is К,
// then ОЊ. Where a letter follows D, rule 1 takes X alone (a longer match
// than the pair), and D is decided by what follows it: ЊЊЊ is Њ, then the
// pair ЊЊ. A pair wins over rule 3 by its lower place, as the two are
// equally long (ЊЊ at the end of a word is NJNJ). A D with nothing of this
// kind around it becomes its title form: Љубав, Џ. and a lone Љ.
inline constexpr std::array<lex::Rule, 183> kCyrillicRules = [] {
  using namespace cyrillic_rules;
  std::array<lex::Rule, 183> rules{};
  size_t n = 0;
  auto add = [&](const char* pattern, lex::Step step) {
    rules[n] = lex::Rule{static_cast<int>(n) + 1, kLetterConditions, pattern, {step}};
    ++n;
  };
  for (size_t x = 0; x < 30; ++x)
    add(kGuardPatterns[x].c_str(), write_latin(kCyrillicLetters[x].upper));
  for (size_t i = 0; i < 90; ++i)
    add(kPairPatterns[i].c_str(), lex::write(kPairOutputs[i].c_str()));
  for (size_t d = 0; d < 3; ++d)
    add(kBeforeCapitalPatterns[d].c_str(), write_latin(kCyrillicLetters[kDigraphs[d]].upper));
  for (const CyrillicLetter& letter : kCyrillicLetters)
    add(letter.capital, write_latin(letter.title));
  for (const CyrillicLetter& letter : kCyrillicLetters)
    add(letter.small, write_latin(letter.lower));
  return rules;
}();

}  // namespace kirilex
