// SPDX-License-Identifier: MIT
// kirilex run in process with the options that look into tags,
// placeholders and catalogues, for the tests of those options.
#pragma once

#include <cstdio>
#include <string>

#include "core/output.h"
#include "tests/engine_harness.h"
#include "transliterator/transliterator.h"

namespace testing_support {

struct Settings {
  kirilex::Modes modes;
  bool text_mode = false;
  int32_t block_size = 8192;
};

// `input` converted as kirilex converts it with `settings`'s options (to Latin
// when its modes say so), without the signature.
inline std::string convert(const std::string& input, const Settings& settings) {
  return lex::testing::filter_string(input, [&](std::FILE* in, lex::OutputWriter& out) {
    const kirilex::RuleTables set = kirilex::rule_tables(settings.modes.to_latin, false);
    kirilex::Transliterator program;
    program.set_modes(settings.modes);
    program.transliterate(set.tables, set.rules, in, out, settings.text_mode, true,
                          settings.block_size);
  });
}

}  // namespace testing_support
