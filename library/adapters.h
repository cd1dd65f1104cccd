// SPDX-License-Identifier: MIT
// The library's callers behind the engine's ByteSource and ByteSink: a
// caller's Reader and a caller's Writer. (Strings in memory are the
// engine's MemorySource and StringSink.)
#pragma once

#include <exception>

#include "core/runtime/byte_streams.h"
#include "library/serbian_filters.hpp"

namespace serbian_filters::detail {

// A Reader's exception is kept and reported to the engine as a failed read,
// so that the engine first passes on what it converted before; the caller
// then gets the exception itself (rethrow_failure).
class ReaderSource final : public lex::ByteSource {
 public:
  explicit ReaderSource(Reader& reader) : reader_(reader) {}
  ptrdiff_t read(uint8_t* to, size_t most) override {
    try {
      const size_t got = reader_.read(reinterpret_cast<char*>(to), most);
      if (got > most) {
        failure_ = std::make_exception_ptr(
            Error(ErrorCode::read_failed, "the reader returned more bytes than it was asked for"));
        return -1;
      }
      return static_cast<ptrdiff_t>(got);
    } catch (...) {
      failure_ = std::current_exception();
      return -1;
    }
  }
  void rethrow_failure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  Reader& reader_;
  std::exception_ptr failure_;
};

// A Writer's exception leaves the engine at once: nothing more is read.
class WriterSink final : public lex::ByteSink {
 public:
  explicit WriterSink(Writer& writer) : writer_(writer) {}
  bool write(const uint8_t* data, size_t length) override {
    writer_.write(reinterpret_cast<const char*>(data), length);
    return true;
  }

 private:
  Writer& writer_;
};

}  // namespace serbian_filters::detail
