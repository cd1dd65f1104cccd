// SPDX-License-Identifier: MIT
// Build-time tool: compiles the rule set of kirilex -latin with the options that look into tags and
// catalogues into table source.
#include "core/compiler/rulegen_main.h"
#include "transliterator/latin_looks_rule_set.h"

int main(int argc, char** argv) {
  return lex::rulegen_main(kirilex::latin_looks::kRuleSet, argc, argv);
}
