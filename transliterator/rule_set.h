// SPDX-License-Identifier: MIT
// The transliterator's whole rule set: the four rule families joined into
// one list in priority order (rules 1 to 125), the rules of the options that
// look into tags, placeholders and catalogues after them (rules_tags.h), the
// default rule last, the named sub-patterns they use, and the names of the
// start conditions.
#pragma once

#include <array>

#include "core/rule.h"
#include "transliterator/blank.h"
#include "transliterator/conditions.h"
#include "transliterator/rules_latin.h"
#include "transliterator/rules_letters.h"
#include "transliterator/rules_markup.h"
#include "transliterator/rules_quotes.h"
#include "transliterator/rules_tags.h"
#include "transliterator/typical_text.h"

namespace kirilex {

// Rules 1 to 125 and the default rule, as the four families number them.
inline constexpr auto kBaseRules =
    lex::join_rules(kLatinRules, kMarkupRules, kQuoteRules, kLetterRules);
static_assert(kBaseRules.size() == 126 && kBaseRules.back().pattern == lex::kAnyByte);
static_assert(lex::numbered_in_order(kBaseRules));

inline constexpr auto kRules = [] {
  constexpr size_t base = kBaseRules.size() - 1;
  std::array<lex::Rule, kBaseRules.size() + kTagRules.size() + kPlaceholderRules.size() +
                            kSingleValueQuoteRules.size()>
      all{};
  size_t n = 0;
  for (size_t i = 0; i < base; ++i) {
    all[n] = kBaseRules[i];
    all[n++].conditions = widened(kBaseRules[i].conditions, kBaseRules[i].number);
  }
  for (const lex::Rule& rule : kTagRules) all[n++] = rule;
  for (const lex::Rule& rule : kPlaceholderRules) all[n++] = rule;
  for (const lex::Rule& rule : kSingleValueQuoteRules) all[n++] = rule;
  all[n++] = kBaseRules[base];
  for (size_t i = 0; i < all.size(); ++i) all[i].number = static_cast<int>(i) + 1;
  return all;
}();
static_assert(lex::numbered_in_order(kRules));

// No definition uses another, so their order is free.
inline constexpr std::array<lex::Definition, 11> kDefinitions = {
    kBlankDefinition,
    kSepDefinition,
    kUrlCharDefinition,
    kUrlLastDefinition,
    kSchemeDefinition,
    kRomanDefinition,
    kQuoteDefinition,
    kValueQuoteDefinition,
    kWordCharDefinition,
    kGuillemetDefinition,
    kSingleValueQuoteDefinition,
};

inline constexpr lex::RuleSet kRuleSet{"kirilex", kRules, kDefinitions, kConditionNames,
                                       kTypicalText};

}  // namespace kirilex
