// SPDX-License-Identifier: MIT
// The library against the programs: every call gives the bytes that
// recodex and kirilex write for the same input and options, streamed in any
// block size as in one piece; and its errors, its reuse of converters and
// its calls from inside a caller's reader.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <serbian_filters.hpp>

#include "tests/library_options.h"
#include "tests/run_program.h"

namespace {

using serbian_filters::Error;
using serbian_filters::ErrorCode;
using serbian_filters::Options;
using testing_support::read_file;
using testing_support::run_program;

std::string fixture(const std::string& name) { return read_file(TEST_DATA_DIR "/" + name); }

using testing_support::options;

testing_support::RunOptions with_input(const std::string& input) {
  testing_support::RunOptions run;
  run.input = input;
  return run;
}

// Hands out `input` in blocks of at most `block` bytes; optionally throws
// once `fail_after` bytes are out.
class BlockReader final : public serbian_filters::Reader {
 public:
  BlockReader(std::string input, size_t block, size_t fail_after = std::string::npos)
      : input_(std::move(input)), block_(block), fail_after_(fail_after) {}
  size_t read(char* buffer, size_t size) override {
    ++reads_;
    if (at_ >= fail_after_) throw std::runtime_error("the disk is gone");
    const size_t length = std::min({size, block_, input_.size() - at_});
    input_.copy(buffer, length, at_);
    at_ += length;
    return length;
  }
  size_t reads() const { return reads_; }

 private:
  std::string input_;
  size_t block_, fail_after_, at_ = 0, reads_ = 0;
};

class StringWriter final : public serbian_filters::Writer {
 public:
  explicit StringWriter(size_t fail_after = std::string::npos) : fail_after_(fail_after) {}
  void write(const char* data, size_t size) override {
    if (text.size() + size > fail_after_) throw std::runtime_error("the disk is full");
    text.append(data, size);
  }
  std::string text;

 private:
  size_t fail_after_;
};

struct Case {
  const char* fixture;
  Options options;
  std::vector<std::string> arguments;  // kirilex's for the same run
};

// Pages and texts in each direction, with and without the dictionary and
// the signature.
const std::vector<Case>& transliteration_cases() {
  static const std::vector<Case> cases = {
      {"page.html", options(""), {"-nosig"}},
      {"page.html", options("s"), {}},
      {"page.html", options("d"), {"-nosig", "-dict"}},
      {"page.html", options("t"), {"-nosig", "-text"}},
      {"page.html", options("tds"), {"-text", "-dict"}},
      {"primer-utf8.html", options(""), {"-nosig"}},
      {"primer-cyr.html", options("l"), {"-nosig", "-latin"}},
      {"primer-cyr.html", options("tls"), {"-text", "-latin"}},
      // The dictionary is to Cyrillic only, as with kirilex -latin -dict.
      {"primer-cyr.html", options("ld"), {"-nosig", "-latin", "-dict"}},
  };
  return cases;
}

std::string kirilex(const std::string& input, const std::vector<std::string>& arguments) {
  const auto result = run_program(KIRILEX_PATH, arguments, with_input(input));
  EXPECT_EQ(result.status, 0) << result.err;
  return result.out;
}

TEST(Library, TransliteratesAsKirilexInOnePieceAndInAnyBlocks) {
  for (const Case& c : transliteration_cases()) {
    const std::string input = fixture(c.fixture);
    const std::string expected = kirilex(input, c.arguments);
    const std::string label = std::string(c.fixture) + " " + ::testing::PrintToString(c.arguments);
    EXPECT_EQ(serbian_filters::transliterate(input, c.options), expected) << label;
    serbian_filters::Transliterator reused(c.options);
    EXPECT_EQ(reused(input), expected) << label;
    EXPECT_EQ(reused(input), expected) << label << ", again";
    for (const size_t block : {size_t{1}, size_t{7}, size_t{100000}}) {
      BlockReader reader(input, block);
      StringWriter writer;
      serbian_filters::transliterate(reader, writer, c.options);
      EXPECT_EQ(writer.text, expected) << label << ", blocks of " << block;
    }
  }
}

TEST(Library, RecodesAsRecodexForEveryEncodingName) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  every_byte += "&#8222;&#x161;&#65; <meta charset=\"windows-1250\">";
  const std::vector<std::string> names = serbian_filters::encodings();
  EXPECT_EQ(names.size(), 28u);
  for (const std::string& name : names) {
    const auto result = run_program(RECODEX_PATH, {"-" + name}, with_input(every_byte));
    ASSERT_EQ(result.status, 0) << name;
    EXPECT_EQ(serbian_filters::recode(every_byte, name), result.out) << name;
    serbian_filters::Recoder reused(name);
    BlockReader reader(every_byte, 3);
    StringWriter writer;
    reused(reader, writer);
    EXPECT_EQ(writer.text, result.out) << name << ", in blocks";
  }
  const std::string page = fixture("primer-cp1250.html");
  EXPECT_EQ(serbian_filters::recode(page, "cp1250"),
            run_program(RECODEX_PATH, {"-cp1250"}, with_input(page)).out);
}

TEST(Library, TakesTheUsualNamesOfAnEncoding) {
  const std::string byte = "\x8a";  // Š in cp1250, Љ in cp1251
  for (const char* name : {"cp1250", "CP1250", "windows-1250", "Windows_1250", "win dows1250"})
    EXPECT_EQ(serbian_filters::recode(byte, name), "Š") << name;
  for (const char* name : {"UTF-8", "utf8", "ISO-8859-2", "iso_8859-2", "Latin2", "IBM852",
                           "KOI8-R", "latin9", "iso8859-16"})
    EXPECT_TRUE(serbian_filters::is_encoding(name)) << name;
  for (const char* name : {"", "cp1253", "utf-16", "latin", "iso8859", "windows"})
    EXPECT_FALSE(serbian_filters::is_encoding(name)) << name;
}

TEST(Library, ReportsAnUnknownEncodingByItsCode) {
  for (const auto& run :
       std::vector<std::function<void()>>{[] { serbian_filters::recode("x", "cp1253"); },
                                          [] { serbian_filters::Recoder recoder("ebcdic"); },
                                          [] {
                                            BlockReader reader("x", 1);
                                            StringWriter writer;
                                            serbian_filters::recode(reader, writer, "");
                                          }}) {
    try {
      run();
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.code(), ErrorCode::unknown_encoding);
      EXPECT_NE(std::string(error.what()).find("unknown encoding"), std::string::npos);
    }
  }
}

// A reader's exception reaches the caller as it was, after everything
// converted before it has reached the writer; a writer's stops the run at
// once.
TEST(Library, PassesOnTheExceptionsOfReadersAndWriters) {
  const std::string input = [] {
    const std::string page = fixture("page.html");
    std::string text;
    while (text.size() < (1u << 20)) text += page;
    return text;
  }();
  const std::string whole = serbian_filters::transliterate(input);
  BlockReader failing_reader(input, 4096, 65536);
  StringWriter writer;
  EXPECT_THROW(serbian_filters::transliterate(failing_reader, writer), std::runtime_error);
  EXPECT_GT(writer.text.size(), 60000u);
  EXPECT_TRUE(whole.starts_with(writer.text));

  BlockReader reader(input, 4096);
  StringWriter failing_writer(1000);
  EXPECT_THROW(serbian_filters::transliterate(reader, failing_writer), std::runtime_error);
  EXPECT_LT(reader.reads(), input.size() / 4096 / 4);

  // The same converter is sound after both.
  serbian_filters::Transliterator reused;
  BlockReader again(input, 4096, 8192);
  StringWriter ignored;
  EXPECT_THROW(reused(again, ignored), std::runtime_error);
  EXPECT_EQ(reused(input), whole);
}

TEST(Library, RefusesAReaderThatReturnsMoreThanAskedFor) {
  class Overflowing final : public serbian_filters::Reader {
   public:
    size_t read(char*, size_t size) override { return size + 1; }
  } reader;
  StringWriter writer;
  try {
    serbian_filters::recode(reader, writer, "cp1250");
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::read_failed);
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// One unclosed tag of 256 MiB, made as it is read.
class UnclosedTag final : public serbian_filters::Reader {
 public:
  size_t read(char* buffer, size_t size) override {
    if (left_ == 0) return 0;
    const size_t length = std::min(size, left_);
    std::fill(buffer, buffer + length, 'a');
    if (left_ == kLength) buffer[0] = '<';
    left_ -= length;
    return length;
  }

 private:
  static constexpr size_t kLength = size_t{256} << 20;
  size_t left_ = kLength;
};

// Transliterates the tag with 64 MiB of address space; exits with 0 when
// the call reports exhausted memory as its own error.
[[noreturn]] void convert_with_little_memory() {
  const rlimit limit{64 << 20, 64 << 20};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(3);
  UnclosedTag reader;
  StringWriter writer;
  try {
    serbian_filters::transliterate(reader, writer);
  } catch (const Error& error) {
    std::exit(error.code() == ErrorCode::out_of_memory ? 0 : 1);
  }
  std::exit(2);
}

// The buffer cannot grow to hold the tag: the call says so with the
// library's error instead of ending the process.
TEST(LibraryDeathTest, ReportsExhaustedMemoryAsItsError) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' shadow memory leaves no room for the limit";
  EXPECT_EXIT(convert_with_little_memory(), ::testing::ExitedWithCode(0), "");
}

// A run that ends inside a Latin block leaves nothing behind for the next
// run of the same converter.
TEST(Library, EveryRunOfAConverterStartsAfresh) {
  serbian_filters::Transliterator reused;
  EXPECT_EQ(reused("<lang><lang>a"), "a");
  EXPECT_EQ(reused("<lang>a</lang>b"), "aб");
}

// A reader that converts with the same converter, on the same thread,
// while that converter is reading from it.
TEST(Library, ConvertsFromInsideItsOwnReader) {
  class Nested final : public serbian_filters::Reader {
   public:
    explicit Nested(serbian_filters::Transliterator& inner) : inner_(inner) {}
    size_t read(char* buffer, size_t size) override {
      if (done_) return 0;
      done_ = true;
      const std::string text = serbian_filters::transliterate("Ljubav") + inner_("Njiva");
      const size_t length = std::min(size, text.size());
      text.copy(buffer, length);
      return length;
    }

   private:
    serbian_filters::Transliterator& inner_;
    bool done_ = false;
  };
  serbian_filters::Transliterator transliterator(options("l"));
  Nested reader(transliterator);
  StringWriter writer;
  transliterator(reader, writer);
  EXPECT_EQ(writer.text, "LjubavNjiva");

  Nested forward(transliterator);
  StringWriter cyrillic;
  serbian_filters::transliterate(forward, cyrillic);
  EXPECT_EQ(cyrillic.text, "ЉубавЊива");
}

// A reader whose every block comes from a one-shot call with another
// encoding, under a one-shot streaming call: the inner calls leave the
// converter that reads from them as it was.
TEST(Library, OneShotCallsWithAnotherEncodingInsideAStreamingOne) {
  class Recoding final : public serbian_filters::Reader {
   public:
    size_t read(char* buffer, size_t size) override {
      if (blocks_ == 3) return 0;
      ++blocks_;
      const std::string text = serbian_filters::recode(
          "\xe8"
          "a\xe8 ",
          "cp1251");
      const size_t length = std::min(size, text.size());
      text.copy(buffer, length);
      return length;
    }

   private:
    int blocks_ = 0;
  };
  const std::string block = serbian_filters::recode(
      "\xe8"
      "a\xe8 ",
      "cp1251");
  Recoding reader;
  StringWriter writer;
  serbian_filters::recode(reader, writer, "cp1250");
  EXPECT_EQ(writer.text, serbian_filters::recode(block + block + block, "cp1250"));
}

// A converter that was moved from says so when called; assigned to, it
// works again.
TEST(Library, AMovedFromConverterIsAClearError) {
  serbian_filters::Recoder recoder("cp1250");
  serbian_filters::Transliterator transliterator;
  serbian_filters::Recoder recoder_to(std::move(recoder));
  serbian_filters::Transliterator transliterator_to(std::move(transliterator));
  BlockReader reader("a", 1);
  StringWriter writer;
  const auto moved_from = [](auto&& call) {
    try {
      call();
    } catch (const Error& error) {
      return error.code() == ErrorCode::moved_from;
    }
    return false;
  };
  EXPECT_TRUE(moved_from([&] { recoder("a"); }));
  EXPECT_TRUE(moved_from([&] { recoder(reader, writer); }));
  EXPECT_TRUE(moved_from([&] { transliterator("a"); }));
  EXPECT_TRUE(moved_from([&] { transliterator(reader, writer); }));
  recoder = std::move(recoder_to);
  transliterator = std::move(transliterator_to);
  EXPECT_EQ(recoder("\x8a"), "\xc5\xa0");
  EXPECT_EQ(transliterator("a"), "\xd0\xb0");
}

}  // namespace

// Word lists of the user's own, as pairs and as a file, and a malformed
// one, which is an error with its code, the list's name and the line.
namespace {

TEST(LibraryWords, AsPairsAndAsFiles) {
  serbian_filters::Options options;
  options.html = false;
  options.words = {{"Facebook", ""}, {"Pinjin", "Пинјин"}};
  EXPECT_EQ(serbian_filters::transliterate("Facebooku i PINJIN", options), "Facebooku и ПИНЈИН");
  options.to_latin = true;
  EXPECT_EQ(serbian_filters::transliterate("Пинјина", options), "Pinjina");

  const std::string dir = testing_support::make_temp_dir();
  testing_support::write_file(dir + "/words.txt", "Tanjug$\tТанјуг\n");
  serbian_filters::Options from_file;
  from_file.words = serbian_filters::word_list_file(dir + "/words.txt");
  EXPECT_EQ(serbian_filters::Transliterator(from_file)("Tanjug Tanjuga"), "Танјуг Тањуга");

  testing_support::write_file(dir + "/bad.txt", "# names\nPinjin\tPinjin\n");
  for (const std::string& name : {dir + "/bad.txt", dir + "/none.txt"}) {
    try {
      serbian_filters::word_list_file(name);
      ADD_FAILURE() << name << " accepted";
    } catch (const serbian_filters::Error& error) {
      EXPECT_EQ(error.code(), serbian_filters::ErrorCode::bad_word_list);
      EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
    }
  }
  options.words = {{"Fake News", ""}};
  EXPECT_THROW(serbian_filters::transliterate("x", options), serbian_filters::Error);
}

}  // namespace
