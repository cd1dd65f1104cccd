// SPDX-License-Identifier: MIT
// kirilex's run (see run.h).
#include "transliterator/run.h"

#include <memory>

#include "transliterator/conditions.h"
#include "transliterator/texts.h"

namespace kirilex {

Runner::Runner(const Settings& settings, const lex::EngineOptions& engine)
    : Runner(settings, rule_tables(settings.to_latin, settings.dictionary), engine) {}

// The scanner is built on program_ and out_, so the class must declare it after both: members are
// initialised in declaration order.
Runner::Runner(const Settings& settings, const RuleTables& rules, const lex::EngineOptions& engine)
    : settings_(settings), scanner_(rules.tables, rules.rules, program_, out_) {
  set_engine(engine);
  // A raw pointer, null without -words; the shared_ptr in settings_ keeps the list alive as long
  // as the runner.
  program_.set_words(settings_.words.get());
}

bool Runner::run(lex::ByteSource& input, lex::ByteSink& output) {
  // Both are reused, so they are reset before each scan.
  out_.start(output);
  program_.start();
  scanner_.run(input, settings_.text_mode ? PLAIN_TEXT : HTML_TEXT);
  // Skipped when the scan throws.
  if (settings_.signature)
    lex::write_reference_text(out_, settings_.to_latin ? kLatinSignature : kSignature);
  return out_.flush();
}

bool run(const Settings& settings, lex::ByteSource& input, lex::ByteSink& output) {
  // On the heap: the output writer's buffer alone is 64 KiB.
  return std::make_unique<Runner>(settings)->run(input, output);
}

}  // namespace kirilex
