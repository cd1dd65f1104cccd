// SPDX-License-Identifier: MIT
// recodex's encoding options beyond the specified ones (see command_line.h).
#include "converter/command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "converter/detect.h"
#include "converter/encoding_names.h"

namespace recodex {
namespace {

// Only arg is folded, so option must already be in lower case.
bool equal_ignoring_case(const char* arg, const char* option) {
  for (; *arg != '\0' && *option != '\0'; ++arg, ++option)
    if (std::tolower(static_cast<unsigned char>(*arg)) != *option) return false;
  // The loop stops where the shorter string ends, so both must end here: "-aut" against "-auto"
  // compares '\0' with 'o' and fails.
  return *arg == *option;
}

// Passes the input on and watches its first kSampleBytes; says once, when
// they have passed or the input has ended, whether they look like UTF-8.
class Utf8Watch final : public serbian_filters::Reader {
 public:
  explicit Utf8Watch(serbian_filters::Reader& input) : input_(input) {}
  size_t read(char* buffer, size_t size) override {
    const size_t got = input_.read(buffer, size);
    if (!told_) {
      // Takes no more than is missing from kSampleBytes, so seen_ can reach that size but never
      // pass it, and the subtraction cannot wrap.
      seen_.append(buffer, std::min(got, kSampleBytes - seen_.size()));
      // A read of nothing means the input has ended and the sample is whole; a full sample may
      // stop in the middle of a character.
      if (got == 0 || seen_.size() == kSampleBytes) tell(got == 0);
    }
    return got;
  }

 private:
  void tell(bool whole) {
    told_ = true;
    if (serbian_filters::looks_like_utf8(seen_, whole))
      std::fputs("recodex: warning: the input looks like UTF-8; try -utf8 or -auto\n", stderr);
    std::string().swap(seen_);
  }

  serbian_filters::Reader& input_;
  std::string seen_;
  bool told_ = false;
};

}  // namespace

bool is_auto_option(const char* arg) { return equal_ignoring_case(arg, "-auto"); }

bool is_list_option(const char* arg) {
  return std::strcmp(arg, "-l") == 0 || std::strcmp(arg, "--list") == 0;
}

void list_encodings() {
  std::string list;
  for (const TableNames& names : kTableNames) {
    std::string line = names.option;
    // Aliases share one table, so comparing pointers finds them.
    const CodePageTable* table = encoding_of_option(names.option).table;
    for (const Encoding& encoding : kEncodings)
      if (encoding.table == table && line.find(encoding.option) == std::string::npos &&
          std::strcmp(encoding.option, names.option) != 0)
        line += std::string(" ") + encoding.option;
    // The names are separated by single spaces: "a b" adds " -a -b". After the last one s stands
    // on the terminating zero, which ends the loop.
    for (const char* s = names.spellings; *s != '\0';) {
      const char* end = std::strchr(s, ' ');
      if (end == nullptr) end = s + std::strlen(s);
      line += " -" + std::string(s, end);
      s = *end == ' ' ? end + 1 : end;
    }
    list += line + "\n";
  }
  // The flush brings out a write failure that buffering could hide from fputs, while the exit
  // status can still report it.
  if (std::fputs(list.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fputs("ERROR: Could not write \"standard output\".  Exiting.\n", stderr);
    std::exit(1);
  }
  std::exit(0);
}

const char* suggest_option(const char* arg) {
  // Static, so that the returned pointer outlives the call; the next call that finds an option
  // overwrites the text.
  static std::string line;
  const char* option = closest_option(arg);
  if (option == nullptr) return nullptr;
  line = std::string("Did you mean ") + option + "?\n";
  return line.c_str();
}

void convert_auto(serbian_filters::Reader& input, serbian_filters::Writer& output) {
  serbian_filters::Recoder recoder("auto");
  recoder(input, output);
  // The choice is asked for after the run, so the message follows the whole conversion.
  const serbian_filters::Detection& detected = recoder.detected();
  std::fprintf(stderr, "recodex: -auto chose -%s: %s\n", detected.encoding.c_str(),
               detected.reason().c_str());
}

void convert_named(serbian_filters::Reader& input, serbian_filters::Writer& output,
                   const Encoding& encoding) {
  // The library's name of the encoding is the option's without the dash.
  if (encoding.raw_bytes) {
    serbian_filters::recode(input, output, encoding.option + 1);
    return;
  }
  // Only table encodings are watched: the warning suggests -utf8, which the branch above already
  // handles.
  Utf8Watch watched(input);
  serbian_filters::recode(watched, output, encoding.option + 1);
}

}  // namespace recodex
