// SPDX-License-Identifier: MIT
// Fuzz target for the transliterator. Byte 0 chooses the mode (bit 0: text
// mode, from PLAIN_TEXT, else a page, from HTML_TEXT; bit 1: -latin, the
// Cyrillic rule set and its tables; else bit 2: -dict, the rule set with
// the dictionary's), byte 1 the read block size (see
// fuzz_input.h). For each input:
//  - the real Transliterator (its tables, word path and other fast paths)
//    runs it, as the program does (8192-byte reads) and with the chosen
//    block size (the scanners and buffers are kept from input to input);
//  - the engine harness runs the transliterator's rule set, compiled in this
//    process, with the chosen block size, on the Latin-block steps written
//    out again below;
//  - the reference matcher runs it with the same steps (short texts only,
//    see fuzz_input.h);
// and all outputs, and the harness and reference tokens, must agree; the
// match loops of the harness and of the real transliterator at the chosen
// block size must stay within the bounded work (fuzz_input.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "tests/engine_harness.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/real_run.h"
#include "tests/reference_matcher.h"
#include "transliterator/conditions.h"
#include "transliterator/dictionary_rule_set.h"
#include "transliterator/dictionary_tables.h"
#include "transliterator/generated_tables.h"
#include "transliterator/latin_rule_set.h"
#include "transliterator/latin_tables.h"
#include "transliterator/rule_set.h"
#include "transliterator/run.h"

namespace {

using lex::testing::CompiledRules;
using lex::testing::ReferenceMatcher;

// The Latin-block steps on a depth counter: open counts one and enters the
// Latin block, nest counts one, close counts one down and leaves the block
// when the count is back to zero. `push` and `pop` change the condition.
template <class Push, class Pop>
void latin_step(uint32_t id, int64_t& depth, Push push, Pop pop) {
  switch (id) {
    case kirilex::kOpenLatinBlock:
      ++depth;
      push();
      return;
    case kirilex::kNestLatinBlock:
      ++depth;
      return;
    case kirilex::kCloseLatinBlock:
      if (--depth == 0) pop();
      return;
  }
  std::fprintf(stderr, "unknown transliterator step %u\n", id);
  std::abort();
}

using RealTransliterator = fuzzing::RealRun<kirilex::Runner>;

// A real transliterator on the program's tables of one rule set, in a page
// or in text mode, without the signature.
struct RealRuns {
  RealTransliterator page;
  RealTransliterator text;
  explicit RealRuns(const kirilex::RuleTables& tables)
      : page(kirilex::Settings{.signature = false}, tables),
        text(kirilex::Settings{.text_mode = true, .signature = false}, tables) {}
  RealTransliterator& of(bool text_mode) { return text_mode ? text : page; }
};

// What one rule set needs, made once: its rules compiled in this process,
// the reference, the harness and the real transliterators, those that read
// as the program does and those that read in the chosen blocks.
struct Checks {
  CompiledRules compiled;
  ReferenceMatcher reference;
  lex::testing::HarnessScanner harness;
  RealRuns as_run;
  RealRuns cut_run;
  Checks(const lex::RuleSet& rule_set, const lex::DfaTables& tables,
         std::span<const lex::Rule> rules)
      : compiled(rule_set),
        reference(rule_set),
        harness(compiled),
        as_run({tables, rules}),
        cut_run({tables, rules}) {}
};

// The checks of the three rule sets, made on first use.
struct AllChecks {
  Checks forward{kirilex::kRuleSet, kirilex::kTables, kirilex::kRules};
  Checks latin{kirilex::latin::kRuleSet, kirilex::latin::kTables, kirilex::latin::kRules};
  Checks dictionary{kirilex::dict::kRuleSet, kirilex::dict::kTables, kirilex::dict::kRules};
};

AllChecks& all_checks() {
  static AllChecks all;
  return all;
}

}  // namespace

// The rule sets are compiled here, before the first input: libFuzzer's
// timeout is for one input, and compiling the dictionary's rule set takes
// long on a slow machine under the sanitizers.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  all_checks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::FuzzCase c;

  if (!fuzzing::parse_case(data, size, c)) return 0;
  const bool text_mode = (c.mode & 1) != 0;
  const int start = text_mode ? kirilex::PLAIN_TEXT : kirilex::HTML_TEXT;
  AllChecks& all = all_checks();
  Checks& checks = (c.mode & 2) != 0 ? all.latin : (c.mode & 4) != 0 ? all.dictionary : all.forward;
  const ReferenceMatcher& reference = checks.reference;

  // The engine harness, with a fresh counter as every run of the program.
  int64_t engine_depth = 0;
  const lex::testing::ScanResult& cut = checks.harness.scan(
      c.text, c.block_size, start,
      [&](uint32_t id, lex::ScannerCore& scanner, lex::Match&) {
        latin_step(
            id, engine_depth, [&] { scanner.push_state(kirilex::LATIN_BLOCK); },
            [&] { scanner.pop_state(); });
      },
      c.with_reference());

  // The expected output: the reference's for short texts, else the real
  // transliterator's as the program runs it.
  const std::string& real = checks.as_run.of(text_mode).run(c.text, lex::ScanBuffer::kBlockSize);
  lex::testing::ReferenceResult expected;
  if (c.with_reference()) {
    int64_t depth = 0;
    expected = reference.scan(
        c.text, start,
        [&](uint32_t id, lex::testing::ReferenceState& state) {
          latin_step(
              id, depth, [&] { state.push_state(kirilex::LATIN_BLOCK); },
              [&] { state.pop_state(); });
        },
        fuzzing::reference_budget(c.text.size()));
  }
  size_t real_examined = 0;
  fuzzing::check_agreement("transliterator", c, real, cut, c.with_reference() ? &expected : nullptr,
                           checks.cut_run.of(text_mode).run(c.text, c.block_size, &real_examined));
  // A line end is a blank and a separator whatever its convention: without
  // carriage returns of its own, the text with a CR before every LF comes
  // out as the output with a CR before every LF, in every rule set.
  if (c.text.find('\r') == std::string::npos) {
    static std::string text_crlf;
    static std::string real_crlf;
    const auto crlf = [](const std::string& s, std::string& out) {
      out.clear();
      for (char ch : s) {
        if (ch == '\n') out += '\r';
        out += ch;
      }
    };
    crlf(c.text, text_crlf);
    crlf(real, real_crlf);
    if (checks.cut_run.of(text_mode).run(text_crlf, lex::ScanBuffer::kBlockSize) != real_crlf) {
      std::fprintf(stderr, "the CR LF version of the text converts otherwise\n");
      std::abort();
    }
  }
  fuzzing::check_work("the engine at the chosen block size", c, cut.examined);
  fuzzing::check_work("the real transliterator at the chosen block size", c, real_examined);
  return 0;
}
