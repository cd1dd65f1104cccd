// SPDX-License-Identifier: MIT
// Command line of the build-time rule compiler (see rulegen_main.h). A rule
// set that does not compile stops the build with a message that names the
// rule and the position in its pattern.
#include "core/compiler/rulegen_main.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/compiler/compile.h"
#include "core/compiler/table_emitter.h"

namespace lex {

int rulegen_main(const RuleSet& rules, int argc, char** argv) {
  CompiledRuleSet compiled;
  try {
    compiled = compile_rule_set(rules);
  } catch (const CompileError& error) {
    std::cerr << "rulegen: " << rules.name << ": " << error.what() << "\n";
    return 1;
  }
  if (argc == 2 && std::string(argv[1]) == "--dump") {
    dump_automaton(compiled, std::cout);
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " OUTPUT.cc NAMESPACE | --dump\n";
    return 1;
  }
  std::ostringstream text;
  emit_tables(compiled, rules.name, argv[2], text);
  // Write only when the text changed, so that an unchanged rule set does not
  // rebuild the program.
  std::ifstream old(argv[1], std::ios::binary);
  std::ostringstream old_text;
  old_text << old.rdbuf();
  if (old && old_text.str() == text.str()) return 0;
  std::ofstream out(argv[1], std::ios::binary);
  out << text.str();
  out.close();
  if (!out) {
    std::cerr << "rulegen: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}

}  // namespace lex
