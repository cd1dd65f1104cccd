// SPDX-License-Identifier: MIT
// The rule set of the options that look into tags, placeholders and
// catalogues (-attrs, -marked, -formats, -po): the transliterator's rules,
// their conditions widened to those of the options, then the options' own
// rules (rules_tags.h), then the default rule. A table set of its own
// (namespace kirilex::looks), which a run with any of the options selects,
// so that a run without them reads the tables it always did.
#pragma once

#include <array>

#include "core/rule.h"
#include "transliterator/rule_set.h"
#include "transliterator/rules_tags.h"

namespace kirilex::looks {

inline constexpr auto kRules = [] {
  constexpr size_t base = kirilex::kRules.size() - 1;
  std::array<lex::Rule, kirilex::kRules.size() + kTagRules.size() + kPlaceholderRules.size() +
                            kSingleValueQuoteRules.size()>
      all{};
  size_t n = 0;
  for (size_t i = 0; i < base; ++i) {
    all[n] = kirilex::kRules[i];
    all[n++].conditions = widened(kirilex::kRules[i].conditions, kirilex::kRules[i].number);
  }
  for (const lex::Rule& rule : kTagRules) all[n++] = rule;
  for (const lex::Rule& rule : kPlaceholderRules) all[n++] = rule;
  for (const lex::Rule& rule : kSingleValueQuoteRules) all[n++] = rule;
  all[n++] = kirilex::kRules[base];
  for (size_t i = 0; i < all.size(); ++i) all[i].number = static_cast<int>(i) + 1;
  return all;
}();
static_assert(lex::numbered_in_order(kRules));

inline constexpr auto kDefinitions = [] {
  std::array<lex::Definition, kirilex::kDefinitions.size() + 3> all{};
  size_t n = 0;
  for (const lex::Definition& definition : kirilex::kDefinitions) all[n++] = definition;
  all[n++] = kSingleValueQuoteDefinition;
  all[n++] = kVisibleNameDefinition;
  all[n++] = kMarkNameDefinition;
  return all;
}();

inline constexpr lex::RuleSet kRuleSet{"kirilex_looks", kRules, kDefinitions, kConditionNames,
                                       kTypicalText};

}  // namespace kirilex::looks
