// SPDX-License-Identifier: MIT
// The rule set of kirilex -latin with the options that look into tags and
// catalogues: the markup and Cyrillic rules of -latin, their conditions
// widened to those of the options, then the options' rules (rules_tags.h;
// placeholders need none, as the Cyrillic rules change no ASCII byte),
// then the default rule. A table set of its own (kirilex::latin_looks).
#pragma once

#include <array>
#include <cstddef>

#include "core/rule.h"
#include "transliterator/latin_rule_set.h"
#include "transliterator/rules_tags.h"

namespace kirilex::latin_looks {

inline constexpr auto kRules = [] {
  constexpr size_t markup = kMarkupRules.size() - 1;
  std::array<lex::Rule, kMarkupRules.size() + kCyrillicRules.size() + kTagRules.size()> all{};
  size_t n = 0;
  for (size_t i = 0; i < markup; ++i) {
    all[n] = kMarkupRules[i];
    all[n++].conditions = widened(kMarkupRules[i].conditions, kMarkupRules[i].number);
  }
  for (const lex::Rule& rule : kCyrillicRules) {
    all[n] = rule;
    all[n++].conditions = widened(rule.conditions, 0);
  }
  for (const lex::Rule& rule : kTagRules) all[n++] = rule;
  all[n++] = kMarkupRules[markup];
  for (size_t i = 0; i < all.size(); ++i) all[i].number = static_cast<int>(i) + 1;
  return all;
}();
static_assert(kRules.back().pattern == lex::kAnyByte);

inline constexpr std::array<lex::Definition, latin::kDefinitions.size() + 2> kDefinitions = [] {
  std::array<lex::Definition, latin::kDefinitions.size() + 2> all{};
  size_t n = 0;
  for (const lex::Definition& definition : latin::kDefinitions) all[n++] = definition;
  all[n++] = kVisibleNameDefinition;
  all[n++] = kMarkNameDefinition;
  return all;
}();

inline constexpr lex::RuleSet kRuleSet{"kirilex_latin_looks", kRules, kDefinitions, kConditionNames,
                                       kTypicalCyrillicText};

}  // namespace kirilex::latin_looks
