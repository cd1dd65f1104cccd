// SPDX-License-Identifier: MIT
// A program's real scanner for the fuzz targets, kept from input to input:
// the scanner its program builds (the program's tables, fast paths on),
// where each run starts as a new one's would (Scanner::run, and the
// program's own start() where it has one).
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "core/rule.h"
#include "core/runtime/scanner.h"
#include "core/runtime/tables.h"
#include "tests/engine_harness.h"

namespace fuzzing {

template <class Program>
class RealScanner {
 public:
  template <class... ProgramArgs>
  RealScanner(const lex::DfaTables& tables, std::span<const lex::Rule> rules,
              ProgramArgs&&... program_args)
      : program_(std::forward<ProgramArgs>(program_args)...),
        scanner_(tables, rules, program_, output_.writer()) {}

  // The output of `input` from `start`, read in blocks of `block_size`
  // (8192, as the program reads, or the chosen size); `examined` receives
  // the bytes the match loop read.
  const std::string& run(const std::string& input, int start, int block_size,
                         size_t* examined = nullptr) {
    output_.clear();
    if constexpr (requires { program_.start(); }) program_.start();
    scanner_.set_block_size(block_size);
    lex::testing::read_string(input, [&](std::FILE* in) { scanner_.run(in, start); });
    if (examined != nullptr) *examined = scanner_.examined();
    return output_.text();
  }

 private:
  Program program_;
  lex::testing::StringOutput output_;
  lex::Scanner<Program> scanner_;
};

}  // namespace fuzzing
