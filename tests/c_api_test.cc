// SPDX-License-Identifier: MIT
// The C interface against the C++ one: its one-shot calls, its streaming
// calls and its handles give the same bytes on the example pages; the
// buffers it hands out; and a status for every failure, a callback's and a
// null pointer's among them, with no exception let out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <serbian_filters.h>
#include <serbian_filters.hpp>

#include "tests/run_program.h"

namespace {

using testing_support::read_file;

// PROJECT_DIR is joined to the path as a string literal, so fixtures are found from the project's
// root whatever directory the test runs in.
std::string fixture(const std::string& path) { return read_file(PROJECT_DIR "/" + path); }

// A buffer the library handed out, as a string; the buffer is freed.
std::string take(char* output, size_t length) {
  // An ASSERT macro returns nothing and so cannot stand in a function with a result. The check is
  // therefore repeated as an early return, and a failed call yields an empty string instead of a
  // read through null.
  EXPECT_NE(output, nullptr);
  if (output == nullptr) return {};
  EXPECT_EQ(output[length], '\0') << "no NUL after the output";
  // Built from the length and not from the NUL, so NULs inside the output survive. The copy has to
  // be made before the buffer is freed.
  std::string text(output, length);
  sf_free(output);
  return text;
}

// The input of a read callback: blocks of at most `block` bytes, a failure
// once `fail_after` bytes are out.
struct Source {
  // The tests fill this struct by position, as in {input, 4096, 65536}, so the order of the fields
  // matters.
  std::string input;
  size_t block = 4096;
  size_t fail_after = std::string::npos;
  // `at` is the offset of the next byte to hand out; `reads` counts every call, the failing one
  // and the one at the end included.
  size_t at = 0, reads = 0;
};

// Follows the read contract: the number of bytes copied, 0 at the end of the input, negative for a
// failure. The end needs no case of its own, as the minimum below becomes 0 once `at` reaches the
// size.
ptrdiff_t read_source(void* context, char* buffer, size_t size) {
  Source& source = *static_cast<Source*>(context);
  ++source.reads;
  // Tested before the copy, so a block that crosses the limit still goes out whole and the next
  // call fails. With blocks of 4096 and a limit of 65536, sixteen full blocks succeed and the
  // seventeenth read fails.
  if (source.at >= source.fail_after) return -1;
  // `at` grows only by lengths capped here, so the unsigned subtraction cannot wrap.
  const size_t length = std::min({size, source.block, source.input.size() - source.at});
  source.input.copy(buffer, length, source.at);
  source.at += length;
  return static_cast<ptrdiff_t>(length);
}

// The output of a write callback: a failure once it would pass
// `fail_after` bytes; calls after a failure are counted.
struct Sink {
  std::string text;
  size_t fail_after = std::string::npos;
  bool failed = false;
  int writes_after_failure = 0;
};

// Returns 0 for success and 1 for a failure. A block that would pass the limit is refused whole:
// with a limit of 1000 and 900 bytes held, a write of 200 fails and the text stays at 900.
int write_sink(void* context, const char* data, size_t size) {
  Sink& sink = *static_cast<Sink*>(context);
  // Counted before the limit is tested, so the write that fails first is not counted itself, only
  // those that come after it.
  if (sink.failed) ++sink.writes_after_failure;
  if (sink.text.size() + size > sink.fail_after) {
    sink.failed = true;
    return 1;
  }
  sink.text.append(data, size);
  return 0;
}

// Reads each C int by the `!= 0` rule, so that both interfaces get the same settings from one row
// of the table.
serbian_filters::Options cpp_options(const sf_options& options) {
  serbian_filters::Options converted;
  converted.html = options.html != 0;
  converted.to_latin = options.to_latin != 0;
  converted.dictionary = options.dictionary != 0;
  converted.signature = options.signature != 0;
  return converted;
}

std::string transliterated(const std::string& input, const sf_options& options) {
  char* output = nullptr;
  size_t length = 0;
  EXPECT_EQ(sf_transliterate(input.data(), input.size(), &options, &output, &length), SF_OK);
  return take(output, length);
}

// Pages and texts in each direction; options as C callers set them (any
// value but 0 is on).
struct Case {
  const char* fixture;
  sf_options options;  // html, to_latin, dictionary, signature
};

// The values -1, 2 and 7 are there on purpose: an implementation that compared an option with 1
// would take them for off and differ from the C++ result.
const std::vector<Case> kTransliterations = {
    {"examples/primer-utf8.html", {1, 0, 0, 0}}, {"tests/data/page.html", {1, 0, 1, 1}},
    {"tests/data/page.html", {0, 0, 0, 0}},      {"examples/primer-cyr.html", {-1, 2, 0, 0}},
    {"examples/primer-cyr.html", {0, 1, 0, 7}},
};

// The C++ result is the reference for each case; the one-shot call, the stream, and a handle run
// on a buffer and on a stream must all reproduce it.
TEST(CInterface, TransliteratesAsTheCppInterfaceInEveryForm) {
  for (const Case& c : kTransliterations) {
    const std::string input = fixture(c.fixture);
    const std::string expected = serbian_filters::transliterate(input, cpp_options(c.options));
    // The four options are printed without separators, so {-1, 2, 0, 0} appears as "-1200" after
    // the path.
    const std::string label = std::string(c.fixture) + " " +
                              ::testing::PrintToString(c.options.html) +
                              ::testing::PrintToString(c.options.to_latin) +
                              ::testing::PrintToString(c.options.dictionary) +
                              ::testing::PrintToString(c.options.signature);
    EXPECT_EQ(transliterated(input, c.options), expected) << label;
    // Blocks of one byte split every multi-byte character and every tag between reads, so the
    // converter has to carry its state across them. The large block leaves the size to the
    // library's buffer or the input's end.
    for (const size_t block : {size_t{1}, size_t{100000}}) {
      Source source{input, block};
      Sink sink;
      EXPECT_EQ(sf_transliterate_stream(read_source, &source, write_sink, &sink, &c.options),
                SF_OK);
      EXPECT_EQ(sink.text, expected) << label << ", blocks of " << block;
    }

    // Starts at a value that is no status, so the SF_OK expected below must have been written by
    // the call.
    int status = -1;
    sf_transliterator* reused = sf_transliterator_new(&c.options, &status);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(status, SF_OK);
    // Buffer and stream runs alternate on one handle, so each run after the first follows one of
    // the other kind. State left over from a run would change the next output.
    for (int round = 0; round < 2; ++round) {
      char* output = nullptr;
      size_t length = 0;
      EXPECT_EQ(sf_transliterator_run(reused, input.data(), input.size(), &output, &length), SF_OK);
      EXPECT_EQ(take(output, length), expected) << label << ", round " << round;
      Source source{input, 7};
      Sink sink;
      EXPECT_EQ(sf_transliterator_run_stream(reused, read_source, &source, write_sink, &sink),
                SF_OK);
      EXPECT_EQ(sink.text, expected) << label << ", streamed, round " << round;
    }
    sf_transliterator_free(reused);
  }
}

TEST(CInterface, RecodesAsTheCppInterfaceFromEveryEncoding) {
  std::string every_byte;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  // Adds a decimal and a hexadecimal character reference and a charset declaration. What becomes
  // of them is not fixed here, only that the C and C++ interfaces agree on it.
  every_byte += "&#8222;&#x161; <meta charset=\"windows-1250\">";

  const std::vector<std::string> names = serbian_filters::encodings();
  size_t index = 0;
  // A null name marks the end of the list. The index is declared outside the loop so that the
  // number of names can be compared afterwards.
  for (; sf_encoding(index) != nullptr; ++index) {
    const std::string name = sf_encoding(index);
    // Has to stop the test, not just record a failure, as the next line indexes `names` with it.
    ASSERT_LT(index, names.size());
    EXPECT_EQ(name, names[index]);
    EXPECT_EQ(sf_is_encoding(name.c_str()), 1) << name;
    const std::string expected = serbian_filters::recode(every_byte, name);

    char* output = nullptr;
    size_t length = 0;
    EXPECT_EQ(sf_recode(every_byte.data(), every_byte.size(), name.c_str(), &output, &length),
              SF_OK);
    EXPECT_EQ(take(output, length), expected) << name;

    Source source{every_byte, 3};
    Sink sink;
    EXPECT_EQ(sf_recode_stream(read_source, &source, write_sink, &sink, name.c_str()), SF_OK);
    EXPECT_EQ(sink.text, expected) << name << ", in blocks";

    // The status pointer may be null when the caller does not want the reason for a failure.
    sf_recoder* reused = sf_recoder_new(name.c_str(), nullptr);
    ASSERT_NE(reused, nullptr) << name;
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(sf_recoder_run(reused, every_byte.data(), every_byte.size(), &output, &length),
                SF_OK);
      EXPECT_EQ(take(output, length), expected) << name << ", round " << round;
    }
    // A fresh source and sink are needed: the earlier source stands at its end, and a sink adds to
    // the text it already holds.
    Source again{every_byte, 5};
    Sink reused_sink;
    EXPECT_EQ(sf_recoder_run_stream(reused, read_source, &again, write_sink, &reused_sink), SF_OK);
    EXPECT_EQ(reused_sink.text, expected) << name << ", reused, in blocks";
    sf_recoder_free(reused);
  }
  // The assertion inside the loop catches a C list that is too long; this one catches a list that
  // ends too early.
  EXPECT_EQ(index, names.size());

  const std::string page = fixture("examples/primer-cp1250.html");
  char* output = nullptr;
  size_t length = 0;
  // The longer spelling with a capital letter must select the same converter as "cp1250".
  EXPECT_EQ(sf_recode(page.data(), page.size(), "Windows-1250", &output, &length), SF_OK);
  EXPECT_EQ(take(output, length), serbian_filters::recode(page, "cp1250"));
  EXPECT_EQ(sf_is_encoding("cp1253"), 0);

  // "auto", and what it takes for the same page.
  EXPECT_EQ(sf_recode(page.data(), page.size(), "auto", &output, &length), SF_OK);
  EXPECT_EQ(take(output, length), serbian_filters::recode(page, "cp1250"));
  const char* detected = nullptr;
  // The name comes back through a pointer that is not passed to sf_free, unlike the output
  // buffers.
  EXPECT_EQ(sf_detect_encoding(page.data(), page.size(), &detected), SF_OK);
  EXPECT_STREQ(detected, "cp1250");
  // A null input is accepted when its length is 0, and empty input is reported as UTF-8.
  EXPECT_EQ(sf_detect_encoding(nullptr, 0, &detected), SF_OK);
  EXPECT_STREQ(detected, "utf8");
  EXPECT_EQ(sf_detect_encoding(page.data(), page.size(), nullptr), SF_INVALID_ARGUMENT);
}

// The output is a buffer of its own even when empty, and the NUL after it
// does not end it early.
TEST(CInterface, HandsOutEveryByteWithANulAfterThem) {
  const sf_options text = {0, 0, 0, 0};
  // The cast gives both elements the type const char*; a bare nullptr beside "" would leave the
  // list's type undeducible.
  for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
    char* output = nullptr;
    // Starts at 1 so that the 0 expected below must come from the call.
    size_t length = 1;
    EXPECT_EQ(sf_transliterate(empty, 0, &text, &output, &length), SF_OK);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(take(output, length), "");
    EXPECT_EQ(sf_recode(empty, 0, "utf8", &output, &length), SF_OK);
    EXPECT_EQ(take(output, length), "");
  }
  // Four bytes go in: n, j, NUL, a. Five come out: two for њ, the NUL and two for the Cyrillic а.
  // Both lengths are spelled out because a plain literal would stop at the NUL.
  EXPECT_EQ(transliterated(std::string("nj\0a", 4), text), std::string("њ\0а", 5));
}

TEST(CInterface, ReportsAnUnknownEncoding) {
  // Gives `output` an address that is not null, so the test can see the failed call clear it. It
  // is no library buffer and must not reach sf_free.
  char sentinel = 0;
  char* output = &sentinel;
  size_t length = 9;
  EXPECT_EQ(sf_recode("x", 1, "cp1253", &output, &length), SF_UNKNOWN_ENCODING);
  EXPECT_EQ(output, nullptr);
  EXPECT_EQ(length, 0u);

  Source source{"x"};
  Sink sink;
  EXPECT_EQ(sf_recode_stream(read_source, &source, write_sink, &sink, "ebcdic"),
            SF_UNKNOWN_ENCODING);
  EXPECT_EQ(sink.text, "");

  int status = SF_OK;
  // An empty name is reported as an unknown encoding, not as an invalid argument, which is kept
  // for a null one.
  EXPECT_EQ(sf_recoder_new("", &status), nullptr);
  EXPECT_EQ(status, SF_UNKNOWN_ENCODING);
  EXPECT_EQ(sf_recoder_new("latin", nullptr), nullptr);
}

// Repeats the page until the text holds at least 1 MiB (1,048,576 bytes), overshooting by less
// than one page. The fixture must not be empty, or the loop would not end.
std::string long_page() {
  const std::string page = fixture("tests/data/page.html");
  std::string text;
  while (text.size() < (1u << 20)) text += page;
  return text;
}

// A failed read: what was converted before it is written, then the call
// fails; a failed write stops the run at once. A handle is sound after
// both.
TEST(CInterface, ReportsFailedCallbacksAndStopsAtAFailedWrite) {
  const std::string input = long_page();
  const sf_options page = sf_default_options();
  const std::string whole = transliterated(input, page);

  Source failing_source{input, 4096, 65536};
  Sink sink;
  EXPECT_EQ(sf_transliterate_stream(read_source, &failing_source, write_sink, &sink, &page),
            SF_READ_FAILED);
  // The bound lies below the 65536 bytes read because transliteration changes the length of the
  // text, so the two need not match.
  EXPECT_GT(sink.text.size(), 60000u);
  // What was written must be an unaltered beginning of the full result, with nothing added on
  // account of the failure.
  EXPECT_TRUE(whole.starts_with(sink.text));

  Source source{input, 4096};
  Sink failing_sink{"", 1000};
  EXPECT_EQ(sf_transliterate_stream(read_source, &source, write_sink, &failing_sink, &page),
            SF_WRITE_FAILED);
  // The input takes at least 256 blocks of 4096 bytes, so the bound is at least 64 reads: a run
  // that went on reading after the failed write would pass it.
  EXPECT_LT(source.reads, input.size() / 4096 / 4);
  EXPECT_EQ(failing_sink.writes_after_failure, 0);

  sf_transliterator* reused = sf_transliterator_new(&page, nullptr);
  ASSERT_NE(reused, nullptr);
  // Fails after two full blocks, which leaves the handle in the middle of the page. The next run
  // must start afresh, and its output is compared with the whole result.
  Source again{input, 4096, 8192};
  Sink ignored;
  EXPECT_EQ(sf_transliterator_run_stream(reused, read_source, &again, write_sink, &ignored),
            SF_READ_FAILED);
  Source whole_source{input, 4096};
  Sink whole_sink;
  EXPECT_EQ(
      sf_transliterator_run_stream(reused, read_source, &whole_source, write_sink, &whole_sink),
      SF_OK);
  EXPECT_EQ(whole_sink.text, whole);
  sf_transliterator_free(reused);

  // More bytes than there was room for is a failed read, not an overrun.
  const auto overflowing = [](void*, char*, size_t size) {
    // Nothing is written to the buffer; only the returned count claims one byte too many.
    return static_cast<ptrdiff_t>(size + 1);
  };
  EXPECT_EQ(sf_recode_stream(overflowing, nullptr, write_sink, &sink, "cp1250"), SF_READ_FAILED);
}

// Callbacks written in C++ that throw: the exception stays inside, as the
// status of the failure.
TEST(CInterface, TurnsTheExceptionsOfCallbacksIntoStatuses) {
  // Hands out a single byte and then reports the end, remembering through `context` that it is
  // done; without that flag the stream would never finish.
  const auto reads_once = [](void* context, char* buffer, size_t) -> ptrdiff_t {
    bool& done = *static_cast<bool*>(context);
    if (done) return 0;
    done = true;
    buffer[0] = 'a';
    return 1;
  };
  const auto writes = [](void*, const char*, size_t) { return 0; };
  const auto throws_error = [](void*, char*, size_t) -> ptrdiff_t {
    throw std::runtime_error("gone");
  };
  const auto throws_bad_alloc = [](void*, char*, size_t) -> ptrdiff_t { throw std::bad_alloc(); };
  // Throws an int, which a handler for std::exception alone would not catch.
  const auto write_throws = [](void*, const char*, size_t) -> int { throw 42; };
  const sf_options text = {0, 0, 0, 0};
  EXPECT_EQ(sf_transliterate_stream(throws_error, nullptr, writes, nullptr, &text), SF_READ_FAILED);
  // Running out of memory keeps its own status even when the exception comes from the read
  // callback.
  EXPECT_EQ(sf_transliterate_stream(throws_bad_alloc, nullptr, writes, nullptr, &text),
            SF_OUT_OF_MEMORY);
  // The throwing writer is reached only if there is output, so this run needs a reader that
  // delivers a byte.
  bool done = false;
  EXPECT_EQ(sf_transliterate_stream(reads_once, &done, write_throws, nullptr, &text),
            SF_WRITE_FAILED);
}

// A read callback that converts with the handle that is reading from it,
// and with a one-shot call, on the same thread.
TEST(CInterface, ConvertsFromInsideItsOwnCallback) {
  struct Nested {
    sf_transliterator* handle;
    bool done = false;
  };
  const auto read_nested = [](void* context, char* buffer, size_t size) -> ptrdiff_t {
    Nested& nested = *static_cast<Nested*>(context);
    if (nested.done) return 0;
    // Set before the inner conversions, so the callback supplies one block and the next call
    // reports the end.
    nested.done = true;
    const sf_options text = {0, 0, 0, 0};
    char* inner = nullptr;
    size_t inner_length = 0;
    std::string got;
    if (sf_transliterate("Ljubav", 6, &text, &inner, &inner_length) != SF_OK) return -1;
    got += take(inner, inner_length);
    // Uses the very handle whose stream is waiting for this callback, so the inner run must not
    // disturb the outer one's state or settings.
    if (sf_transliterator_run(nested.handle, "Njiva", 5, &inner, &inner_length) != SF_OK) return -1;
    got += take(inner, inner_length);
    // A smaller buffer would lose the rest, as the callback runs only once; the text is 15 bytes,
    // ten for "Љубав" and five for "Njiva".
    const size_t length = std::min(size, got.size());
    got.copy(buffer, length);
    return static_cast<ptrdiff_t>(length);
  };
  // The handle converts to Latin while the inner one-shot call converts to Cyrillic, so options
  // leaking from one to the other would show in the final text.
  const sf_options to_latin = {0, 1, 0, 0};
  sf_transliterator* handle = sf_transliterator_new(&to_latin, nullptr);
  ASSERT_NE(handle, nullptr);
  Nested nested{handle};
  Sink sink;
  EXPECT_EQ(sf_transliterator_run_stream(handle, read_nested, &nested, write_sink, &sink), SF_OK);
  EXPECT_EQ(sink.text, "LjubavNjiva");  // "ЉубавNjiva" from the inner calls
  sf_transliterator_free(handle);
}

// A read callback whose every block comes from sf_recode with another
// encoding, under sf_recode_stream: the running converter is left as it was.
TEST(CInterface, OneShotCallsWithAnotherEncodingInsideAStreamingOne) {
  // The literal is split because a hexadecimal escape takes every hex digit after it: written
  // together, the "a" would become part of the escape. The block is four bytes, the NUL not
  // counted.
  static const char kBlock[] =
      "\xe8"
      "a\xe8 ";
  const auto read_recoded = [](void* context, char* buffer, size_t size) -> ptrdiff_t {
    int& blocks = *static_cast<int*>(context);
    // Ends the stream after three blocks, so the outer converter resumes after an inner call
    // several times.
    if (blocks == 3) return 0;
    ++blocks;
    char* inner = nullptr;
    size_t inner_length = 0;
    // The byte 0xE8 is и in cp1251 and č in cp1250, so a table shared by mistake between the two
    // converters would change the text.
    if (sf_recode(kBlock, 4, "cp1251", &inner, &inner_length) != SF_OK) return -1;
    const std::string text = take(inner, inner_length);
    const size_t length = std::min(size, text.size());
    text.copy(buffer, length);
    return static_cast<ptrdiff_t>(length);
  };
  int blocks = 0;
  Sink sink;
  EXPECT_EQ(sf_recode_stream(read_recoded, &blocks, write_sink, &sink, "cp1250"), SF_OK);
  const std::string block = serbian_filters::recode(kBlock, "cp1251");
  // The expected text applies the two conversions one after the other, with no nesting: first each
  // block from cp1251, then the three joined from cp1250.
  EXPECT_EQ(sink.text, serbian_filters::recode(block + block + block, "cp1250"));
}

// Every pointer that is needed, null in turn: no crash, the output cleared.
TEST(CInterface, RefusesNullPointers) {
  const sf_options options = sf_default_options();
  sf_recoder* recoder = sf_recoder_new("cp1250", nullptr);
  sf_transliterator* transliterator = sf_transliterator_new(&options, nullptr);
  ASSERT_NE(recoder, nullptr);
  ASSERT_NE(transliterator, nullptr);
  Source source{"x"};
  Sink sink;
  char* output = nullptr;
  size_t length = 0;

  using Call = std::function<int()>;
  // The calls capture the variables above by reference, so the loop can reset `output` and
  // `length` before each one. The endings of the labels matter too: a call given a null output or
  // length pointer must be labelled ", output" or ", length", as the loop uses them to skip
  // checks.
  const std::vector<std::pair<const char*, Call>> one_shots = {
      {"recode, input", [&] { return sf_recode(nullptr, 1, "cp1250", &output, &length); }},
      {"recode, encoding", [&] { return sf_recode("x", 1, nullptr, &output, &length); }},
      {"recode, output", [&] { return sf_recode("x", 1, "cp1250", nullptr, &length); }},
      {"recode, length", [&] { return sf_recode("x", 1, "cp1250", &output, nullptr); }},
      {"transliterate, input",
       [&] { return sf_transliterate(nullptr, 1, &options, &output, &length); }},
      {"transliterate, options",
       [&] { return sf_transliterate("x", 1, nullptr, &output, &length); }},
      {"transliterate, output",
       [&] { return sf_transliterate("x", 1, &options, nullptr, &length); }},
      {"transliterate, length",
       [&] { return sf_transliterate("x", 1, &options, &output, nullptr); }},
      {"recoder", [&] { return sf_recoder_run(nullptr, "x", 1, &output, &length); }},
      {"recoder, input", [&] { return sf_recoder_run(recoder, nullptr, 1, &output, &length); }},
      {"recoder, output", [&] { return sf_recoder_run(recoder, "x", 1, nullptr, &length); }},
      {"transliterator", [&] { return sf_transliterator_run(nullptr, "x", 1, &output, &length); }},
      {"transliterator, length",
       [&] { return sf_transliterator_run(transliterator, "x", 1, &output, nullptr); }},
  };
  char sentinel = 0;
  for (const auto& [label, call] : one_shots) {
    // Set again for every call, so that a cleared value cannot be left over from the call before.
    output = &sentinel;
    length = 9;
    EXPECT_EQ(call(), SF_INVALID_ARGUMENT) << label;
    // The out-parameters that were given are cleared.
    if (!std::string_view(label).ends_with(", output")) {
      EXPECT_EQ(output, nullptr) << label;
    }
    // When the length pointer itself was null, the call had no way to reach this variable and it
    // still holds 9.
    if (!std::string_view(label).ends_with(", length")) {
      EXPECT_EQ(length, 0u) << label;
    }
  }

  const std::vector<std::pair<const char*, Call>> streams = {
      {"recode, reader",
       [&] { return sf_recode_stream(nullptr, &source, write_sink, &sink, "utf8"); }},
      {"recode, writer",
       [&] { return sf_recode_stream(read_source, &source, nullptr, &sink, "utf8"); }},
      {"recode, encoding",
       [&] { return sf_recode_stream(read_source, &source, write_sink, &sink, nullptr); }},
      {"transliterate, reader",
       [&] { return sf_transliterate_stream(nullptr, &source, write_sink, &sink, &options); }},
      {"transliterate, options",
       [&] { return sf_transliterate_stream(read_source, &source, write_sink, &sink, nullptr); }},
      {"recoder",
       [&] { return sf_recoder_run_stream(nullptr, read_source, &source, write_sink, &sink); }},
      {"recoder, writer",
       [&] { return sf_recoder_run_stream(recoder, read_source, &source, nullptr, &sink); }},
      {"transliterator",
       [&] {
         return sf_transliterator_run_stream(nullptr, read_source, &source, write_sink, &sink);
       }},
      {"transliterator, reader",
       [&] {
         return sf_transliterator_run_stream(transliterator, nullptr, &source, write_sink, &sink);
       }},
  };
  for (const auto& [label, call] : streams) EXPECT_EQ(call(), SF_INVALID_ARGUMENT) << label;
  // The arguments must be checked before the first read, so a refused call takes nothing from the
  // caller's source.
  EXPECT_EQ(source.reads, 0u);

  int status = SF_OK;
  EXPECT_EQ(sf_recoder_new(nullptr, &status), nullptr);
  EXPECT_EQ(status, SF_INVALID_ARGUMENT);
  // Reset because the call above left SF_INVALID_ARGUMENT here, which would make the next check
  // pass by itself.
  status = SF_OK;
  EXPECT_EQ(sf_transliterator_new(nullptr, &status), nullptr);
  EXPECT_EQ(status, SF_INVALID_ARGUMENT);
  EXPECT_EQ(sf_is_encoding(nullptr), 0);
  sf_recoder_free(recoder);
  sf_transliterator_free(transliterator);
  // Freeing null does nothing, as with free(), so callers can clean up without testing their
  // pointers.
  sf_recoder_free(nullptr);
  sf_transliterator_free(nullptr);
  sf_free(nullptr);
}

TEST(CInterface, NamesItsStatusesAndVersion) {
  std::vector<std::string> messages;
  for (const int status : {SF_OK, SF_UNKNOWN_ENCODING, SF_READ_FAILED, SF_WRITE_FAILED,
                           SF_OUT_OF_MEMORY, SF_INTERNAL, SF_INVALID_ARGUMENT}) {
    const std::string message = sf_status_message(status);
    EXPECT_FALSE(message.empty()) << status;
    // Compares the message with those gathered so far, before it is added itself, so two statuses
    // cannot share a text.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), message), 0) << message;
    messages.push_back(message);
  }
  // Numbers that are no status must still give a string, so a caller can print the result without
  // a null check.
  for (const int status : {-1, 7, 1000}) EXPECT_NE(sf_status_message(status), nullptr) << status;

  EXPECT_STREQ(sf_version(), serbian_filters::version());
  const sf_options defaults = sf_default_options();
  const serbian_filters::Options cpp;
  EXPECT_EQ(defaults.html, 1);
  // Compares the C defaults, once converted, with a default-constructed C++ Options, so that this
  // default cannot drift apart between the interfaces.
  EXPECT_EQ(cpp_options(defaults).html, cpp.html);
  EXPECT_EQ(defaults.to_latin + defaults.dictionary + defaults.signature, 0);
}

}  // namespace
