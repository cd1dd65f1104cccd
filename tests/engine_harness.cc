// SPDX-License-Identifier: MIT
// The engine test harness (see engine_harness.h).
#include "tests/engine_harness.h"

#include <cstdio>
#include <cstdlib>

#include "core/output.h"
#include "core/runtime/scanner.h"

namespace lex::testing {
namespace {

struct RecordingProgram {
  std::vector<Token>* tokens;  // nullptr: not recorded
  const CustomHandler* handler;
  void on_token(int rule, const Match& match) {
    if (tokens == nullptr) return;
    tokens->push_back({rule, std::string(reinterpret_cast<const char*>(match.text), match.length)});
  }
  void custom(uint32_t id, Scanner<RecordingProgram>& scanner, Match& match) {
    if (*handler) {
      (*handler)(id, scanner, match);
      return;
    }
    char text[16];
    int length = std::snprintf(text, sizeof text, "{%u}", id);
    scanner.out().write(text, static_cast<size_t>(length));
  }
};

}  // namespace

CompiledRules::CompiledRules(const RuleSet& rules)
    : rules_(rules), data_(build_table_data(compile_rule_set(rules))), tables_(data_.view()) {}

std::string filter_string(const std::string& input,
                          const std::function<void(std::FILE* in, OutputWriter& out)>& filter) {
  std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  char* buffer = nullptr;
  size_t length = 0;
  std::FILE* out = open_memstream(&buffer, &length);
  if (in == nullptr || out == nullptr) std::abort();
  {
    OutputWriter writer(out);
    filter(in, writer);
    writer.flush();
  }
  std::fclose(in);
  std::fclose(out);
  std::string result(buffer, length);
  std::free(buffer);
  return result;
}

ScanResult scan(const CompiledRules& compiled, const std::string& input, int block_size,
                int condition, const CustomHandler& custom, bool record_tokens) {
  ScanResult result;
  result.output = filter_string(input, [&](std::FILE* in, OutputWriter& writer) {
    RecordingProgram program{record_tokens ? &result.tokens : nullptr, &custom};
    Scanner<RecordingProgram> scanner(compiled.tables(), compiled.rules().rules, program, writer);
    scanner.set_block_size(block_size);
    scanner.run(in, condition);
    result.examined = scanner.examined();
  });
  return result;
}

std::string describe(const std::vector<Token>& tokens) {
  std::string text;
  for (const Token& token : tokens) {
    if (!text.empty()) text += ' ';
    text += std::to_string(token.rule) + ':';
    for (unsigned char c : token.text) {
      if (c < 0x20) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        text += hex;
      } else {
        text += static_cast<char>(c);
      }
    }
  }
  return text;
}

}  // namespace lex::testing
