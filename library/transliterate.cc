// SPDX-License-Identifier: MIT
// transliterate: kirilex's run behind the library's interface.
#include <array>
#include <memory>
#include <optional>

#include "library/adapters.h"
#include "library/run_boundary.h"
#include "library/serbian_filters.hpp"
#include "transliterator/run.h"

namespace serbian_filters {

namespace {

// The options' words, for the run's direction; none without any.
std::shared_ptr<const kirilex::WordList> word_list_of(const Options& options) {
  if (options.words.empty()) return nullptr;
  try {
    return std::make_shared<const kirilex::WordList>(kirilex::word_entries(options.words, "words"),
                                                     options.to_latin);
  } catch (const kirilex::WordListError& error) {
    throw Error(ErrorCode::bad_word_list, error.what());
  }
}

kirilex::Settings settings_of(const Options& options) {
  kirilex::Settings settings;
  settings.text_mode = !options.html;
  settings.to_latin = options.to_latin;
  settings.dictionary = options.dictionary;
  settings.signature = options.signature;
  settings.words = word_list_of(options);
  return settings;
}

}  // namespace

struct Transliterator::State {
  explicit State(const Options& options) : options(options), runner(settings_of(options)) {}

  void scan(lex::ByteSource& input, lex::ByteSink& output, const detail::ReaderSource* reader) {
    detail::guarded_run(reader, [&] { runner.run(input, output); });
  }

  std::unique_ptr<State> fresh() const { return std::make_unique<State>(options); }

  const Options options;
  kirilex::Runner runner;
  bool busy = false;
};

Transliterator::Transliterator(const Options& options)
    : state_(detail::with_memory_error([&] { return std::make_unique<State>(options); })) {}
Transliterator::~Transliterator() = default;
// A moved-from object has a null state_ and must not be called until it is assigned again.
Transliterator::Transliterator(Transliterator&&) noexcept = default;
Transliterator& Transliterator::operator=(Transliterator&&) noexcept = default;

std::string Transliterator::operator()(std::string_view input) {
  // Cyrillic letters take two bytes where Latin ones take one.
  return detail::convert_string(detail::state_of(state_, "Transliterator"), input,
                                input.size() + input.size() / 2);
}

void Transliterator::operator()(Reader& input, Writer& output) {
  detail::convert_stream(detail::state_of(state_, "Transliterator"), input, output);
}

namespace {

// This thread's transliterator for each set of options, kept from one
// one-shot call to the next.
Transliterator& cached_transliterator(const Options& options) {
  thread_local std::array<std::optional<Transliterator>, 16> cache;
  // One bit per option: html with to_latin and signature gives 1 + 2 + 8 = 11, and all four give
  // 15, the last slot. A fifth option needs 32 slots.
  const size_t key = (options.html ? 1u : 0u) | (options.to_latin ? 2u : 0u) |
                     (options.dictionary ? 4u : 0u) | (options.signature ? 8u : 0u);
  if (!cache[key]) cache[key].emplace(options);
  return *cache[key];
}

}  // namespace

// Options with word lists get a transliterator of their own for the call.
std::string transliterate(std::string_view input, const Options& options) {
  if (!options.words.empty()) return Transliterator(options)(input);
  return cached_transliterator(options)(input);
}

void transliterate(Reader& input, Writer& output, const Options& options) {
  if (!options.words.empty()) return Transliterator(options)(input, output);
  cached_transliterator(options)(input, output);
}

}  // namespace serbian_filters
