// SPDX-License-Identifier: MIT
// The library's callers behind the engine's ByteSource and ByteSink: a
// string in memory, a caller's Reader, a string that the output grows in,
// a caller's Writer; and the redirecting sink that lets one output writer
// serve every call of a reusable converter.
#pragma once

#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "core/runtime/byte_streams.h"
#include "library/serbian_filters.hpp"

namespace serbian_filters::detail {

class MemorySource final : public lex::ByteSource {
 public:
  explicit MemorySource(std::string_view input) : rest_(input) {}
  ptrdiff_t read(uint8_t* to, size_t most) override {
    const size_t length = rest_.size() < most ? rest_.size() : most;
    std::memcpy(to, rest_.data(), length);
    rest_.remove_prefix(length);
    return static_cast<ptrdiff_t>(length);
  }

 private:
  std::string_view rest_;
};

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

class StringSink final : public lex::ByteSink {
 public:
  explicit StringSink(std::string& text) : text_(text) {}
  bool write(const uint8_t* data, size_t length) override {
    text_.append(reinterpret_cast<const char*>(data), length);
    return true;
  }

 private:
  std::string& text_;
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

// The sink of a converter's output writer: each call points it at its own.
class RedirectedSink final : public lex::ByteSink {
 public:
  void point_at(lex::ByteSink& sink) { target_ = &sink; }
  bool write(const uint8_t* data, size_t length) override { return target_->write(data, length); }
  bool flush() override { return target_->flush(); }

 private:
  lex::ByteSink* target_ = nullptr;
};

}  // namespace serbian_filters::detail
