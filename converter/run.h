// SPDX-License-Identifier: MIT
// recodex's run: one page from a byte source to a byte sink, from one
// encoding. The program, the library, the Python module and the tests all
// convert through it.
#pragma once

#include <cstddef>

#include "converter/code_pages.h"
#include "converter/converter.h"
#include "core/output.h"
#include "core/runtime/byte_streams.h"
#include "core/runtime/engine_options.h"
#include "core/runtime/scanner.h"

namespace recodex {

// A run from one encoding, used for one page after another: the scanner,
// its buffer and the output writer are kept, and each run starts as a new
// one's would.
class Runner {
 public:
  explicit Runner(const Encoding& encoding, const lex::EngineOptions& engine = {});
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Converts the whole of `input` into `output` and flushes it; false when
  // the sink failed. A fatal scanner error throws lex::FatalError after
  // what was converted before has reached `output`.
  bool run(lex::ByteSource& input, lex::ByteSink& output);

  // For the next runs.
  void set_engine(const lex::EngineOptions& engine) { lex::apply(engine, scanner_); }

  const Encoding& encoding() const { return encoding_; }
  // Bytes the match loop read in the last run (ScannerCore::examined).
  size_t examined() const { return scanner_.examined(); }

 private:
  const Encoding& encoding_;
  Converter program_;
  lex::OutputWriter out_;
  lex::Scanner<Converter> scanner_;
};

// One run on a runner of its own: the program's.
bool run(const Encoding& encoding, lex::ByteSource& input, lex::ByteSink& output);

}  // namespace recodex
