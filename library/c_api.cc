// SPDX-License-Identifier: MIT
// The C interface (serbian_filters.h) over the C++ one: handles that hold a
// converter, callbacks behind a Reader and a Writer, output in buffers from
// malloc, and every exception turned into a status before it could leave.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "library/serbian_filters.h"
#include "library/serbian_filters.hpp"

struct sf_recoder {
  explicit sf_recoder(std::string_view encoding) : recoder(encoding) {}
  serbian_filters::Recoder recoder;
};

struct sf_transliterator {
  explicit sf_transliterator(const serbian_filters::Options& options) : transliterator(options) {}
  serbian_filters::Transliterator transliterator;
};

namespace {

using serbian_filters::Error;
using serbian_filters::ErrorCode;
using serbian_filters::Options;

int status_of(ErrorCode code) noexcept {
  switch (code) {
    case ErrorCode::unknown_encoding:
      return SF_UNKNOWN_ENCODING;
    case ErrorCode::read_failed:
      return SF_READ_FAILED;
    case ErrorCode::write_failed:
      return SF_WRITE_FAILED;
    case ErrorCode::out_of_memory:
      return SF_OUT_OF_MEMORY;
    case ErrorCode::internal:
    case ErrorCode::moved_from:     // a handle holds a converter never moved from
    case ErrorCode::bad_word_list:  // the C options carry no word lists
      break;
  }
  return SF_INTERNAL;
}

// Runs `call()`; what it throws becomes its status.
template <class Call>
int guarded(Call&& call) noexcept {
  try {
    call();
    return SF_OK;
  } catch (const Error& error) {
    return status_of(error.code());
  } catch (const std::bad_alloc&) {
    return SF_OUT_OF_MEMORY;
  } catch (...) {
    return SF_INTERNAL;
  }
}

// The read callback as a Reader. Whatever a callback written in C++ throws
// is a failed read too, but for exhausted memory.
class CallbackReader final : public serbian_filters::Reader {
 public:
  CallbackReader(sf_read_fn read, void* context) : read_(read), context_(context) {}
  size_t read(char* buffer, size_t size) override {
    ptrdiff_t got = -1;
    try {
      got = read_(context_, buffer, size);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      throw Error(ErrorCode::read_failed, "the read callback threw an exception");
    }
    if (got < 0) throw Error(ErrorCode::read_failed, "the read callback failed");
    return static_cast<size_t>(got);  // more than `size` is refused by the library
  }

 private:
  sf_read_fn read_;
  void* context_;
};

class CallbackWriter final : public serbian_filters::Writer {
 public:
  CallbackWriter(sf_write_fn write, void* context) : write_(write), context_(context) {}
  void write(const char* data, size_t size) override {
    int result = -1;
    try {
      result = write_(context_, data, size);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      throw Error(ErrorCode::write_failed, "the write callback threw an exception");
    }
    if (result != 0) throw Error(ErrorCode::write_failed, "the write callback failed");
  }

 private:
  sf_write_fn write_;
  void* context_;
};

// The input of a one-shot call.
class MemoryReader final : public serbian_filters::Reader {
 public:
  explicit MemoryReader(std::string_view input) : rest_(input) {}
  size_t read(char* buffer, size_t size) override {
    const size_t length = rest_.size() < size ? rest_.size() : size;
    if (length > 0) std::memcpy(buffer, rest_.data(), length);
    rest_.remove_prefix(length);
    return length;
  }

 private:
  std::string_view rest_;
};

// The output of a one-shot call, grown in a buffer from malloc that is
// handed to the caller as it is (with a NUL after the bytes), so that the
// output is not copied once more at the end.
class MallocWriter final : public serbian_filters::Writer {
 public:
  // Room for `expected` bytes when there is memory for them, else for a
  // few to begin with.
  explicit MallocWriter(size_t expected) {
    if (expected < kMost && try_grow(expected + 1)) return;
    if (!try_grow(4096)) throw std::bad_alloc();
  }
  ~MallocWriter() override { std::free(data_); }
  MallocWriter(const MallocWriter&) = delete;
  MallocWriter& operator=(const MallocWriter&) = delete;

  void write(const char* data, size_t size) override {
    if (size > capacity_ - 1 - size_) {  // one byte stays free for the NUL
      if (size > kMost - 1 - size_) throw std::bad_alloc();
      const size_t needed = size_ + size + 1;
      const size_t doubled = capacity_ < kMost / 2 ? 2 * capacity_ : kMost;
      if (!try_grow(needed > doubled ? needed : doubled)) throw std::bad_alloc();
    }
    std::memcpy(data_ + size_, data, size);
    size_ += size;
  }

  void hand_out(char** output, size_t* output_length) noexcept {
    data_[size_] = '\0';
    *output = data_;
    *output_length = size_;
    data_ = nullptr;
  }

 private:
  // The largest buffer asked for: no object is larger.
  static constexpr size_t kMost = PTRDIFF_MAX;

  bool try_grow(size_t capacity) noexcept {
    char* data = static_cast<char*>(std::realloc(data_, capacity));
    if (data == nullptr) return false;
    data_ = data;
    capacity_ = capacity;
    return true;
  }

  char* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

// A one-shot call: `convert(reader, writer)` from the input to a new
// buffer, when `needed` (the encoding, the options or the handle) is not
// null. `expected` is the size the output is likely to reach.
template <class Convert>
int one_shot(const void* needed, const char* input, size_t length, char** output,
             size_t* output_length, size_t expected, Convert&& convert) noexcept {
  if (output != nullptr) *output = nullptr;
  if (output_length != nullptr) *output_length = 0;
  if (needed == nullptr || (input == nullptr && length > 0) || output == nullptr ||
      output_length == nullptr)
    return SF_INVALID_ARGUMENT;
  return guarded([&] {
    MemoryReader reader(length == 0 ? std::string_view() : std::string_view(input, length));
    MallocWriter writer(expected);
    convert(reader, writer);
    writer.hand_out(output, output_length);
  });
}

template <class Convert>
int streaming(const void* needed, sf_read_fn read, void* read_context, sf_write_fn write,
              void* write_context, Convert&& convert) noexcept {
  if (needed == nullptr || read == nullptr || write == nullptr) return SF_INVALID_ARGUMENT;
  return guarded([&] {
    CallbackReader reader(read, read_context);
    CallbackWriter writer(write, write_context);
    convert(reader, writer);
  });
}

Options options_of(const sf_options& options) {
  Options converted;
  converted.html = options.html != 0;
  converted.to_latin = options.to_latin != 0;
  converted.dictionary = options.dictionary != 0;
  converted.signature = options.signature != 0;
  return converted;
}

// Cyrillic letters take two bytes where Latin ones take one; a recoded
// page is about as long as it was.
size_t transliterated_size(size_t length) { return length + length / 2; }

}  // namespace

extern "C" {

const char* sf_status_message(int status) noexcept {
  switch (status) {
    case SF_OK:
      return "no error";
    case SF_UNKNOWN_ENCODING:
      return "unknown encoding";
    case SF_READ_FAILED:
      return "the input could not be read";
    case SF_WRITE_FAILED:
      return "the output could not be written";
    case SF_OUT_OF_MEMORY:
      return "out of memory";
    case SF_INTERNAL:
      return "internal error of the library";
    case SF_INVALID_ARGUMENT:
      return "invalid argument: a null pointer";
    default:
      return "unknown status";
  }
}

const char* sf_version(void) noexcept { return serbian_filters::version(); }

void sf_free(void* buffer) noexcept { std::free(buffer); }

int sf_is_encoding(const char* name) noexcept {
  return name != nullptr && serbian_filters::is_encoding(name) ? 1 : 0;
}

const char* sf_encoding(size_t index) noexcept {
  try {
    static const std::vector<std::string> names = serbian_filters::encodings();
    return index < names.size() ? names[index].c_str() : nullptr;
  } catch (...) {
    return nullptr;  // out of memory the first time; tried again next time
  }
}

int sf_detect_encoding(const char* input, size_t length, const char** encoding) noexcept {
  if (encoding != nullptr) *encoding = nullptr;
  if ((input == nullptr && length > 0) || encoding == nullptr) return SF_INVALID_ARGUMENT;
  return guarded([&] {
    const std::string name = serbian_filters::detect_encoding(
                                 length == 0 ? std::string_view() : std::string_view(input, length))
                                 .encoding;
    for (size_t index = 0; sf_encoding(index) != nullptr; ++index)
      if (name == sf_encoding(index)) *encoding = sf_encoding(index);
    if (*encoding == nullptr) throw std::bad_alloc();  // sf_encoding could not list the names
  });
}

int sf_recode(const char* input, size_t length, const char* encoding, char** output,
              size_t* output_length) noexcept {
  return one_shot(
      encoding, input, length, output, output_length, length,
      [&](auto& reader, auto& writer) { serbian_filters::recode(reader, writer, encoding); });
}

int sf_recode_stream(sf_read_fn read, void* read_context, sf_write_fn write, void* write_context,
                     const char* encoding) noexcept {
  return streaming(
      encoding, read, read_context, write, write_context,
      [&](auto& reader, auto& writer) { serbian_filters::recode(reader, writer, encoding); });
}

sf_recoder* sf_recoder_new(const char* encoding, int* status) noexcept {
  sf_recoder* recoder = nullptr;
  const int result = encoding == nullptr ? SF_INVALID_ARGUMENT
                                         : guarded([&] { recoder = new sf_recoder(encoding); });
  if (status != nullptr) *status = result;
  return recoder;
}

int sf_recoder_run(sf_recoder* recoder, const char* input, size_t length, char** output,
                   size_t* output_length) noexcept {
  return one_shot(recoder, input, length, output, output_length, length,
                  [&](auto& reader, auto& writer) { recoder->recoder(reader, writer); });
}

int sf_recoder_run_stream(sf_recoder* recoder, sf_read_fn read, void* read_context,
                          sf_write_fn write, void* write_context) noexcept {
  return streaming(recoder, read, read_context, write, write_context,
                   [&](auto& reader, auto& writer) { recoder->recoder(reader, writer); });
}

void sf_recoder_free(sf_recoder* recoder) noexcept { delete recoder; }

sf_options sf_default_options(void) noexcept {
  const Options defaults;
  return {defaults.html, defaults.to_latin, defaults.dictionary, defaults.signature};
}

int sf_transliterate(const char* input, size_t length, const sf_options* options, char** output,
                     size_t* output_length) noexcept {
  return one_shot(options, input, length, output, output_length, transliterated_size(length),
                  [&](auto& reader, auto& writer) {
                    serbian_filters::transliterate(reader, writer, options_of(*options));
                  });
}

int sf_transliterate_stream(sf_read_fn read, void* read_context, sf_write_fn write,
                            void* write_context, const sf_options* options) noexcept {
  return streaming(options, read, read_context, write, write_context,
                   [&](auto& reader, auto& writer) {
                     serbian_filters::transliterate(reader, writer, options_of(*options));
                   });
}

sf_transliterator* sf_transliterator_new(const sf_options* options, int* status) noexcept {
  sf_transliterator* transliterator = nullptr;
  const int result = options == nullptr ? SF_INVALID_ARGUMENT : guarded([&] {
    transliterator = new sf_transliterator(options_of(*options));
  });
  if (status != nullptr) *status = result;
  return transliterator;
}

int sf_transliterator_run(sf_transliterator* transliterator, const char* input, size_t length,
                          char** output, size_t* output_length) noexcept {
  return one_shot(
      transliterator, input, length, output, output_length, transliterated_size(length),
      [&](auto& reader, auto& writer) { transliterator->transliterator(reader, writer); });
}

int sf_transliterator_run_stream(sf_transliterator* transliterator, sf_read_fn read,
                                 void* read_context, sf_write_fn write,
                                 void* write_context) noexcept {
  return streaming(
      transliterator, read, read_context, write, write_context,
      [&](auto& reader, auto& writer) { transliterator->transliterator(reader, writer); });
}

void sf_transliterator_free(sf_transliterator* transliterator) noexcept { delete transliterator; }

}  // extern "C"
