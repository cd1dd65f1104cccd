// SPDX-License-Identifier: MIT
// Fuzz target for the converter. Byte 0 chooses the encoding, byte 1 the
// read block size (see fuzz_input.h). For each input:
//  - the real Converter (its tables and fast paths) runs it, as the program
//    does (8192-byte reads) and with the chosen block size (the scanners
//    and buffers are kept from input to input);
//  - the engine harness runs the converter's rule set, compiled in this
//    process, with the chosen block size, on the converter's steps written
//    out again below;
//  - the reference matcher runs it with the same steps (short texts only,
//    see fuzz_input.h);
// and all outputs, and the harness and reference tokens, must agree; the
// match loops of the harness and of the real converter at the chosen block
// size must stay within the bounded work (fuzz_input.h). Independently, with -utf8 a text without
// '<' and '&' must come out byte for byte as it went in, and -auto's source,
// which decides on the first bytes, must hand out the whole text.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter/auto_source.h"
#include "converter/code_pages.h"
#include "converter/rules.h"
#include "converter/run.h"
#include "tests/engine_harness.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/real_run.h"
#include "tests/reference_matcher.h"

namespace {

using lex::testing::CompiledRules;
using lex::testing::ReferenceMatcher;

// What the byte step writes for each byte in `encoding`, made once per
// encoding.
const std::array<std::string, 256>& mapped_bytes(const recodex::Encoding& encoding) {
  static std::vector<std::unique_ptr<std::array<std::string, 256>>> all(recodex::kEncodings.size());
  auto& mapped = all[static_cast<size_t>(&encoding - recodex::kEncodings.data())];
  if (mapped == nullptr) {
    mapped = std::make_unique<std::array<std::string, 256>>();
    for (int byte = 0; byte < 256; ++byte)
      (*mapped)[byte] = encoding.raw_bytes ? std::string(1, static_cast<char>(byte))
                                           : lex::testing::utf8((*encoding.table)[byte]);
  }
  return *mapped;
}

// What the converter's custom step `id` writes for the matched `text`.
std::string converter_step(uint32_t id, std::string_view text, const recodex::Encoding& encoding) {
  const recodex::CodePageTable& table = *encoding.table;
  switch (id) {
    case recodex::kDecimalReference:
    case recodex::kHexReference: {
      // "&#N;" or "&#xH;": the digits lie between the prefix and the ';'.
      const bool hex = id == recodex::kHexReference;
      const std::string digits(text.substr(hex ? 3 : 2, text.size() - (hex ? 4 : 3)));
      const uint32_t value = static_cast<uint32_t>(std::stoul(digits, nullptr, hex ? 16 : 10));
      return lex::testing::utf8(value <= 255 ? table[value] : value);
    }
    case recodex::kMapByte:
      return mapped_bytes(encoding)[static_cast<uint8_t>(text[0])];
  }
  std::fprintf(stderr, "unknown converter step %u\n", id);
  std::abort();
}

using RealConverter = fuzzing::RealRun<recodex::Runner>;

// Two real converters per encoding, made when first needed: one reads as
// the program does, one in the chosen blocks (their outputs are compared).
struct RealConverters {
  RealConverter as_run;
  RealConverter cut;
  explicit RealConverters(const recodex::Encoding& encoding) : as_run(encoding), cut(encoding) {}
};

RealConverters& real_converters(const recodex::Encoding& encoding) {
  static std::vector<std::unique_ptr<RealConverters>> all(recodex::kEncodings.size());
  const size_t index = static_cast<size_t>(&encoding - recodex::kEncodings.data());
  if (all[index] == nullptr) all[index] = std::make_unique<RealConverters>(encoding);
  return *all[index];
}

const recodex::Encoding& utf8_encoding() {
  for (const recodex::Encoding& encoding : recodex::kEncodings)
    if (encoding.raw_bytes) return encoding;
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CompiledRules compiled(recodex::kRuleSet);
  static const ReferenceMatcher reference(recodex::kRuleSet);
  static lex::testing::HarnessScanner harness(compiled);
  static fuzzing::FuzzCase c;
  static std::string plain;

  if (!fuzzing::parse_case(data, size, c)) return 0;
  const recodex::Encoding& encoding = recodex::kEncodings[c.mode % recodex::kEncodings.size()];

  const std::array<std::string, 256>& mapped = mapped_bytes(encoding);
  const auto engine_steps = [&](uint32_t id, lex::ScannerCore& scanner, lex::Match& match) {
    if (id == recodex::kMapByte) {  // the commonest step, without a copy
      const std::string& bytes = mapped[match.text[0]];
      scanner.out().write(bytes.data(), bytes.size());
      return;
    }
    const std::string bytes = converter_step(
        id, std::string_view(reinterpret_cast<const char*>(match.text), match.length), encoding);
    scanner.out().write(bytes.data(), bytes.size());
  };
  const auto reference_steps = [&](uint32_t id, lex::testing::ReferenceState& state) {
    state.write(converter_step(id, state.text(), encoding));
  };

  // The expected output: the reference's for short texts, else the real
  // converter's as the program runs it.
  RealConverters& real = real_converters(encoding);
  const std::string& real_output = real.as_run.run(c.text, lex::ScanBuffer::kBlockSize);
  const lex::testing::ScanResult& cut =
      harness.scan(c.text, c.block_size, 0, engine_steps, c.with_reference());
  lex::testing::ReferenceResult expected;
  if (c.with_reference())
    expected = reference.scan(c.text, 0, reference_steps, fuzzing::reference_budget(c.text.size()));
  size_t real_examined = 0;
  fuzzing::check_agreement("converter", c, real_output, cut,
                           c.with_reference() ? &expected : nullptr,
                           real.cut.run(c.text, c.block_size, &real_examined));
  fuzzing::check_work("the engine at the chosen block size", c, cut.examined);
  fuzzing::check_work("the real converter at the chosen block size", c, real_examined);

  // -utf8 copies every byte that no reference or meta tag covers; without
  // '<' and '&' nothing can start one.
  plain = c.text;
  for (char& ch : plain)
    if (ch == '<' || ch == '&') ch = '#';
  fuzzing::check_same(
      "-utf8 on a text without '<' and '&'", c, plain,
      real_converters(utf8_encoding()).as_run.run(plain, lex::ScanBuffer::kBlockSize));

  // -auto decides on any bytes, and its run reads the whole input from the
  // first byte whatever the size of the reads.
  lex::MemorySource source(c.text);
  recodex::AutoSource automatic(source);
  if (automatic.decision().encoding == nullptr) std::abort();
  std::string replayed(c.text.size() + 1, '\0');
  size_t at = 0;
  for (ptrdiff_t got;
       (got = automatic.read(reinterpret_cast<uint8_t*>(replayed.data()) + at,
                             std::min<size_t>(c.block_size, replayed.size() - at))) > 0;)
    at += static_cast<size_t>(got);
  replayed.resize(at);
  fuzzing::check_same("what -auto's run reads", c, c.text, replayed);
  return 0;
}
