// SPDX-License-Identifier: MIT
// An example of the C++ interface: a filter that transliterates standard
// input to standard output in blocks, as `kirilex -nosig` does (with
// "-text", plain text).
//
//   g++ -std=c++20 cyrillic_filter.cc $(pkg-config --cflags --libs serbian-filters)
//   ./a.out < page.html > page-cyr.html
#include <serbian_filters.hpp>

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

class StdinReader final : public serbian_filters::Reader {
 public:
  size_t read(char* buffer, size_t size) override {
    const size_t got = std::fread(buffer, 1, size, stdin);
    if (got == 0 && std::ferror(stdin))
      throw serbian_filters::Error(serbian_filters::ErrorCode::read_failed, "cannot read");
    return got;
  }
};

class StdoutWriter final : public serbian_filters::Writer {
 public:
  void write(const char* data, size_t size) override {
    if (std::fwrite(data, 1, size, stdout) != size)
      throw serbian_filters::Error(serbian_filters::ErrorCode::write_failed, "cannot write");
  }
};

}  // namespace

int main(int argc, char** argv) {
  serbian_filters::Options options;
  options.html = !(argc > 1 && std::strcmp(argv[1], "-text") == 0);

  try {
    StdinReader input;
    StdoutWriter output;
    serbian_filters::transliterate(input, output, options);
  } catch (const serbian_filters::Error& error) {
    std::cerr << "cyrillic_filter: " << error.what() << '\n';
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
