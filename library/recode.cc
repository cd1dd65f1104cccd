// SPDX-License-Identifier: MIT
// recode: recodex's run behind the library's interface, and the encoding
// names it takes.
#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "converter/code_pages.h"
#include "converter/run.h"
#include "library/adapters.h"
#include "library/run_boundary.h"
#include "library/serbian_filters.hpp"

namespace serbian_filters {
namespace {

// A name as it is compared: lower case, without '-', '_' and spaces, and
// with the prefixes of the usual aliases made those of the options
// ("windows-1250" is "cp1250", "IBM852" is "cp852").
std::string comparable(std::string_view name) {
  std::string key;
  for (const char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const std::string_view prefix : {"windows", "ibm"})
    if (key.starts_with(prefix)) key.replace(0, prefix.size(), "cp");
  return key;
}

const recodex::Encoding* find_encoding(std::string_view name) {
  const std::string key = comparable(name);
  for (const recodex::Encoding& encoding : recodex::kEncodings)
    if (comparable(encoding.option + 1) == key) return &encoding;
  return nullptr;
}

const recodex::Encoding& encoding_named(std::string_view name) {
  const recodex::Encoding* encoding = find_encoding(name);
  if (encoding == nullptr)
    throw Error(ErrorCode::unknown_encoding, "unknown encoding \"" + std::string(name) + "\"");
  return *encoding;
}

}  // namespace

std::vector<std::string> encodings() {
  std::vector<std::string> names;
  for (const recodex::Encoding& encoding : recodex::kEncodings)
    names.emplace_back(encoding.option + 1);
  return names;
}

bool is_encoding(std::string_view name) noexcept {
  try {
    return find_encoding(name) != nullptr;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

struct Recoder::State {
  explicit State(const recodex::Encoding& encoding) : runner(encoding) {}

  void scan(lex::ByteSource& input, lex::ByteSink& output, const detail::ReaderSource* reader) {
    detail::guarded_run(reader, [&] { runner.run(input, output); });
  }

  std::unique_ptr<State> fresh() const { return std::make_unique<State>(runner.encoding()); }

  recodex::Runner runner;
  bool busy = false;
};

Recoder::Recoder(std::string_view encoding)
    : state_(detail::with_memory_error(
          [&] { return std::make_unique<State>(encoding_named(encoding)); })) {}
Recoder::~Recoder() = default;
Recoder::Recoder(Recoder&&) noexcept = default;
Recoder& Recoder::operator=(Recoder&&) noexcept = default;

std::string Recoder::operator()(std::string_view input) {
  return detail::convert_string(detail::state_of(state_, "Recoder"), input, input.size());
}

void Recoder::operator()(Reader& input, Writer& output) {
  detail::convert_stream(detail::state_of(state_, "Recoder"), input, output);
}

namespace {

// Runs `call` on this thread's converter for `name`: the one of the last
// one-shot call, kept for the next. While it runs, a one-shot call from a
// caller's reader or writer with another encoding gets a converter of its
// own, so that the running one is not replaced under it.
template <class Call>
auto with_cached_recoder(std::string_view name, Call&& call) {
  const recodex::Encoding& encoding = encoding_named(name);
  thread_local std::optional<Recoder> recoder;
  thread_local const recodex::Encoding* of = nullptr;
  thread_local int running = 0;
  if (!recoder || of->table != encoding.table || of->raw_bytes != encoding.raw_bytes) {
    if (running > 0) {
      Recoder own(name);
      return call(own);
    }
    recoder.emplace(name);
    of = &encoding;
  }
  ++running;
  struct Done {
    ~Done() { --running; }
  } done;
  return call(*recoder);
}

}  // namespace

std::string recode(std::string_view input, std::string_view encoding) {
  return with_cached_recoder(encoding, [&](Recoder& recoder) { return recoder(input); });
}

void recode(Reader& input, Writer& output, std::string_view encoding) {
  with_cached_recoder(encoding, [&](Recoder& recoder) { recoder(input, output); });
}

}  // namespace serbian_filters
