// SPDX-License-Identifier: MIT
// Fuzz target for the converter. Byte 0 chooses the encoding, byte 1 the
// read block size (see fuzz_input.h). For each input:
//  - the real Converter (its tables and fast paths) runs it, as the program
//    does (8192-byte reads) and with the chosen block size;
//  - the engine harness runs the converter's rule set, compiled in this
//    process, with the chosen block size, on the converter's steps written
//    out again below;
//  - the reference matcher runs it with the same steps (short texts only,
//    see fuzz_input.h);
// and all outputs, and the harness and reference tokens, must agree; the
// match loops of the harness and of the real converter at the chosen block
// size must stay within the bounded work (fuzz_input.h). Independently, with -utf8 a text without
// '<' and '&' must come out byte for byte as it went in.
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/code_pages.h"
#include "converter/converter.h"
#include "converter/generated_tables.h"
#include "converter/rules.h"
#include "tests/engine_harness.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/reference_matcher.h"

namespace {

using lex::testing::CompiledRules;
using lex::testing::ReferenceMatcher;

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
    case recodex::kMapByte: {
      const uint8_t byte = static_cast<uint8_t>(text[0]);
      return encoding.raw_bytes ? std::string(1, text[0]) : lex::testing::utf8(table[byte]);
    }
  }
  std::fprintf(stderr, "unknown converter step %u\n", id);
  std::abort();
}

// The real converter: as the program runs it (8192-byte reads) when
// `block_size` is 0, else with its own tables read in blocks of that size
// (then `examined` receives the bytes its match loop read).
std::string real_converter(const recodex::Encoding& encoding, const std::string& input,
                           int block_size = 0, size_t* examined = nullptr) {
  return lex::testing::filter_string(input, [&](std::FILE* in, lex::OutputWriter& out) {
    recodex::Converter converter(*encoding.table, encoding.raw_bytes);
    if (block_size == 0) {
      converter.convert(in, out);
      return;
    }
    lex::Scanner<recodex::Converter> scanner(recodex::kTables, recodex::kRules, converter, out);
    scanner.set_block_size(block_size);
    scanner.run(in, recodex::INITIAL);
    if (examined != nullptr) *examined = scanner.examined();
  });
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

  fuzzing::FuzzCase c;
  if (!fuzzing::parse_case(data, size, c)) return 0;
  const recodex::Encoding& encoding = recodex::kEncodings[c.mode % recodex::kEncodings.size()];

  const auto engine_steps = [&](uint32_t id, lex::ScannerCore& scanner, lex::Match& match) {
    const std::string bytes = converter_step(
        id, std::string_view(reinterpret_cast<const char*>(match.text), match.length), encoding);
    scanner.out().write(bytes.data(), bytes.size());
  };
  const auto reference_steps = [&](uint32_t id, lex::testing::ReferenceState& state) {
    state.write(converter_step(id, state.text(), encoding));
  };

  // The expected output: the reference's for short texts, else the real
  // converter's as the program runs it.
  const std::string real = real_converter(encoding, c.text);
  const auto cut =
      lex::testing::scan(compiled, c.text, c.block_size, 0, engine_steps, c.with_reference());
  lex::testing::ReferenceResult expected;
  if (c.with_reference())
    expected = reference.scan(c.text, 0, reference_steps, fuzzing::reference_budget(c.text.size()));
  size_t real_examined = 0;
  fuzzing::check_agreement("converter", c, real, cut, c.with_reference() ? &expected : nullptr,
                           real_converter(encoding, c.text, c.block_size, &real_examined));
  fuzzing::check_work("the engine at the chosen block size", c, cut.examined);
  fuzzing::check_work("the real converter at the chosen block size", c, real_examined);

  // -utf8 copies every byte that no reference or meta tag covers; without
  // '<' and '&' nothing can start one.
  std::string plain = c.text;
  for (char& ch : plain)
    if (ch == '<' || ch == '&') ch = '#';
  fuzzing::check_same("-utf8 on a text without '<' and '&'", c, plain,
                      real_converter(utf8_encoding(), plain));
  return 0;
}
