// SPDX-License-Identifier: MIT
// kirilex run in process with the options that look into tags,
// placeholders and catalogues, for the tests of those options.
#pragma once

#include <string>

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

}  // namespace testing_support
