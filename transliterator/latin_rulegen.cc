// SPDX-License-Identifier: MIT
// Build-time tool: compiles the rule set of kirilex -latin into table source.
#include "core/compiler/rulegen_main.h"
#include "transliterator/latin_rule_set.h"

int main(int argc, char** argv) { return lex::rulegen_main(kirilex::latin::kRuleSet, argc, argv); }
