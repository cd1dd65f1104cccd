// SPDX-License-Identifier: MIT
// Build-time tool: compiles the rule set of kirilex -dict into table source.
#include "core/compiler/rulegen_main.h"
#include "transliterator/dictionary_rule_set.h"

int main(int argc, char** argv) { return lex::rulegen_main(kirilex::dict::kRuleSet, argc, argv); }
