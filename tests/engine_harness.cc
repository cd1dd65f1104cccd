// SPDX-License-Identifier: MIT
// The engine test harness (see engine_harness.h).
#include "tests/engine_harness.h"

#include <cstdio>
#include <cstdlib>

#include "core/output.h"
#include "core/runtime/scanner.h"

namespace lex::testing {
namespace {

// Runs the scanning engine over an in-memory string and collects what it wrote and which tokens it
// matched. A scan points the recording program at the result's token list and the caller's
// handler, runs the scanner, flushes the writer into a string and swaps that string into the
// result. The scanner and its buffers outlive a scan, so each one must first reset the tokens,
// program pointers and writer.
struct RecordingProgram {
  std::vector<Token>* tokens = nullptr;  // nullptr: not recorded
  const CustomHandler* handler = nullptr;
  void on_token(int rule, const Match& match) {
    if (tokens == nullptr) return;
    tokens->push_back({rule, std::string(reinterpret_cast<const char*>(match.text), match.length)});
  }
  void custom(uint32_t id, Scanner<RecordingProgram>& scanner, Match& match) {
    if (*handler) {
      (*handler)(id, scanner, match);
      return;
    }
    // Ten digits at most for a 32-bit id, two braces and the terminator make 13 bytes, so nothing
    // is cut off.
    char text[16];
    int length = std::snprintf(text, sizeof text, "{%u}", id);
    scanner.out().write(text, static_cast<size_t>(length));
  }
};

}  // namespace

// Members are built in declaration order: sink refers to text, writer to sink, and scanner takes
// program and writer, so scanner must stay below them.
struct HarnessScanner::Parts {
  explicit Parts(const CompiledRules& compiled)
      : scanner(compiled.tables(), compiled.rules().rules, program, writer) {}
  std::string text;
  StringSink sink{text};
  OutputWriter writer{sink};
  RecordingProgram program;
  Scanner<RecordingProgram> scanner;
  ScanResult result;
};

HarnessScanner::HarnessScanner(const CompiledRules& compiled)
    : parts_(std::make_unique<Parts>(compiled)) {}

HarnessScanner::~HarnessScanner() = default;

void HarnessScanner::set_marks_window(size_t window) { parts_->scanner.set_marks_window(window); }

const ScanResult& HarnessScanner::scan(const std::string& input, int block_size, int condition,
                                       const CustomHandler& custom, bool record_tokens) {
  Parts& p = *parts_;
  p.result.tokens.clear();
  p.program.tokens = record_tokens ? &p.result.tokens : nullptr;
  p.program.handler = &custom;
  p.writer.start(p.sink);
  p.scanner.set_block_size(block_size);
  MemorySource source(input);
  p.scanner.run(source, condition);
  p.writer.flush();
  p.result.examined = p.scanner.examined();
  // The result takes the text; the next run writes into the result's
  // former room.
  p.result.output.swap(p.text);
  // After the swap this holds the previous scan's output, which the next scan would otherwise
  // append to.
  p.text.clear();
  return p.result;
}

CompiledRules::CompiledRules(const RuleSet& rules)
    : rules_(rules), data_(build_table_data(compile_rule_set(rules))), tables_(data_.view()) {}

ScanResult scan(const CompiledRules& compiled, const std::string& input, int block_size,
                int condition, const CustomHandler& custom, bool record_tokens) {
  // The scanner dies on return, so its result is returned as a copy.
  HarnessScanner scanner(compiled);
  return scanner.scan(input, block_size, condition, custom, record_tokens);
}

std::string describe(const std::vector<Token>& tokens) {
  std::string text;
  for (const Token& token : tokens) {
    // Every token adds at least its number and a colon, so empty text means the first token.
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

std::string fatal_message(const std::function<void()>& run) {
  try {
    run();
  } catch (const FatalError& error) {
    return error.what();
  }
  return "";
}

}  // namespace lex::testing
