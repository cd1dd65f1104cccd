// SPDX-License-Identifier: MIT
// kirilex on one whole small page that mixes every kind of text: head with
// style and script, comments, digraphs, quotation marks, addresses, times and
// units, Roman numerals, a Latin block, form values, alt text and code. The
// expected page under tests/data was written by hand from the rules.
#include <gtest/gtest.h>

#include "tests/engine_harness.h"

#include <string>

#include "tests/run_program.h"
#include "transliterator/run.h"

namespace {

using testing_support::read_file;

const std::string kDataDir = TEST_DATA_DIR;

std::string transliterate_page(const std::string& input) {
  kirilex::Runner runner({.signature = false});
  return lex::testing::run_string(runner, input);
}

TEST(KirilexPage, TransliteratesTheWholePage) {
  std::string page = read_file(kDataDir + "/page.html");
  std::string expected = read_file(kDataDir + "/page.expected.html");
  ASSERT_FALSE(page.empty());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(transliterate_page(page), expected);
}

TEST(KirilexPage, TheProgramWritesThePageAndThenTheSignature) {
  std::string dir = testing_support::make_temp_dir();
  auto result = testing_support::run_program(
      KIRILEX_PATH, {"-in", kDataDir + "/page.html", "-out", dir + "/page.html"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::string expected = read_file(kDataDir + "/page.expected.html");
  std::string written = read_file(dir + "/page.html");
  ASSERT_GT(written.size(), expected.size());
  EXPECT_EQ(written.substr(0, expected.size()), expected);
  EXPECT_EQ(written.substr(expected.size(), 7), "\n\n<!-- ");
}

}  // namespace
