// SPDX-License-Identifier: MIT
// The one routine through which every fatal scanner error ends the process.
#pragma once

namespace lex {

// Writes `message` and a newline to standard error and exits with status 2.
// Whatever the caller flushed before reaches the output.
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
