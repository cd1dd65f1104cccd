// SPDX-License-Identifier: MIT
// recode: recodex's run behind the library's interface, the encoding names
// it takes, and "auto", which decides the encoding from the start of the
// input before the run reads on.
#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "converter/auto_source.h"
#include "converter/code_pages.h"
#include "converter/detect.h"
#include "converter/encoding_names.h"
#include "converter/run.h"
#include "library/adapters.h"
#include "library/run_boundary.h"
#include "library/serbian_filters.hpp"

namespace serbian_filters {
namespace {

bool is_auto(std::string_view name) {
  return name.size() == 4 && std::equal(name.begin(), name.end(), "auto", [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// The encoding of `name`; null for "auto".
const recodex::Encoding* encoding_named(std::string_view name) {
  if (is_auto(name)) return nullptr;
  const recodex::Encoding* encoding = recodex::encoding_of_charset(name);
  if (encoding == nullptr)
    throw Error(ErrorCode::unknown_encoding, "unknown encoding \"" + std::string(name) + "\"");
  return encoding;
}

Basis basis_of(recodex::Basis basis) {
  switch (basis) {
    case recodex::Basis::utf8:
      return Basis::utf8;
    case recodex::Basis::ascii:
      return Basis::ascii;
    case recodex::Basis::ascii_declared:
      return Basis::ascii_declared;
    case recodex::Basis::declared:
      return Basis::declared;
    case recodex::Basis::contradicted:
      return Basis::contradicted;
    case recodex::Basis::detected:
      return Basis::detected;
    case recodex::Basis::too_few:
      break;
  }
  return Basis::too_few;
}

Detection detection_of(const recodex::Decision& decision) {
  return {decision.encoding->option + 1, basis_of(decision.basis), decision.declared,
          recodex::reason(decision)};
}

// The run of one encoding.
struct Conversion {
  explicit Conversion(const recodex::Encoding& encoding) : runner(encoding) {}

  void scan(lex::ByteSource& input, lex::ByteSink& output, const detail::ReaderSource* reader) {
    detail::guarded_run(reader, [&] { runner.run(input, output); });
  }

  std::unique_ptr<Conversion> fresh() const {
    return std::make_unique<Conversion>(runner.encoding());
  }
  bool converts_as(const recodex::Encoding& other) const {
    return runner.encoding().table == other.table && runner.encoding().raw_bytes == other.raw_bytes;
  }

  recodex::Runner runner;
  bool busy = false;
};

}  // namespace

std::vector<std::string> encodings() {
  std::vector<std::string> names;
  for (const recodex::Encoding& encoding : recodex::kEncodings)
    names.emplace_back(encoding.option + 1);
  return names;
}

bool is_encoding(std::string_view name) noexcept {
  try {
    return is_auto(name) || recodex::encoding_of_charset(name) != nullptr;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

Detection detect_encoding(std::string_view start, bool whole) {
  return detail::with_memory_error([&] {
    const size_t length = std::min(start.size(), recodex::kSampleBytes);
    return detection_of(recodex::decide(start.substr(0, length), whole && length == start.size()));
  });
}

bool looks_like_utf8(std::string_view start, bool whole) noexcept {
  const recodex::Utf8Check check = recodex::check_utf8(start, whole);
  return check.valid && check.multibyte;
}

struct Recoder::State {
  explicit State(const recodex::Encoding* named) : named(named) {
    if (named == nullptr) return;
    conversion = std::make_unique<Conversion>(*named);
    detection.encoding = named->option + 1;
  }

  // Runs on the run of `encoding`: the one kept, or a new one kept from now
  // on, or, while the kept one of another encoding runs further up the
  // stack (a caller's Reader or Writer that calls this Recoder again), a
  // new one for this run alone.
  void run_as(const recodex::Encoding& encoding, lex::ByteSource& input, lex::ByteSink& output,
              const detail::ReaderSource* reader) {
    if (conversion && conversion->busy && !conversion->converts_as(encoding)) {
      detail::with_memory_error([&] {
        return std::make_unique<Conversion>(encoding);
      })->scan(input, output, reader);
      return;
    }
    if (!conversion || !conversion->converts_as(encoding))
      conversion =
          detail::with_memory_error([&] { return std::make_unique<Conversion>(encoding); });
    detail::run_on(*conversion, input, output, reader);
  }

  const recodex::Encoding& take(const recodex::Decision& decision) {
    detection = detail::with_memory_error([&] { return detection_of(decision); });
    return *decision.encoding;
  }

  const recodex::Encoding* named;  // null: "auto"
  std::unique_ptr<Conversion> conversion;
  Detection detection;
};

// The name lookup runs inside the lambda too, so running out of memory there is treated like a
// failed allocation of the State.
Recoder::Recoder(std::string_view encoding)
    : state_(detail::with_memory_error(
          [&] { return std::make_unique<State>(encoding_named(encoding)); })) {}
Recoder::~Recoder() = default;
Recoder::Recoder(Recoder&&) noexcept = default;
Recoder& Recoder::operator=(Recoder&&) noexcept = default;

std::string Recoder::operator()(std::string_view input) {
  State& state = detail::state_of(state_, "Recoder");
  const recodex::Encoding* encoding = state.named;
  if (encoding == nullptr) {
    const size_t length = std::min(input.size(), recodex::kSampleBytes);
    encoding = &state.take(detail::with_memory_error(
        [&] { return recodex::decide(input.substr(0, length), length == input.size()); }));
  }
  std::string output;
  detail::with_memory_error([&] {
    output.reserve(input.size());
    return 0;
  });
  lex::MemorySource source(input);
  lex::StringSink sink(output);
  state.run_as(*encoding, source, sink, nullptr);
  return output;
}

void Recoder::operator()(Reader& input, Writer& output) {
  State& state = detail::state_of(state_, "Recoder");
  detail::ReaderSource source(input);
  detail::WriterSink sink(output);
  if (state.named != nullptr) {
    state.run_as(*state.named, source, sink, &source);
    return;
  }
  // A failed read while the sample is read ends the sample: the run
  // converts it and then reports the failure.
  std::optional<recodex::AutoSource> sampled;
  detail::with_memory_error([&] { return &sampled.emplace(source); });
  state.run_as(state.take(sampled->decision()), *sampled, sink, &source);
}

const Detection& Recoder::detected() const noexcept {
  static const Detection none{};  // of one that was moved from
  return state_ != nullptr ? state_->detection : none;
}

namespace {

// Runs `call` on this thread's converter for `name`: the one of the last
// one-shot call, kept for the next. While it runs, a one-shot call from a
// caller's reader or writer with another encoding gets a converter of its
// own, so that the running one is not replaced under it.
template <class Call>
auto with_cached_recoder(std::string_view name, Call&& call) {
  const recodex::Encoding* encoding = encoding_named(name);  // null: "auto"
  thread_local std::optional<Recoder> recoder;
  thread_local const recodex::Encoding* of = nullptr;
  thread_local bool automatic = false;
  thread_local int running = 0;
  const bool same = encoding == nullptr
                        ? automatic
                        : !automatic && of != nullptr && of->table == encoding->table &&
                              of->raw_bytes == encoding->raw_bytes;
  if (!recoder || !same) {
    if (running > 0) {
      Recoder own(name);
      return call(own);
    }
    recoder.emplace(name);
    of = encoding;
    automatic = encoding == nullptr;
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
