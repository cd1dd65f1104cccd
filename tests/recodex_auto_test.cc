// SPDX-License-Identifier: MIT
// recode's "auto" and recodex -auto: the decision on small decisive pages
// (each table's telltale bytes, declarations right and wrong, UTF-8, ASCII,
// too few bytes), the output against the named table's, the sample read
// across a reader's blocks, and the program's messages: the decision, the
// UTF-8 warning of a named table, the list of names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <serbian_filters.hpp>

#include "tests/case_label.h"
#include "tests/run_program.h"

namespace {

using serbian_filters::Basis;
using testing_support::run_program;

// Serbian Latin, Serbian Cyrillic and Russian text in the tables that hold
// it (escapes keep the file ASCII).
const std::string kLatinCp1250 =  // Šuma je puna žaba, a čačak i šišmiš žive u Đurđevu.
    "\x8Auma je puna \x9E"
    "aba, a \xE8"
    "a\xE8"
    "ak i \x9Ai\x9Ami\x9A \x9Eive u \xD0ur\xF0"
    "evu.";
// The same sentence as above. Only Š, š, Ž and ž move (Š is A9 here, 8A in code page 1250), while
// č, Đ and đ keep their bytes, so those four letters alone tell the two tables apart. The literals
// break after an escape where a, b, e or another hex digit follows, since "\xBEaba" would be read
// as one overlong escape.
const std::string kLatinIso8859_2 =
    "\xA9uma je puna \xBE"
    "aba, a \xE8"
    "a\xE8"
    "ak i \xB9i\xB9mi\xB9 \xBEive u \xD0ur\xF0"
    "evu.";
// Here every accented letter has another byte than in code page 1250, and D0 is the small đ
// instead of the capital.
const std::string kLatinCp852 =
    "\xE6uma je puna \xA7"
    "aba, a \x9F"
    "a\x9F"
    "ak i \xE7i\xE7mi\xE7 \xA7ive u \xD1ur\xD0"
    "evu.";
// Шума је пуна жаба, а чачак и шишмиш живе у Ђурђеву.
const std::string kCyrillicCp1251 =
    "\xD8\xF3\xEC\xE0 \xBC\xE5 \xEF\xF3\xED\xE0 \xE6\xE0\xE1\xE0, \xE0 \xF7\xE0\xF7\xE0\xEA \xE8 "
    "\xF8\xE8\xF8\xEC\xE8\xF8 \xE6\xE8\xE2\xE5 \xF3 \x80\xF3\xF0\x90\xE5\xE2\xF3.";
// The same sentence as in code page 1251. Ђ and ђ, at 80 and 90 there, are A2 and F2 here, and "а"
// goes from E0 to D0.
const std::string kCyrillicIso8859_5 =
    "\xC8\xE3\xDC\xD0 \xF8\xD5 \xDF\xE3\xDD\xD0 \xD6\xD0\xD1\xD0, \xD0 \xE7\xD0\xE7\xD0\xDA \xD8 "
    "\xE8\xD8\xE8\xDC\xD8\xE8 \xD6\xD8\xD2\xD5 \xE3 \xA2\xE3\xE0\xF2\xD5\xD2\xE3.";
// Съешь же ещё этих мягких французских булок.
const std::string kRussianKoi8 =
    "\xF3\xDF\xC5\xDB\xD8 \xD6\xC5 \xC5\xDD\xA3 \xDC\xD4\xC9\xC8 \xCD\xD1\xC7\xCB\xC9\xC8 "
    "\xC6\xD2\xC1\xCE\xC3\xD5\xDA\xD3\xCB\xC9\xC8 \xC2\xD5\xCC\xCF\xCB.";
// The same sentence as in KOI8-R. Small letters lie at A0-AF and E0-EF here, but at C0-DF in
// KOI8-R, where code page 1251 has its capitals.
const std::string kRussianCp866 =
    "\x91\xEA\xA5\xE8\xEC \xA6\xA5 \xA5\xE9\xF1 \xED\xE2\xA8\xE5 \xAC\xEF\xA3\xAA\xA8\xE5 "
    "\xE4\xE0\xA0\xAD\xE6\xE3\xA7\xE1\xAA\xA8\xE5 \xA1\xE3\xAB\xAE\xAA.";

struct DecisionCase {
  const char* name;
  std::string page;
  // The name under which the library reports the table, such as "iso8859-2", and not the spelling
  // a page may declare.
  const char* encoding;
  Basis basis;
};

void PrintTo(const DecisionCase& c, std::ostream* os) { testing_support::print_label(c.name, os); }

class Decides : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(Decides, TheTableAndWhy) {
  const DecisionCase& c = GetParam();
  const serbian_filters::Detection found = serbian_filters::detect_encoding(c.page);
  // The reason is printed on failure, as it tells which evidence led to the wrong table.
  EXPECT_EQ(found.encoding, c.encoding) << found.reason;
  EXPECT_EQ(found.basis, c.basis) << found.reason;
  // And the conversion is the named table's, on memory and through a
  // Recoder that says what it took.
  EXPECT_EQ(serbian_filters::recode(c.page, "auto"), serbian_filters::recode(c.page, c.encoding));
  // The upper-case name also checks that "auto" is taken in any case.
  serbian_filters::Recoder recoder("AUTO");
  EXPECT_EQ(recoder(c.page), serbian_filters::recode(c.page, c.encoding));
  // Read after the conversion, because the table depends on the page that was passed in.
  EXPECT_EQ(recoder.detected().encoding, c.encoding);
}

// A page head that declares `charset` and leaves the body open for the text appended to it. It
// adds only ASCII as long as the name is ASCII, so the declaration is the one thing it changes in
// the evidence.
std::string meta(const std::string& charset) {
  return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset +
         "\"></head><body>\n";
}

// Valid UTF-8 wins over any declaration here: C5 A1 is one letter, whatever the page says. Plain
// ASCII follows the declaration if there is one and is otherwise utf8, which reads those bytes the
// same. With too few letters a declaration also decides, unless a byte speaks against it; without
// one, "\x8Auma" falls to cp1250 and four Cyrillic-looking letters to cp1251.
INSTANTIATE_TEST_SUITE_P(
    Pages, Decides,
    ::testing::Values(
        DecisionCase{"code page 1250", kLatinCp1250, "cp1250", Basis::detected},
        DecisionCase{"ISO 8859-2", kLatinIso8859_2, "iso8859-2", Basis::detected},
        DecisionCase{"code page 852", kLatinCp852, "cp852", Basis::detected},
        DecisionCase{"code page 1251", kCyrillicCp1251, "cp1251", Basis::detected},
        DecisionCase{"ISO 8859-5", kCyrillicIso8859_5, "iso8859-5", Basis::detected},
        DecisionCase{"KOI8-R", kRussianKoi8, "koi8-r", Basis::detected},
        DecisionCase{"code page 866", kRussianCp866, "cp866", Basis::detected},
        DecisionCase{"declared and confirmed", meta("windows-1250") + kLatinCp1250, "cp1250",
                     Basis::declared},
        DecisionCase{"declared ISO 8859-2, bytes of code page 1250",
                     meta("ISO-8859-2") + kLatinCp1250, "cp1250", Basis::contradicted},
        DecisionCase{"declared 1251, bytes of KOI8-R", meta("windows-1251") + kRussianKoi8,
                     "koi8-r", Basis::contradicted},
        DecisionCase{"an XML declaration",
                     "<?xml version=\"1.0\" encoding='koi8-r'?>\n" + kRussianKoi8, "koi8-r",
                     Basis::declared},
        // Declared ISO 8859-2 and only letters that it shares with 1250.
        DecisionCase{"declared, the bytes read alike",
                     meta("latin2") + "\xE8"
                                      "a\xE8"
                                      "ak \xE6"
                                      "e",
                     "iso8859-2", Basis::declared},
        DecisionCase{"declared UTF-8, bytes of 1251", meta("utf-8") + kCyrillicCp1251, "cp1251",
                     Basis::contradicted},
        DecisionCase{"UTF-8 with a byte-order mark", "\xEF\xBB\xBF<p>\xC5\xA1uma</p>", "utf8",
                     Basis::utf8},
        DecisionCase{"UTF-8 despite its declaration", meta("windows-1250") + "\xC5\xA1uma", "utf8",
                     Basis::utf8},
        DecisionCase{"ASCII", "<p>&#232;</p>", "utf8", Basis::ascii},
        DecisionCase{"ASCII, declared", meta("windows-1251") + "<p>&#232;</p>", "cp1251",
                     Basis::ascii_declared},
        DecisionCase{"too few bytes, Latin-looking", "\x8Auma", "cp1250", Basis::too_few},
        DecisionCase{"too few bytes, Cyrillic-looking", "\xC4\xE0 \xED\xE5", "cp1251",
                     Basis::too_few},
        DecisionCase{"too few bytes, declared", meta("iso-8859-2") + "\xB9uma", "iso8859-2",
                     Basis::declared},
        // 0x9A is a control character in ISO 8859-2, a letter in 1250.
        DecisionCase{"too few bytes, declared but a control", meta("iso-8859-2") + "\x9Auma",
                     "cp1250", Basis::contradicted}));

// The bytes that code page 1250 leaves undefined are letters elsewhere:
// however few, they never become NUL bytes.
TEST(AutoFewBytes, NeverANulWhereAnotherTableHasALetter) {
  // Each page has a single byte above ASCII, alone or among ASCII letters and tags, so nothing
  // else can steer the choice.
  for (const char* page : {"\x81", "\x83", "\x88", "\x90", "\x98",
                           "a\x83"
                           "e",
                           "<p>\x90"
                           "ak</p>"}) {
    const std::string output = serbian_filters::recode(page, "auto");
    // The search is for a char. The string "\0" would count as empty and be found at offset 0 of
    // any output.
    EXPECT_EQ(output.find('\0'), std::string::npos)
        << serbian_filters::detect_encoding(page).encoding;
    // A short Latin-looking page such as "\x8Auma" gets cp1250, so this checks that an undefined
    // byte rules that choice out.
    EXPECT_NE(serbian_filters::detect_encoding(page).encoding, "cp1250");
  }
}

// A reader that hands out `block` bytes at a time: the declaration and the
// letters reach the decision across many reads.
class BlockReader final : public serbian_filters::Reader {
 public:
  // Keeps its own copy of the input, so a temporary or a literal may be passed.
  BlockReader(std::string input, size_t block) : input_(std::move(input)), block_(block) {}
  size_t read(char* buffer, size_t size) override {
    // The smallest of the caller's room, the block and what is left. Ten bytes in blocks of 7 come
    // out as 7, 3 and then 0, which marks the end; a block of 0 would look like the end at once.
    const size_t length = std::min({size, block_, input_.size() - at_});
    // The offset never passes the size, and copy accepts an offset equal to the size, so reading
    // again at the end gives 0 and does not throw.
    input_.copy(buffer, length, at_);
    at_ += length;
    return length;
  }

 private:
  std::string input_;
  size_t block_, at_ = 0;
};

class StringWriter final : public serbian_filters::Writer {
 public:
  // Appends by length, so NUL bytes in the output are kept and can be compared.
  void write(const char* data, size_t size) override { text.append(data, size); }
  std::string text;
};

TEST(AutoStream, ReadsItsSampleAcrossReadsAndConvertsAllOfIt) {
  // Longer than the sample, with the telltale bytes only in its first part.
  std::string page = meta("iso-8859-2") + kLatinCp1250 + "\n";
  while (page.size() < 100000) page += "<p>ASCII only, and a reference: &#382;</p>\n";
  // Blocks of 1 and 7 bytes cut the declaration and its charset name apart, so the result must not
  // depend on where a read ends.
  for (const size_t block : {size_t{1}, size_t{7}, size_t{4096}}) {
    // A new Recoder for each block size, so no decision is carried over from the pass before.
    serbian_filters::Recoder recoder("auto");
    BlockReader reader(page, block);
    StringWriter writer;
    recoder(reader, writer);
    // Compared inside EXPECT_TRUE, so a failure prints the block size and not two texts of 100000
    // bytes or more.
    EXPECT_TRUE(writer.text == serbian_filters::recode(page, "cp1250")) << block;
    // The page declares ISO 8859-2, but its 8A, 9A and 9E are control characters there and letters
    // in code page 1250.
    EXPECT_EQ(recoder.detected().basis, Basis::contradicted) << block;
    // The declared name is kept as the page spells it, with the hyphen after "iso" that the
    // table's own name lacks.
    EXPECT_EQ(recoder.detected().declared, "iso-8859-2") << block;
  }
}

TEST(AutoStream, AnEmptyInputIsUtf8) {
  // The first read already returns 0, so the decision is made on no bytes at all and comes out as
  // for ASCII.
  BlockReader reader("", 1);
  StringWriter writer;
  serbian_filters::Recoder recoder("auto");
  recoder(reader, writer);
  EXPECT_EQ(writer.text, "");
  EXPECT_EQ(recoder.detected().encoding, "utf8");
}

TEST(AutoNames, AutoIsAnEncodingNameButNotATable) {
  EXPECT_TRUE(serbian_filters::is_encoding("auto"));
  EXPECT_TRUE(serbian_filters::is_encoding("Auto"));
  const std::vector<std::string> names = serbian_filters::encodings();
  // A caller may take each listed name for a table; "auto" only picks one, so it is accepted as a
  // name but left out of the list.
  EXPECT_EQ(std::count(names.begin(), names.end(), "auto"), 0);
  for (const char* alias : {"x-cp1250", "koi8r", "ibm866", "latin5", "csisolatin2"})
    EXPECT_TRUE(serbian_filters::is_encoding(alias)) << alias;
}

// The path of the program that the tests below run; RECODEX_PATH must be defined as a string.
const std::string kRecodex = RECODEX_PATH;

testing_support::RunOptions with_input(const std::string& input) {
  testing_support::RunOptions options;
  options.input = input;
  return options;
}

TEST(RecodexAuto, ConvertsAsTheChosenOptionAndSaysWhy) {
  const std::string page = meta("iso-8859-2") + kLatinCp1250 + "\n";
  // Both runs get the same page, and their standard output must be equal byte for byte, so the
  // report of the decision may go only to standard error.
  const auto automatic = run_program(kRecodex, {"-auto"}, with_input(page));
  const auto named = run_program(kRecodex, {"-cp1250"}, with_input(page));
  EXPECT_EQ(automatic.status, 0);
  EXPECT_EQ(automatic.out, named.out);
  // The whole of standard error is compared, so a change to any of these messages, or to their
  // order, has to be made here too.
  EXPECT_EQ(automatic.err,
            "For help type 'recodex -help'.\nProcessing data from standard input to standard "
            "output...\nrecodex: -auto chose -cp1250: detected from the text, which contradicts "
            "the declared \"iso-8859-2\"\nrecodex: Done.\n");
}

TEST(RecodexNamedTable, WarnsOnceWhenTheInputLooksLikeUtf8) {
  const std::string kWarning = "recodex: warning: the input looks like UTF-8; try -utf8 or -auto\n";
  // C5 A1 is š and C5 BE is ž, two valid UTF-8 letters, enough to bring the warning.
  const std::string utf8 =
      "<p>\xC5\xA1uma \xC5\xBE"
      "aba</p>\n";
  struct Case {
    std::string input;
    std::vector<std::string> args;
    bool warns;
  };
  // More than 200000 bytes with UTF-8 letters throughout, to show that a long input does not
  // repeat the warning.
  std::string long_utf8;
  while (long_utf8.size() < 200000) long_utf8 += utf8;
  // No warning is due when UTF-8 is what was asked for, when the bytes are not valid UTF-8 (8A
  // cannot begin a letter), or when the input is ASCII, which has no evidence either way.
  for (const Case& c : {Case{utf8, {"-cp1250"}, true}, Case{long_utf8, {"-koi8-r"}, true},
                        Case{utf8, {"-utf8"}, false}, Case{kLatinCp1250, {"-cp1250"}, false},
                        Case{"ascii only", {"-cp1250"}, false}}) {
    const auto result = run_program(kRecodex, c.args, with_input(c.input));
    EXPECT_EQ(result.status, 0);
    // Tells only whether the warning is there; the comparison of find and rfind below checks that
    // it is not there twice. With no warning both give npos and are equal.
    const size_t warnings = result.err.find(kWarning) == std::string::npos ? 0 : 1;
    EXPECT_EQ(warnings, c.warns ? 1u : 0u) << c.args[0] << ": " << result.err;
    EXPECT_EQ(result.err.find(kWarning), result.err.rfind(kWarning));
    // The conversion is as asked all the same.
    EXPECT_EQ(result.out, serbian_filters::recode(c.input, c.args[0].substr(1)));
  }
}

TEST(RecodexNames, TakesTheUsualSpellingsInAnyCase) {
  const std::string page = kLatinCp1250;
  for (const char* option : {"-windows-1250", "-CP1250", "-cp-1250", "-X-CP1250"}) {
    const auto result = run_program(kRecodex, {option}, with_input(page));
    EXPECT_EQ(result.status, 0) << option << ": " << result.err;
    EXPECT_EQ(result.out, serbian_filters::recode(page, "cp1250")) << option;
  }
  struct Spelling {
    const char* option;
    const char* table;
  };
  // The page is still in code page 1250, so the text comes out wrong in most of these tables. That
  // does not matter: the option must only give what the library gives under the table's own name.
  // "latin5" is ISO 8859-9, not the Cyrillic 8859-5.
  for (const Spelling& s : {Spelling{"-iso-8859-2", "iso8859-2"}, Spelling{"-UTF-8", "utf8"},
                            Spelling{"-latin5", "iso8859-9"}, Spelling{"-IBM852", "cp852"},
                            Spelling{"-koi8r", "koi8-r"}, Spelling{"-ibm866", "cp866"}}) {
    const auto result = run_program(kRecodex, {s.option}, with_input(page));
    EXPECT_EQ(result.status, 0) << s.option;
    EXPECT_EQ(result.out, serbian_filters::recode(page, s.table)) << s.option;
  }
}

TEST(RecodexNames, ListsEveryTableWithItsNamesOneALine) {
  for (const char* option : {"-l", "--list"}) {
    // The list option stands between a table and an unknown option, and still the list is printed
    // with status 0 and nothing on standard error.
    const auto result = run_program(kRecodex, {"-cp1250", option, "-bogus"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    std::vector<std::string> lines;
    // Collects only lines that end in a newline, so a last line without one would be missing from
    // the count.
    for (size_t at = 0, end; (end = result.out.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(result.out.substr(at, end - at));
    // One line per table: the first option, then the others and the
    // spellings, each taken by recodex.
    ASSERT_EQ(lines.size(), 24u);
    // A search with rfind from offset 0 can match only at the start, so this tests a prefix. The
    // fixed indexes depend on the order of the tables: a table added before one of them shifts it.
    // The ASSERT above stops the test before an index could pass the end.
    EXPECT_EQ(lines[4].rfind("-cp1250 -windows-1250 ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[8].rfind("-iso8859-2 -latin2 -iso-8859-2 ", 0), 0u) << lines[8];
    // Compared whole, unlike the two before it, so a new spelling of UTF-8 has to be added here.
    EXPECT_EQ(lines[23], "-utf8 -utf-8");
  }
}

}  // namespace
