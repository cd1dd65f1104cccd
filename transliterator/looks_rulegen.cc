// SPDX-License-Identifier: MIT
// Build-time tool: compiles the rule set of the options that look into tags, placeholders and
// catalogues into table source.
#include "core/compiler/rulegen_main.h"
#include "transliterator/looks_rule_set.h"

int main(int argc, char** argv) { return lex::rulegen_main(kirilex::looks::kRuleSet, argc, argv); }
