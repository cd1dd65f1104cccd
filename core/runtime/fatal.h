// SPDX-License-Identifier: MIT
// The one routine through which every fatal scanner error leaves the
// engine: it throws FatalError with the error's code and message. The
// programs end there (the message on standard error, exit status 2); the
// library turns the code into an error of its own for its caller.
#pragma once

#include <cstdint>
#include <exception>

namespace lex {

enum class FatalCode : uint8_t {
  read_failed,           // the source reported a failed read
  buffer_overflow,       // one match outgrew the largest buffer that can be had
  no_buffer_memory,      // no memory for the input buffer
  stack_no_memory,       // no memory for the start-condition stack
  stack_underflow,       // a pop of the empty start-condition stack
  end_of_buffer_missed,  // no rule matched (the default rule always does)
  no_action_found,       // a rule number or a step that the program does not know
};

// A fatal error: its code and its message, word for word.
struct Fault {
  FatalCode code;
  const char* message;
};

class FatalError : public std::exception {
 public:
  explicit FatalError(const Fault& fault) : fault_(fault) {}
  FatalCode code() const noexcept { return fault_.code; }
  // The fault's message.
  const char* what() const noexcept override { return fault_.message; }

 private:
  Fault fault_;
};

// Throws FatalError(fault). Whatever the caller flushed before reaches the
// output.
[[noreturn]] void fatal_error(const Fault& fault);

inline constexpr Fault kReadFailed{FatalCode::read_failed, "input in flex scanner failed"};
inline constexpr Fault kBufferOverflow{FatalCode::buffer_overflow,
                                       "fatal error - scanner input buffer overflow"};
inline constexpr Fault kNoBufferMemory{FatalCode::no_buffer_memory,
                                       "out of dynamic memory in yy_create_buffer()"};
inline constexpr Fault kStackNoMemory{FatalCode::stack_no_memory,
                                      "out of memory expanding start-condition stack"};
inline constexpr Fault kStackUnderflow{FatalCode::stack_underflow,
                                       "start-condition stack underflow"};
inline constexpr Fault kEndOfBufferMissed{
    FatalCode::end_of_buffer_missed, "fatal flex scanner internal error--end of buffer missed"};
inline constexpr Fault kNoActionFound{FatalCode::no_action_found,
                                      "fatal flex scanner internal error--no action found"};

}  // namespace lex
