// SPDX-License-Identifier: MIT
// The output side of both programs: OutputWriter collects bytes in one large
// buffer and writes it to the run's output sink (a file of the programs, or
// whatever the library's caller writes to) in few calls; `emit` writes a
// code point as UTF-8. write_reference_text writes a text in which
// characters are given as decimal references "&#N;".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/runtime/byte_streams.h"

namespace lex {

class OutputWriter {
 public:
  // A writer without a sink takes one with start() before its first byte.
  OutputWriter() = default;
  explicit OutputWriter(ByteSink& sink) : sink_(&sink) {}
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;
  ~OutputWriter();

  // Starts a run into `sink`: whatever is buffered and a failure seen
  // before are dropped, so a writer used again after a run that ended in
  // an error starts empty.
  void start(ByteSink& sink) {
    sink_ = &sink;
    used_ = 0;
    failed_ = false;
  }

  void write(const void* data, size_t length) {
    if (length > kCapacity - used_) {
      write_slow(data, length);
      return;
    }
    std::memcpy(buffer_ + used_, data, length);
    used_ += length;
  }

  void put(uint8_t byte) {
    if (used_ == kCapacity) flush();
    buffer_[used_++] = byte;
  }

  // Room for at least `length` bytes at the end of the buffer (`length` at
  // most kCapacity); commit() then says how many were filled.
  uint8_t* reserve(size_t length) {
    if (length > kCapacity - used_) flush();
    return buffer_ + used_;
  }
  void commit(size_t length) { used_ += length; }

  // The UTF-8 form of `code_point`: 1 to 4 bytes; nothing for 0x200000 and
  // above. Code point 0 is one zero byte; surrogates are not checked.
  void emit(uint32_t code_point) {
    uint8_t* p = reserve(4);
    commit(encode_utf8(code_point, p));
  }

  static constexpr size_t encode_utf8(uint32_t v, uint8_t* p) {
    if (v < 0x80) {
      p[0] = static_cast<uint8_t>(v);
      return 1;
    }
    if (v < 0x800) {
      p[0] = static_cast<uint8_t>(0xC0 | (v >> 6));
      p[1] = static_cast<uint8_t>(0x80 | (v & 0x3F));
      return 2;
    }
    if (v < 0x10000) {
      p[0] = static_cast<uint8_t>(0xE0 | (v >> 12));
      p[1] = static_cast<uint8_t>(0x80 | ((v >> 6) & 0x3F));
      p[2] = static_cast<uint8_t>(0x80 | (v & 0x3F));
      return 3;
    }
    if (v < 0x200000) {
      p[0] = static_cast<uint8_t>(0xF0 | (v >> 18));
      p[1] = static_cast<uint8_t>(0x80 | ((v >> 12) & 0x3F));
      p[2] = static_cast<uint8_t>(0x80 | ((v >> 6) & 0x3F));
      p[3] = static_cast<uint8_t>(0x80 | (v & 0x3F));
      return 4;
    }
    return 0;
  }

  // Writes the buffered bytes to the sink and flushes it. Returns false
  // when the sink fails.
  bool flush();

  static constexpr size_t kCapacity = 1 << 16;

 private:
  void write_slow(const void* data, size_t length);
  bool drain();

  ByteSink* sink_ = nullptr;
  bool failed_ = false;
  size_t used_ = 0;
  uint8_t buffer_[kCapacity];
};

// Writes `text` with every "&#N;" written as code point N through `emit`,
// every other byte unchanged.
void write_reference_text(OutputWriter& out, const char* text);

}  // namespace lex
