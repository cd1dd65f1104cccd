// SPDX-License-Identifier: MIT
// The transliterator's whole rule set: the four rule families joined into
// one list in priority order (rules 1 to 125 and the default rule 126), the
// named sub-patterns they use, and the names of the start conditions.
#pragma once

#include <array>

#include "core/rule.h"
#include "transliterator/blank.h"
#include "transliterator/conditions.h"
#include "transliterator/rules_latin.h"
#include "transliterator/rules_letters.h"
#include "transliterator/rules_markup.h"
#include "transliterator/rules_quotes.h"
#include "transliterator/typical_text.h"

namespace kirilex {

inline constexpr auto kRules =
    lex::join_rules(kLatinRules, kMarkupRules, kQuoteRules, kLetterRules);
static_assert(kRules.size() == 126);
static_assert(lex::numbered_in_order(kRules));

// No definition uses another, so their order is free.
inline constexpr std::array<lex::Definition, 10> kDefinitions = {
    kBlankDefinition,    kSepDefinition,       kUrlCharDefinition, kUrlLastDefinition,
    kSchemeDefinition,   kRomanDefinition,     kQuoteDefinition,   kValueQuoteDefinition,
    kWordCharDefinition, kGuillemetDefinition,
};

inline constexpr lex::RuleSet kRuleSet{"kirilex", kRules, kDefinitions, kPageConditionNames,
                                       kTypicalText};

}  // namespace kirilex
