// SPDX-License-Identifier: MIT
// kirilex's run: one page or text from a byte source to a byte sink. The
// program, the library, the Python module and the tests all convert
// through it: it starts the program's steps, picks the start condition of
// the mode and writes the signature after the scan.
#pragma once

#include <cstddef>
#include <memory>

#include "core/output.h"
#include "core/runtime/byte_streams.h"
#include "core/runtime/engine_options.h"
#include "core/runtime/scanner.h"
#include "transliterator/transliterator.h"

namespace kirilex {

// What a run converts: the program's options.
struct Settings {
  bool text_mode = false;   // -text: plain text, from PLAIN_TEXT (else a page, from HTML_TEXT)
  bool to_latin = false;    // -latin: Cyrillic to Latin
  bool dictionary = false;  // -dict: the dictionary's rule set (to Cyrillic only)
  bool signature = true;    // the signature comment after the output (-nosig: none)
  // -words: the user's words, made for the run's direction (to_latin).
  std::shared_ptr<const WordList> words = nullptr;
};

// A run of fixed settings, used for one input after another: the scanner,
// its buffer and the output writer are kept, and each run starts as a new
// one's would.
class Runner {
 public:
  explicit Runner(const Settings& settings, const lex::EngineOptions& engine = {});
  // The same on another compiled rule set with the same start conditions
  // and steps (tests build variants of the program's own).
  Runner(const Settings& settings, const RuleTables& rules, const lex::EngineOptions& engine = {});
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Converts the whole of `input` into `output` and flushes it; false when
  // the sink failed. A fatal scanner error throws lex::FatalError after
  // what was converted before has reached `output`.
  bool run(lex::ByteSource& input, lex::ByteSink& output);

  // For the next runs.
  void set_engine(const lex::EngineOptions& engine) { lex::apply(engine, scanner_); }

  // Bytes the match loop read in the last run (ScannerCore::examined).
  size_t examined() const { return scanner_.examined(); }

 private:
  const Settings settings_;
  Transliterator program_;
  lex::OutputWriter out_;
  lex::Scanner<Transliterator> scanner_;
};

// One run on a runner of its own: the program's.
bool run(const Settings& settings, lex::ByteSource& input, lex::ByteSink& output);

}  // namespace kirilex
