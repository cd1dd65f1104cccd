// SPDX-License-Identifier: MIT
// The rule set of kirilex -dict: the transliterator's rules with the
// dictionary rules (rules_dictionary.h) between the letter rules and the
// default rule, numbered in that order. Longest match lets a dictionary
// beginning win over the letters and digraphs inside it, and every Latin-
// preserving form that holds it is longer still. Compiled into tables of
// its own (namespace kirilex::dict), which -dict selects.
#pragma once

#include <array>

#include "core/rule.h"
#include "transliterator/rule_set.h"
#include "transliterator/rules_dictionary.h"

namespace kirilex::dict {

inline constexpr auto kRules = [] {
  std::array<lex::Rule, kirilex::kRules.size() + kDictionaryRules.size()> all{};
  size_t at = 0;
  for (size_t i = 0; i + 1 < kirilex::kRules.size(); ++i) all[at++] = kirilex::kRules[i];
  for (const lex::Rule& rule : kDictionaryRules) all[at++] = rule;
  all[at++] = kirilex::kRules.back();
  for (size_t i = 0; i < all.size(); ++i) all[i].number = static_cast<int>(i) + 1;
  return all;
}();
static_assert(lex::numbered_in_order(kRules));

inline constexpr lex::RuleSet kRuleSet{"kirilex_dict", kRules, kDefinitions, kPageConditionNames,
                                       kTypicalText};

}  // namespace kirilex::dict
