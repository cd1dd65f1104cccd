// SPDX-License-Identifier: MIT
// recodex's encoding options beyond those of the help text (see recodex_options.h).
#include "programs/recodex_options.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "converter/auto_source.h"
#include "converter/detect.h"
#include "converter/encoding_names.h"
#include "converter/run.h"

namespace recodex {
namespace {

// Folds only `arg`, so `option` has to be given in lower case. The loop stops at the first
// difference or where the shorter string ends.
bool equal_ignoring_case(const char* arg, const char* option) {
  for (; *arg != '\0' && *option != '\0'; ++arg, ++option)
    if (std::tolower(static_cast<unsigned char>(*arg)) != *option) return false;
  // Equal only if both strings ended together: "-AUTO" matches "-auto", while "-aut" stops with
  // 'o' left over and does not.
  return *arg == *option;
}

// Passes the input on and watches its first kSampleBytes; says once, when
// they have passed or the input has ended, whether they look like UTF-8.
class Utf8Watch final : public lex::ByteSource {
 public:
  explicit Utf8Watch(lex::ByteSource& input) : input_(input) {}
  ptrdiff_t read(uint8_t* to, size_t most) override {
    const ptrdiff_t got = input_.read(to, most);
    if (!told_ && got >= 0) {
      // The cap keeps `seen_` from growing past kSampleBytes, so the equality test below is sure
      // to be met: with 10 bytes of the sample left, a read of 4096 adds 10. A failed read
      // (negative) is passed on without being sampled.
      seen_.append(reinterpret_cast<const char*>(to),
                   std::min(static_cast<size_t>(got), kSampleBytes - seen_.size()));
      // Only at the end of the input is the sample the whole text; one cut off at kSampleBytes may
      // stop inside a multi-byte character.
      if (got == 0 || seen_.size() == kSampleBytes) tell(got == 0);
    }
    return got;
  }

 private:
  void tell(bool whole) {
    told_ = true;
    const Utf8Check check = check_utf8(seen_, whole);
    // Plain ASCII is valid UTF-8 too and converts alike from many code pages, so validity alone
    // gives no warning.
    if (check.valid && check.multibyte)
      std::fputs("recodex: warning: the input looks like UTF-8; try -utf8 or -auto\n", stderr);
    // Swapping with an empty string gives the sample's memory back; clear() could keep it for the
    // rest of the run.
    std::string().swap(seen_);
  }

  // Borrowed: the input must outlive this object.
  lex::ByteSource& input_;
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
    // Options that share a table pointer are names of one encoding, so comparing pointers finds
    // the aliases.
    const CodePageTable* table = encoding_of_option(names.option).table;
    for (const Encoding& encoding : kEncodings)
      if (encoding.table == table && std::strcmp(encoding.option, names.option) != 0)
        line += std::string(" ") + encoding.option;
    // The spellings are one string split at single spaces, each printed with a dash: "a b" adds "
    // -a -b".
    for (const char* s = names.spellings; *s != '\0';) {
      const char* end = std::strchr(s, ' ');
      if (end == nullptr) end = s + std::strlen(s);
      line += " -" + std::string(s, end);
      s = *end == ' ' ? end + 1 : end;
    }
    list += line + "\n";
  }
  // fputs may only fill the buffer; the flush brings a full disk or closed output to light before
  // the status is chosen.
  if (std::fputs(list.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fputs("ERROR: Could not write \"standard output\".  Exiting.\n", stderr);
    std::exit(1);
  }
  std::exit(0);
}

const char* suggest_option(const char* arg) {
  // Static because the caller gets a pointer into it, which holds until the next call that finds
  // an option.
  static std::string line;
  const char* option = closest_option(arg);
  if (option == nullptr) return nullptr;
  line = std::string("Did you mean ") + option + "?\n";
  return line.c_str();
}

void run_auto(lex::ByteSource& input, lex::ByteSink& output) {
  AutoSource source(input);
  const Decision& decision = source.decision();
  std::fprintf(stderr, "recodex: -auto chose %s: %s\n", decision.encoding->option,
               reason(decision).c_str());
  // Reads through `source`, not `input`, whose start has already been drawn on for the decision.
  run(*decision.encoding, source, output);
}

void run_named(const Encoding& encoding, lex::ByteSource& input, lex::ByteSink& output) {
  if (encoding.raw_bytes) {
    run(encoding, input, output);
    return;
  }
  Utf8Watch watched(input);
  run(encoding, watched, output);
}

}  // namespace recodex
