// SPDX-License-Identifier: MIT
// A user's program over the installed library: converts the page on
// standard input from ENCODING to UTF-8 (recode, in memory), then to
// Cyrillic with the signature (transliterate, streaming through a Reader
// and a Writer of its own), to standard output; the pipeline
// recodex -ENCODING | kirilex. An unknown encoding is reported with its
// error code and exit status 3.
//
// Usage: outside ENCODING < page > cyrillic-page
#include <serbian_filters.hpp>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

class StringReader : public serbian_filters::Reader {
 public:
  explicit StringReader(const std::string& text) : text_(text) {}
  size_t read(char* buffer, size_t size) override {
    const size_t n = text_.copy(buffer, size, position_);
    position_ += n;
    return n;
  }

 private:
  const std::string& text_;
  size_t position_ = 0;
};

class StdoutWriter : public serbian_filters::Writer {
 public:
  void write(const char* data, size_t size) override {
    if (std::fwrite(data, 1, size, stdout) != size) throw std::runtime_error("cannot write");
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: outside ENCODING < page\n";
    return 2;
  }
  const std::string page{std::istreambuf_iterator<char>(std::cin), {}};
  try {
    const std::string utf8 = serbian_filters::recode(page, argv[1]);
    StringReader reader(utf8);
    StdoutWriter writer;
    serbian_filters::transliterate(reader, writer, {.signature = true});
  } catch (const serbian_filters::Error& error) {
    std::cerr << "outside: error " << static_cast<int>(error.code()) << ": " << error.what()
              << '\n';
    return 3;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
