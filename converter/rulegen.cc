// SPDX-License-Identifier: MIT
// Build-time tool: compiles the converter's rule set into table source.
#include "converter/rules.h"
#include "core/compiler/rulegen_main.h"

int main(int argc, char** argv) { return lex::rulegen_main(recodex::kRuleSet, argc, argv); }
