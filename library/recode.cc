// SPDX-License-Identifier: MIT
// recode: the converter of recodex behind the library's interface, the
// encoding names it takes, and "auto", which finds the encoding from the
// start of the input before the conversion reads on.
#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "converter/code_pages.h"
#include "converter/converter.h"
#include "converter/detect.h"
#include "converter/encoding_names.h"
#include "converter/generated_tables.h"
#include "converter/rules.h"
#include "core/runtime/scanner.h"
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

Basis basis_of(const recodex::Decision& decision) {
  switch (decision.basis) {
    case recodex::Basis::utf8:
      return Basis::utf8;
    case recodex::Basis::ascii:
      return Basis::ascii;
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

Detection detection_of(std::string_view start, bool whole) {
  const recodex::Decision decision = recodex::decide(start, whole);
  Detection detection{decision.encoding->option + 1, basis_of(decision), decision.declared};
  const bool ascii = std::none_of(start.begin(), start.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (ascii && detection.basis == Basis::declared) detection.basis = Basis::ascii_declared;
  return detection;
}

// The first 64 KiB of a reader's input, then the rest of it.
class SampledReader final : public Reader {
 public:
  explicit SampledReader(Reader& input) : input_(input) {
    sample_.resize(recodex::kSampleBytes);
    size_t size = 0;
    while (size < sample_.size()) {
      const size_t got = input_.read(sample_.data() + size, sample_.size() - size);
      if (got == 0) {
        ended_ = true;
        break;
      }
      if (got > sample_.size() - size)
        throw Error(ErrorCode::read_failed, "the reader returned more bytes than it was asked for");
      size += got;
    }
    sample_.resize(size);
  }
  std::string_view sample() const { return sample_; }
  bool ended() const { return ended_; }

  size_t read(char* buffer, size_t size) override {
    if (at_ < sample_.size()) {
      const size_t length = std::min(size, sample_.size() - at_);
      std::copy_n(sample_.data() + at_, length, buffer);
      at_ += length;
      return length;
    }
    return ended_ ? 0 : input_.read(buffer, size);
  }

 private:
  Reader& input_;
  std::string sample_;
  size_t at_ = 0;
  bool ended_ = false;
};

// The converter of one encoding.
struct Conversion {
  explicit Conversion(const recodex::Encoding& encoding)
      : encoding(encoding),
        converter(*encoding.table, encoding.raw_bytes),
        out(sink),
        scanner(recodex::kTables, recodex::kRules, converter, out) {}

  void scan(lex::ByteSource& input, lex::ByteSink& output, const detail::ReaderSource* reader) {
    out.discard();
    sink.point_at(output);
    detail::guarded_run(reader, [&] {
      scanner.run(input, recodex::INITIAL);
      out.flush();
    });
  }

  std::unique_ptr<Conversion> fresh() const { return std::make_unique<Conversion>(encoding); }
  bool converts_as(const recodex::Encoding& other) const {
    return encoding.table == other.table && encoding.raw_bytes == other.raw_bytes;
  }

  const recodex::Encoding& encoding;
  recodex::Converter converter;
  detail::RedirectedSink sink;
  lex::OutputWriter out;
  lex::Scanner<recodex::Converter> scanner;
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

std::string Detection::reason() const {
  const std::string quoted = "\"" + declared + "\"";
  switch (basis) {
    case Basis::named:
      return "named";
    case Basis::utf8:
      return "valid UTF-8";
    case Basis::ascii:
      return declared.empty() ? "ASCII only, no charset declared"
                              : "ASCII only, the declared " + quoted + " names no table";
    case Basis::ascii_declared:
      return "ASCII only, declared " + quoted;
    case Basis::declared:
      return "declared " + quoted + " and confirmed by the text";
    case Basis::contradicted:
      return "detected from the text, which contradicts the declared " + quoted;
    case Basis::detected:
      return "detected from the text";
    case Basis::too_few:
      break;
  }
  return std::string("too few bytes above 0x7F to tell; taken for ") +
         (encoding == "cp1251" ? "Cyrillic" : "Latin") + " text" +
         (declared.empty() ? "" : ", the declared " + quoted + " names no table");
}

Detection detect_encoding(std::string_view start, bool whole) {
  return detail::with_memory_error([&] {
    return detection_of(start.substr(0, std::min(start.size(), recodex::kSampleBytes)),
                        whole && start.size() <= recodex::kSampleBytes);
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

  // Runs `args` on the converter of `encoding`: the one kept, or a new one
  // kept from now on, or, while the kept one runs further up the stack (a
  // caller's Reader or Writer that calls this Recoder again), a new one for
  // this run alone.
  template <class... Args>
  void run_as(const recodex::Encoding& encoding, Args&&... args) {
    if (conversion && conversion->busy && !conversion->converts_as(encoding)) {
      detail::with_memory_error([&] {
        return std::make_unique<Conversion>(encoding);
      })->scan(args...);
      return;
    }
    if (!conversion || !conversion->converts_as(encoding))
      conversion =
          detail::with_memory_error([&] { return std::make_unique<Conversion>(encoding); });
    detail::run_on(*conversion, args...);
  }

  const recodex::Encoding& take(Detection found) {
    detection = std::move(found);
    return recodex::encoding_of_option("-" + detection.encoding);
  }

  const recodex::Encoding* named;  // null: "auto"
  std::unique_ptr<Conversion> conversion;
  Detection detection;
};

Recoder::Recoder(std::string_view encoding)
    : state_(detail::with_memory_error(
          [&] { return std::make_unique<State>(encoding_named(encoding)); })) {}
Recoder::~Recoder() = default;
Recoder::Recoder(Recoder&&) noexcept = default;
Recoder& Recoder::operator=(Recoder&&) noexcept = default;

std::string Recoder::operator()(std::string_view input) {
  const recodex::Encoding& encoding =
      state_->named != nullptr ? *state_->named : state_->take(detect_encoding(input));
  std::string output;
  detail::with_memory_error([&] {
    output.reserve(input.size());
    return 0;
  });
  detail::MemorySource source(input);
  detail::StringSink sink(output);
  state_->run_as(encoding, source, sink, nullptr);
  return output;
}

void Recoder::operator()(Reader& input, Writer& output) {
  if (state_->named != nullptr) {
    detail::ReaderSource source(input);
    detail::WriterSink sink(output);
    state_->run_as(*state_->named, source, sink, &source);
    return;
  }
  std::optional<SampledReader> sampled;
  detail::with_memory_error([&] { return &sampled.emplace(input); });
  const recodex::Encoding& encoding =
      state_->take(detect_encoding(sampled->sample(), sampled->ended()));
  detail::ReaderSource source(*sampled);
  detail::WriterSink sink(output);
  state_->run_as(encoding, source, sink, &source);
}

const Detection& Recoder::detected() const noexcept { return state_->detection; }

namespace {

// The converter of this thread's last one-shot call, kept for the next.
Recoder& cached_recoder(std::string_view name) {
  const recodex::Encoding* encoding = encoding_named(name);
  thread_local std::optional<Recoder> recoder;
  thread_local const recodex::Encoding* of = nullptr;
  thread_local bool automatic = false;
  const bool same = encoding == nullptr
                        ? automatic
                        : !automatic && of != nullptr && of->table == encoding->table &&
                              of->raw_bytes == encoding->raw_bytes;
  if (!recoder || !same) {
    recoder.emplace(name);
    of = encoding;
    automatic = encoding == nullptr;
  }
  return *recoder;
}

}  // namespace

std::string recode(std::string_view input, std::string_view encoding) {
  return cached_recoder(encoding)(input);
}

void recode(Reader& input, Writer& output, std::string_view encoding) {
  cached_recoder(encoding)(input, output);
}

}  // namespace serbian_filters
