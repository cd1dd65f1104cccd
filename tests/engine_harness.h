// SPDX-License-Identifier: MIT
// Test harness for the scanning engine: compiles a rule set in the test
// process (the same compiler the build uses) and runs the scanner over a
// string, recording every token.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/build/compile.h"
#include "core/build/table_emitter.h"
#include "core/rule.h"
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

// Runs `filter` from a stream that reads `input` into an OutputWriter on a
// stream in memory, and returns what it wrote: a program's scan, in
// process, on a string.
std::string filter_string(const std::string& input,
                          const std::function<void(std::FILE* in, OutputWriter& out)>& filter);

// Carries out a custom step; by default custom steps write "{id}".
using CustomHandler = std::function<void(uint32_t id, ScannerCore& scanner, Match& match)>;

// Scans `input` from start condition `condition`, reading blocks of at most
// `block_size` bytes; the tokens are recorded unless `record_tokens` is
// false (the fuzz targets need them only for the reference).
ScanResult scan(const CompiledRules& compiled, const std::string& input, int block_size = 8192,
                int condition = 0, const CustomHandler& custom = nullptr,
                bool record_tokens = true);

// "rule:text rule:text ..." with bytes below 0x20 written as \xHH.
std::string describe(const std::vector<Token>& tokens);

}  // namespace lex::testing
