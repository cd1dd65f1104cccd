// SPDX-License-Identifier: MIT
// The one routine through which every fatal scanner error leaves the
// engine: it throws FatalError with the error's message. The programs end
// there (the message on standard error, exit status 2); the library turns it
// into an error of its own for its caller.
#pragma once

#include <exception>

namespace lex {

class FatalError : public std::exception {
 public:
  explicit FatalError(const char* message) : message_(message) {}
  // One of the messages below.
  const char* what() const noexcept override { return message_; }

 private:
  const char* message_;
};

// Throws FatalError(message). Whatever the caller flushed before reaches
// the output.
[[noreturn]] void fatal_error(const char* message);

// The messages, word for word.
inline constexpr const char kReadFailed[] = "input in flex scanner failed";
inline constexpr const char kBufferOverflow[] = "fatal error - scanner input buffer overflow";
inline constexpr const char kNoBufferMemory[] = "out of dynamic memory in yy_create_buffer()";
inline constexpr const char kStackNoMemory[] = "out of memory expanding start-condition stack";
inline constexpr const char kStackUnderflow[] = "start-condition stack underflow";
inline constexpr const char kEndOfBufferMissed[] =
    "fatal flex scanner internal error--end of buffer missed";
inline constexpr const char kNoActionFound[] = "fatal flex scanner internal error--no action found";

}  // namespace lex
