// SPDX-License-Identifier: MIT
// The build-time rule compiler's command line, shared by the programs'
// rulegen tools: each tool links its program's rule set and calls this.
//
//   rulegen OUTPUT.cc NAMESPACE     compile the rule set into table source
//   rulegen --dump                  list the automaton on standard output
#pragma once

#include "core/rule.h"

namespace lex {

int rulegen_main(const RuleSet& rules, int argc, char** argv);

}  // namespace lex
