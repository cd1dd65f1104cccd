// SPDX-License-Identifier: MIT
// Where the engine reads its input and writes its output: a ByteSource
// delivers blocks to the scan buffer, a ByteSink takes the output writer's
// full buffers. MemorySource and StringSink are a run on strings; the
// programs put their files, and the library its callers' readers and
// writers, behind the same two interfaces. One virtual call per block keeps
// them off the hot path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace lex {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `most` bytes (most > 0) into `to`: how many, 0 at the end
  // of the input, or -1 when reading failed. It may also throw; the
  // exception reaches the scanner's caller unchanged.
  virtual ptrdiff_t read(uint8_t* to, size_t most) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes all `length` bytes; false when writing failed. It may also throw.
  virtual bool write(const uint8_t* data, size_t length) = 0;
  // Passes on what was written (the end of a run); false when that failed.
  virtual bool flush() { return true; }
};

// Reads a string in memory, which must outlive it.
class MemorySource final : public ByteSource {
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

// Appends to a string.
class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& text) : text_(text) {}
  bool write(const uint8_t* data, size_t length) override {
    text_.append(reinterpret_cast<const char*>(data), length);
    return true;
  }

 private:
  std::string& text_;
};

}  // namespace lex
