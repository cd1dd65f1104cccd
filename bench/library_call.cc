// SPDX-License-Identifier: MIT
// The library's one-shot call timed for bench/run, to set the Python
// module's call beside: reads FILE, then for each line on standard input
// converts the whole of it once, as to_cyrillic(text) does (a page, no
// signature), and answers with the processor time of the call in seconds,
// a line a call, until standard input ends. -text converts plain text and
// -dict uses the dictionary, as the module's html=False and
// dictionary=True.
//
// usage: bench_library_call [-text] [-dict] FILE
#include <serbian_filters.hpp>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  serbian_filters::Options options;
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "-text") == 0) {
      options.html = false;
    } else if (std::strcmp(argv[arg], "-dict") == 0) {
      options.dictionary = true;
    } else {
      std::fprintf(stderr, "bench_library_call: unknown option %s\n", argv[arg]);
      return 2;
    }
  }
  if (arg + 1 != argc) {
    std::fprintf(stderr, "usage: bench_library_call [-text] [-dict] FILE\n");
    return 2;
  }
  std::ifstream file(argv[arg], std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  if (!file && !file.eof()) {
    std::fprintf(stderr, "bench_library_call: cannot read %s\n", argv[arg]);
    return 1;
  }
  size_t total = 0;  // so that no call can be left out
  for (std::string line; std::getline(std::cin, line);) {
    const double start = cpu_seconds();
    total += serbian_filters::transliterate(text, options).size();
    std::printf("%.9f\n", cpu_seconds() - start);
    std::fflush(stdout);
  }
  return total == 0 && !text.empty() ? 1 : 0;
}
