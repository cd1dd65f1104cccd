// SPDX-License-Identifier: MIT
// kirilex run in process with the options that look into tags,
// placeholders and catalogues, for the tests of those options.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine_harness.h"
#include "transliterator/run.h"
#include "transliterator/transliterator.h"

namespace testing_support {

struct Settings {
  kirilex::Modes modes;
  bool text_mode = false;
  int32_t block_size = 8192;
};

// `input` converted as kirilex converts it with `settings`' options (to
// Latin when its modes say so), without the signature.
inline std::string convert(const std::string& input, const Settings& settings) {
  const kirilex::Modes& m = settings.modes;
  kirilex::Runner runner({.text_mode = settings.text_mode,
                          .to_latin = m.to_latin,
                          .signature = false,
                          .attributes = m.attributes,
                          .marked = m.marked,
                          .formats = m.formats,
                          .catalogue = m.catalogue},
                         {.block_size = settings.block_size});
  return lex::testing::run_string(runner, input);
}

struct Case {
  const char* input;
  const char* output;
};

// Each case converted whole and read `split_block` bytes at a time.
inline void expect_cases(const std::vector<Case>& cases, const Settings& settings,
                         int32_t split_block) {
  for (const Case& c : cases) {
    EXPECT_EQ(convert(c.input, settings), c.output) << c.input;
    Settings split = settings;
    split.block_size = split_block;
    EXPECT_EQ(convert(c.input, split), c.output)
        << c.input << " (read " << split_block << " bytes at a time)";
  }
}

}  // namespace testing_support
