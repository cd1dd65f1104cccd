// SPDX-License-Identifier: MIT
// Conversions on several threads at once, each against the result of the
// same conversion on one thread: the one-shot calls, converters of each
// thread's own, and streaming calls. The thread sanitizer build runs it
// too (tests/thread_sanitize.sh).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <serbian_filters.hpp>

#include "tests/library_options.h"

namespace {

using serbian_filters::Options;

using testing_support::options;

// One conversion with its right answer. The expected text is filled in on one thread before the
// others start; from then on the jobs are only read, so the threads share them without a lock.
struct Job {
  std::string input;
  std::string encoding;  // recode from it; "" to transliterate
  Options options;
  std::string expected;
};

// A non-empty encoding selects recoding, which ignores the job's options.
std::string run(const Job& job) {
  if (!job.encoding.empty()) return serbian_filters::recode(job.input, job.encoding);
  return serbian_filters::transliterate(job.input, job.options);
}

class Collect final : public serbian_filters::Writer {
 public:
  void write(const char* data, size_t size) override { text.append(data, size); }
  std::string text;
};

// Holds a reference, so the string must outlive the reader; here it is a job's input, which stays
// put until the threads are joined.
class FromString final : public serbian_filters::Reader {
 public:
  explicit FromString(const std::string& text) : text_(text) {}
  size_t read(char* buffer, size_t size) override {
    // At the end of the text this is 0, which ends the stream. The subtraction cannot wrap,
    // because at_ never passes the size.
    const size_t length = std::min(size, text_.size() - at_);
    text_.copy(buffer, length, at_);
    at_ += length;
    return length;
  }

 private:
  const std::string& text_;
  size_t at_ = 0;
};

TEST(LibraryThreads, ConvertAtTheSameTimeAsOnOneThread) {
  // The literal is broken after \x9e because a hex escape takes in every hex digit that follows,
  // and the e of "ep" is one.
  std::string page =
      "<html><head><meta charset=\"windows-1250\"><title>Ljubav</title></head>"
      "<body><p>\"Njegov konj\" i d\x9e"
      "ep, www.primer.rs, 10 km.</p>"
      "<lang>Latin</lang><!-- komentar --></body></html>\n";
  std::string text;
  while (text.size() < 300000) text += "Ljubav je \"sve\", rekao je Džon u 10 časova. ";
  std::string cyrillic = serbian_filters::transliterate(text);
  // The order matters: the threads' own converters are checked against jobs[3], the plain text
  // with the dictionary.
  std::vector<Job> jobs = {
      {page, "cp1250", options(""), ""},
      {page, "latin2", options(""), ""},
      {text, "", options(""), ""},
      {text, "", options("td"), ""},
      {cyrillic, "", options("ls"), ""},
      {serbian_filters::recode(page, "cp1250"), "", options("s"), ""},
  };
  for (Job& job : jobs) job.expected = run(job);

  constexpr int kThreads = 8;
  constexpr int kRounds = 6;
  // Each thread appends only to its own element and the outer vector keeps its size, so this needs
  // no lock.
  std::vector<std::vector<std::string>> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it; the rest is captured by reference and
    // outlives the threads through the join below.
    threads.emplace_back([&, t] {
      serbian_filters::Transliterator own(options("td"));
      for (int round = 0; round < kRounds; ++round) {
        // Six rounds over six jobs take each thread through all of them from a different start:
        // thread 7 begins at job 1, while threads 1 and 7 run the same job together.
        const Job& job = jobs[static_cast<size_t>(t + round) % jobs.size()];
        if (run(job) != job.expected) failures[t].push_back("one-shot");
        if (job.encoding.empty()) {
          FromString reader(job.input);
          Collect writer;
          serbian_filters::transliterate(reader, writer, job.options);
          if (writer.text != job.expected) failures[t].push_back("streaming");
        } else {
          serbian_filters::Recoder recoder(job.encoding);
          if (recoder(job.input) != job.expected) failures[t].push_back("recoder");
        }
        if (own(text) != jobs[3].expected) failures[t].push_back("own converter");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The message is built only when the check fails, so front() is not called on an empty list.
  for (int t = 0; t < kThreads; ++t)
    EXPECT_TRUE(failures[t].empty()) << "thread " << t << ": " << failures[t].front();
}

}  // namespace
