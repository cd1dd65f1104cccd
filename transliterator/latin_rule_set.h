// SPDX-License-Identifier: MIT
// The rule set of kirilex -latin, Serbian Cyrillic to Latin: the markup rules
// of the forward direction, which decide where text is converted, and the
// Cyrillic letter rules, numbered in a list of their own (1 to 210, the
// default rule 211 last). The rule numbers that the markup rules' comments
// give are those of the forward list.
#pragma once

#include <array>
#include <cstddef>

#include "core/rule.h"
#include "transliterator/blank.h"
#include "transliterator/conditions.h"
#include "transliterator/rules_cyrillic.h"
#include "transliterator/rules_markup.h"
#include "transliterator/typical_text_cyrillic.h"

namespace kirilex::latin {

// The markup rules in their order but the default rule, then the letters,
// then the default rule, numbered 1, 2, ... in that order. Markup and
// letters never match at the same place (a markup match begins with "<",
// "&", "-", ">", a blank or a double quote), so this order decides nothing
// between them.
inline constexpr auto kRules = [] {
  constexpr size_t markup = kMarkupRules.size() - 1;
  std::array<lex::Rule, kMarkupRules.size() + kCyrillicRules.size()> all{};
  size_t n = 0;
  for (size_t i = 0; i < markup; ++i) all[n++] = kMarkupRules[i];
  for (const lex::Rule& rule : kCyrillicRules) all[n++] = rule;
  all[n++] = kMarkupRules[markup];
  for (size_t i = 0; i < all.size(); ++i) all[i].number = static_cast<int>(i) + 1;
  return all;
}();

static_assert(kRules.back().pattern == lex::kAnyByte);

inline constexpr std::array<lex::Definition, 4> kDefinitions = {
    kBlankDefinition,
    kCyrUpperDefinition,
    kCyrLeadDefinition,
    kCyrDigraphDefinition,
};

inline constexpr lex::RuleSet kRuleSet{"kirilex_latin", kRules, kDefinitions, kPageConditionNames,
                                       kTypicalCyrillicText};

}  // namespace kirilex::latin
