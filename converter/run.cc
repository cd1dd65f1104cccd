// SPDX-License-Identifier: MIT
// recodex's run (see run.h).
#include "converter/run.h"

#include <memory>

#include "converter/generated_tables.h"
#include "converter/rules.h"

namespace recodex {

Runner::Runner(const Encoding& encoding, const lex::EngineOptions& engine)
    : encoding_(encoding),
      program_(*encoding.table, encoding.raw_bytes),
      scanner_(kTables, kRules, program_, out_) {
  set_engine(engine);
}

bool Runner::run(lex::ByteSource& input, lex::ByteSink& output) {
  out_.start(output);
  scanner_.run(input, INITIAL);
  return out_.flush();
}

bool run(const Encoding& encoding, lex::ByteSource& input, lex::ByteSink& output) {
  // On the heap: the output writer's buffer alone is 64 KiB.
  return std::make_unique<Runner>(encoding)->run(input, output);
}

}  // namespace recodex
