// SPDX-License-Identifier: MIT
// recodex's conversion: the code page mapping, references, the meta tag and
// raw-byte mode, through the real converter and its generated tables.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "converter/code_pages.h"
#include "converter/rules.h"
#include "converter/run.h"
#include "tests/case_label.h"
#include "tests/engine_harness.h"

namespace {

using namespace std::string_literals;

// Feeds bytes through recodex::Runner inside the test process and compares the UTF-8 that comes
// out. The case tables name an encoding by its option, and convert() looks it up here and builds a
// new Runner for each input. The later tests use long or random input and work out the expected
// output another way, from the code page table or from the automaton without the fast paths. The
// lookup is exact and throws for an unknown option, so a misspelt case fails with an exception and
// not as a wrong conversion.
const recodex::Encoding& encoding(const std::string& option) {
  for (const auto& e : recodex::kEncodings)
    if (option == e.option) return e;
  throw std::invalid_argument(option);
}

std::string convert(const std::string& option, const std::string& input) {
  recodex::Runner runner(encoding(option));
  return lex::testing::run_string(runner, input);
}

// Stands in for the whole matched tag, not just its charset value, so other attributes, letter
// case and line breaks of the original tag are gone from the expected output.
const std::string kUtf8Meta =
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">";

// Input and output are std::string so that they can hold zero bytes. A row with a zero byte needs
// the `s` suffix, since a plain literal would end at the first one.
struct ConversionCase {
  const char* option;
  std::string input;
  std::string output;
};

// The option comes first because several rows share an input: "&#233;" appears under -iso8859-1,
// -cp1251 and -utf8 with different meanings or paths.
void PrintTo(const ConversionCase& c, std::ostream* os) {
  testing_support::print_label(std::string(c.option) + " " + c.input, os);
}

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, WritesTheExpectedBytes) {
  const ConversionCase& c = GetParam();
  EXPECT_EQ(convert(c.option, c.input), c.output) << c.option << " on " << c.input;
}

// Expected characters are UTF-8 in this source, so one input byte may stand against two or three.
// The literals around \x81 are split because a hex escape would otherwise take the following "cd"
// as more digits.
INSTANTIATE_TEST_SUITE_P(Bytes, Conversion,
                         ::testing::Values(ConversionCase{"-cp1250", "\x8A\x9A", "Šš"},
                                           ConversionCase{"-cp1250",
                                                          "ab\x81"
                                                          "cd",
                                                          "ab\x00"
                                                          "cd"s},  // undefined: one zero byte
                                           ConversionCase{"-cp1250", "\x00\n"s, "\x00\n"s},
                                           ConversionCase{"-iso8859-3", "\xA6\xA5", "Ĥ\x00"s},
                                           ConversionCase{"-latin9", "\xA4", "€"},
                                           ConversionCase{"-iso8859-15", "\xA4", "€"},
                                           ConversionCase{"-iso8859-1", "\xE9\x85", "é\xC2\x85"},
                                           ConversionCase{"-koi8-r", "\xF0\xD2\xC9\n", "При\n"},
                                           ConversionCase{"-cp866", "\x8F\xE0\xA8", "При"},
                                           ConversionCase{"-cp1251", "\xCF\xF0\xE8", "При"}));

// &#99999; is 0x1869F and gives the four bytes F0 98 9A 9F, while six decimal or five hex digits
// stay as they are. &#38;, &#60; and &#62; are also kept, as they would turn into markup
// characters, but the spellings &#038; and &#x3c; are converted.
INSTANTIATE_TEST_SUITE_P(
    References, Conversion,
    ::testing::Values(
        ConversionCase{"-cp1250", "&#1078;", "ж"}, ConversionCase{"-koi8-r", "&#1078;", "ж"},
        // Values up to 255 are bytes of the input encoding.
        ConversionCase{"-iso8859-1", "&#233;", "é"}, ConversionCase{"-cp1251", "&#233;", "й"},
        ConversionCase{"-cp1251", "&#192;", "А"}, ConversionCase{"-cp1250", "&#129;", "\x00"s},
        ConversionCase{"-cp1250", "&#0;", "\x00"s},
        ConversionCase{"-cp1250", "&#99999;", "\xF0\x98\x9A\x9F"},
        ConversionCase{"-cp1250", "&#123456;", "&#123456;"},
        ConversionCase{"-cp1250", "&#8222;x&#8220;", "„x“"},
        ConversionCase{"-cp1250", "&#x4a;&#x4A;&#X4a;", "J&#x4A;&#X4a;"},
        ConversionCase{"-cp1250", "&#x10000;", "&#x10000;"},
        ConversionCase{"-cp1251", "&#xe9;", "й"},
        ConversionCase{"-cp1250", "&#38;&#60;&#62;", "&#38;&#60;&#62;"},
        ConversionCase{"-cp1250", "&#038;&#x3c;", "&<"},
        ConversionCase{"-cp1250", "&ordm;&ORDM;", "º&ORDM;"},
        ConversionCase{"-cp1250", "&#12", "&#12"}, ConversionCase{"-cp1250", "&#;&", "&#;&"}));

// A tag is replaced when white space follows "meta" and "charset" has an equals sign and a value,
// in either letter case and across line breaks. Other tags pass through as ordinary text, so \x8A
// in a name attribute still becomes Š.
INSTANTIATE_TEST_SUITE_P(
    MetaTags, Conversion,
    ::testing::Values(
        ConversionCase{"-cp1250",
                       "<META http-equiv=\"Content-Type\" content=\"text/html; CHARSET = "
                       "windows-1250\">x",
                       kUtf8Meta + "x"},
        ConversionCase{"-cp1250", "<meta charset=x>", kUtf8Meta},
        ConversionCase{"-cp1250", "<meta\nhttp-equiv=x\ncharset\n=\nutf>\n", kUtf8Meta + "\n"},
        ConversionCase{"-cp1250", "<metacharset=x>", "<metacharset=x>"},
        ConversionCase{"-cp1250", "<meta charset=>", "<meta charset=>"},
        ConversionCase{"-cp1250", "<meta x charset y=z>", "<meta x charset y=z>"},
        ConversionCase{"-cp1250", "<meta charset=\x8A>", kUtf8Meta},
        ConversionCase{"-cp1250", "<meta name=\x8A>", "<meta name=Š>"}));

// With -utf8 bytes are copied without a check, even \xFF\x80, which isn't valid UTF-8. References
// and the meta tag are still rewritten, and &#233; means U+00E9 here, not a byte of a code page.
INSTANTIATE_TEST_SUITE_P(RawBytes, Conversion,
                         ::testing::Values(ConversionCase{"-utf8", "žut \xC5\xBE \xFF\x80",
                                                          "žut ž \xFF\x80"},
                                           ConversionCase{"-utf8", "&#382;&#x17e;&ordm;", "žžº"},
                                           ConversionCase{"-utf8", "&#233;", "\xC3\xA9"},
                                           ConversionCase{"-utf8", "<meta charset=x>", kUtf8Meta}));

TEST(ConversionAcrossReads, LongTokensAndReferencesAtEveryBlockOffset) {
  // A meta tag of 20000 bytes, and references that straddle the 8192-byte
  // reads at every offset near the boundary.
  std::string input = "<meta " + std::string(20000, 'x') + " charset=windows-1250>";
  // The tag of over 20000 bytes is longer than two reads, yet must be matched as one token and
  // leave just this short one.
  std::string expected = kUtf8Meta;
  for (int pad = 0; pad < 16; ++pad) {
    std::string filler(8185 + pad, '\x9A');
    input += filler + "&#8222;&#x4a;";
    for (size_t i = 0; i < filler.size(); ++i) expected += "š";
    expected += "„J";
  }
  EXPECT_EQ(convert("-cp1250", input), expected);
}

TEST(ConversionRuns, FastPathMatchesByteByByte) {
  // Every byte value, alone and in runs, in several encodings: the run fast
  // path must give exactly what one table lookup per byte gives.
  std::string all;
  // '<' and '&' are left out because they can begin a tag or a reference, where one lookup per
  // byte no longer holds.
  for (int b = 0; b < 256; ++b)
    if (b != '<' && b != '&') all += static_cast<char>(b);
  for (const char* option : {"-cp1250", "-koi8-r", "-iso8859-7", "-utf8"}) {
    const recodex::Encoding& e = encoding(option);
    std::string expected;
    // Doubling the text also tests the step from byte 255 back to byte 0. The unsigned type keeps
    // the table index between 0 and 255.
    for (unsigned char b : all + all) {
      uint8_t bytes[4];
      // A newline skips the table in each encoding, and raw mode skips it for all bytes.
      if (e.raw_bytes || b == '\n')
        expected += static_cast<char>(b);
      else
        expected.append(reinterpret_cast<char*>(bytes),
                        lex::OutputWriter::encode_utf8((*e.table)[b], bytes));
    }
    EXPECT_EQ(convert(option, all + all), expected) << option;
  }
}

}  // namespace

namespace {

// The converter's fast paths (byte runs, '<' and '&' that start nothing)
// against the automaton alone, with the converter's own steps, on random
// text full of the bytes that start or spoil references and meta tags.
TEST(ConversionRuns, SameOutputAsTheAutomatonAlone) {
  const lex::testing::CompiledRules rules(recodex::kRuleSet);
  const std::vector<std::string> pieces = {
      "<",  "&",   "#",      "x",   "m",  "M",    "eta",  " charset=", ">",
      ";",  "1",   "9",      "a",   "\n", "\x8A", "\xE9", "\x00",      "ordm;",
      "&#", "&#x", "<meta ", "38;", " ",  "\xFF", "<<",   "&&"};
  // The fixed seed repeats the same inputs from run to run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 rng(7);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  for (int n = 0; n < 300; ++n) {
    std::string input;
    // Every twentieth input, starting with the first, has 5000 pieces and the others 40, which
    // makes 15 long texts among the 300.
    for (int i = 0, count = n % 20 == 0 ? 5000 : 40; i < count; ++i) input += pieces[pick(rng)];
    for (const char* option : {"-cp1250", "-utf8"}) {
      const recodex::Encoding& e = encoding(option);
      // A new Converter for each input and option, so nothing left from one scan can reach the
      // next.
      recodex::Converter steps(*e.table, e.raw_bytes);
      auto handler = [&steps](uint32_t id, lex::ScannerCore& scanner, lex::Match& match) {
        steps.custom(id, scanner, match);
      };
      // Both sides use the same rules and the same converter steps, so a difference points to the
      // fast paths of the Runner.
      const std::string expected = lex::testing::scan(rules, input, 7, 0, handler).output;
      ASSERT_EQ(convert(option, input), expected) << option << " on " << input;
    }
  }
}

}  // namespace
