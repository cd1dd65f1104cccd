// SPDX-License-Identifier: MIT
// Test harness for the scanning engine: compiles a rule set in the test
// process (the same compiler the build uses) and runs the scanner over a
// string, recording every token.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/compiler/compile.h"
#include "core/compiler/table_emitter.h"
#include "core/rule.h"
#include "core/runtime/byte_streams.h"
#include "core/runtime/scanner.h"

namespace lex::testing {

struct Token {
  int rule;
  std::string text;
  bool operator==(const Token&) const = default;
};

struct ScanResult {
  std::string output;
  std::vector<Token> tokens;
  size_t examined = 0;  // bytes read by the match loop (ScannerCore::examined)
};

// A rule set compiled into in-memory tables.
class CompiledRules {
 public:
  explicit CompiledRules(const RuleSet& rules);
  const DfaTables& tables() const { return tables_; }
  const RuleSet& rules() const { return rules_; }

 private:
  RuleSet rules_;
  TableData data_;
  DfaTables tables_;
};

// What `runner.run` (a program's Runner, the route of every run) writes
// for `input`, read from memory.
template <class Runner>
std::string run_string(Runner& runner, const std::string& input) {
  MemorySource source(input);
  std::string output;
  StringSink sink(output);
  runner.run(source, sink);
  return output;
}

// Carries out a custom step; by default custom steps write "{id}".
using CustomHandler = std::function<void(uint32_t id, ScannerCore& scanner, Match& match)>;

// scan() below, for one input after another: the scanner, its buffers, the
// output and the token list are kept from scan to scan.
class HarnessScanner {
 public:
  explicit HarnessScanner(const CompiledRules& compiled);
  ~HarnessScanner();
  HarnessScanner(const HarnessScanner&) = delete;
  HarnessScanner& operator=(const HarnessScanner&) = delete;

  // Keeps whole marks for only `window` positions behind the head of a
  // long match attempt (ScanBuffer::set_marks_window), so that short
  // inputs reach the sampled marks further back.
  void set_marks_window(size_t window);

  // As scan(); the result stays valid until the next call.
  const ScanResult& scan(const std::string& input, int block_size = 8192, int condition = 0,
                         const CustomHandler& custom = nullptr, bool record_tokens = true);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Scans `input` from start condition `condition`, reading blocks of at most
// `block_size` bytes; the tokens are recorded unless `record_tokens` is
// false (the fuzz targets need them only for the reference).
ScanResult scan(const CompiledRules& compiled, const std::string& input, int block_size = 8192,
                int condition = 0, const CustomHandler& custom = nullptr,
                bool record_tokens = true);

// "rule:text rule:text ..." with bytes below 0x20 written as \xHH.
std::string describe(const std::vector<Token>& tokens);

// The message of the fatal error that `run` ends in ("" when none).
std::string fatal_message(const std::function<void()>& run);

}  // namespace lex::testing
