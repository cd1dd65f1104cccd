// SPDX-License-Identifier: MIT
// Build-time tool: compiles the transliterator's rule set into table source.
#include "core/compiler/rulegen_main.h"
#include "transliterator/rule_set.h"

int main(int argc, char** argv) { return lex::rulegen_main(kirilex::kRuleSet, argc, argv); }
