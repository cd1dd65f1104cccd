// SPDX-License-Identifier: MIT
// The check of a program's --help, shared by both programs' command-line
// tests: the full help on standard output, whatever follows it, with every
// option the test names as a word of its own, the exit statuses and where
// to report faults, in lines of at most 80 columns.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_program.h"

namespace testing_support {

inline void expect_full_help(const std::string& program, const std::string& name,
                             const std::vector<std::string>& options,
                             const std::vector<std::string>& before = {}) {
  std::vector<std::string> args = before;
  args.push_back("--help");
  args.push_back("-bogus");
  const RunResult result = run_program(program, args);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::string& help = result.out;
  EXPECT_EQ(help.rfind("Usage: " + name + " ", 0), 0u) << help;
  std::set<std::string> words;
  std::string word;
  for (const char c : help + "\n") {
    if (c == ' ' || c == ',' || c == '(' || c == ')' || c == '\n') {
      if (!word.empty()) words.insert(word);
      word.clear();
    } else {
      word += c;
    }
  }
  for (const std::string& option : options)
    EXPECT_EQ(words.count(option), 1u) << option << " is not in the help:\n" << help;
  EXPECT_NE(help.find("\nExit status: "), std::string::npos) << help;
  EXPECT_NE(help.find("\nReport faults to: <"), std::string::npos) << help;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace testing_support
