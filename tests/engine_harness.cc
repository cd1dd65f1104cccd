// SPDX-License-Identifier: MIT
// The engine test harness (see engine_harness.h).
#include "tests/engine_harness.h"

#include <cstdio>
#include <cstdlib>

#include <stdio_ext.h>

#include "core/output.h"
#include "core/runtime/scanner.h"

namespace lex::testing {
namespace {

// Receives the scanner's callbacks during a run. HarnessScanner::scan() points both members at
// that call's token list and handler before it starts the scanner, since custom() dereferences
// handler without a null check.
struct RecordingProgram {
  std::vector<Token>* tokens = nullptr;  // nullptr: not recorded
  const CustomHandler* handler = nullptr;
  void on_token(int rule, const Match& match) {
    if (tokens == nullptr) return;
    // The explicit length keeps NUL bytes inside a match; building from the pointer alone would
    // stop at the first one.
    tokens->push_back({rule, std::string(reinterpret_cast<const char*>(match.text), match.length)});
  }
  void custom(uint32_t id, Scanner<RecordingProgram>& scanner, Match& match) {
    if (*handler) {
      (*handler)(id, scanner, match);
      return;
    }
    // The largest id gives "{4294967295}", 12 characters and a terminator, so 16 bytes always hold
    // it.
    char text[16];
    int length = std::snprintf(text, sizeof text, "{%u}", id);
    scanner.out().write(text, static_cast<size_t>(length));
  }
};

// Write callback for fopencookie. Returning the full length tells stdio that every byte was taken;
// a smaller count would be treated as a write error.
ssize_t append_to_string(void* text, const char* bytes, size_t length) {
  static_cast<std::string*>(text)->append(bytes, length);
  return static_cast<ssize_t>(length);
}

}  // namespace

// The stream keeps the address of text_ as its cookie, so the object must stay where it was built.
StringOutput::StringOutput()
    : stream_(fopencookie(&text_, "w", {nullptr, append_to_string, nullptr, nullptr})) {
  if (stream_ == nullptr) std::abort();
  // The writer buffers; the stream passes its writes straight on.
  std::setvbuf(stream_, nullptr, _IONBF, 0);
  writer_ = std::make_unique<OutputWriter>(stream_);
}

StringOutput::~StringOutput() {
  // The writer goes first because it works on stream_, which must still be open while the writer
  // is destroyed.
  writer_.reset();
  std::fclose(stream_);
}

void StringOutput::clear() {
  // Flushing first moves bytes still buffered from an earlier run into text_, where they are
  // dropped too, instead of surfacing in the next run's output.
  writer_->flush();
  text_.clear();
}

void StringOutput::take(std::string& into) {
  writer_->flush();
  // The swap hands over the text without copying and leaves the old string of `into` here;
  // clearing that removes its stale contents.
  text_.swap(into);
  text_.clear();
}

const std::string& StringOutput::text() {
  writer_->flush();
  return text_;
}

void read_string(const std::string& input, const std::function<void(std::FILE* in)>& read) {
  std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  if (in == nullptr) std::abort();
  // One thread reads it: no locking for each read.
  __fsetlocking(in, FSETLOCKING_BYCALLER);
  read(in);
  std::fclose(in);
}

struct HarnessScanner::Parts {
  // Members are initialised in declaration order, so output and program must stay declared above
  // scanner, whose constructor uses both.
  explicit Parts(const CompiledRules& compiled)
      : scanner(compiled.tables(), compiled.rules().rules, program, output.writer()) {}
  StringOutput output;
  RecordingProgram program;
  Scanner<RecordingProgram> scanner;
  ScanResult result;
};

HarnessScanner::HarnessScanner(const CompiledRules& compiled)
    : parts_(std::make_unique<Parts>(compiled)) {}

// Defined here because unique_ptr needs the complete Parts type to delete it.
HarnessScanner::~HarnessScanner() = default;

const ScanResult& HarnessScanner::scan(const std::string& input, int block_size, int condition,
                                       const CustomHandler& custom, bool record_tokens) {
  Parts& p = *parts_;
  p.result.tokens.clear();
  p.program.tokens = record_tokens ? &p.result.tokens : nullptr;
  // The pointer is good for this call only; each scan replaces it.
  p.program.handler = &custom;
  p.output.clear();
  p.scanner.set_block_size(block_size);
  read_string(input, [&](std::FILE* in) { p.scanner.run(in, condition); });
  p.result.examined = p.scanner.examined();
  p.output.take(p.result.output);
  return p.result;
}

// tables_ is a view made from data_, so data_ has to be declared, and thus built, before it.
CompiledRules::CompiledRules(const RuleSet& rules)
    : rules_(rules), data_(build_table_data(compile_rule_set(rules))), tables_(data_.view()) {}

std::string filter_string(const std::string& input,
                          const std::function<void(std::FILE* in, OutputWriter& out)>& filter) {
  std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  char* buffer = nullptr;
  size_t length = 0;
  std::FILE* out = open_memstream(&buffer, &length);
  if (in == nullptr || out == nullptr) std::abort();
  {
    OutputWriter writer(out);
    filter(in, writer);
    writer.flush();
  }
  std::fclose(in);
  std::fclose(out);
  // open_memstream sets buffer and length reliably only after a flush or close, hence the copy
  // after fclose.
  std::string result(buffer, length);
  std::free(buffer);
  return result;
}

ScanResult scan(const CompiledRules& compiled, const std::string& input, int block_size,
                int condition, const CustomHandler& custom, bool record_tokens) {
  HarnessScanner scanner(compiled);
  // Returned by value, as the referenced result dies with the local scanner.
  return scanner.scan(input, block_size, condition, custom, record_tokens);
}

std::string describe(const std::vector<Token>& tokens) {
  std::string text;
  for (const Token& token : tokens) {
    if (!text.empty()) text += ' ';
    text += std::to_string(token.rule) + ':';
    // Unsigned, so bytes from 0x80 on do not compare as negative and get escaped. Rule 1 matching
    // 'a', NUL, 'b' gives "1:a\x00b".
    for (unsigned char c : token.text) {
      if (c < 0x20) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        text += hex;
      } else {
        text += static_cast<char>(c);
      }
    }
  }
  return text;
}

std::string fatal_message(const std::function<void()>& run) {
  try {
    run();
  } catch (const FatalError& error) {
    return error.what();
  }
  return "";
}

}  // namespace lex::testing
