// SPDX-License-Identifier: MIT
// The library's error type, its version, and the library's codes of the
// engine's fatal errors.
#include "library/run_boundary.h"
#include "library/serbian_filters.hpp"

namespace serbian_filters {

const char* version() noexcept { return FILTERS_VERSION; }

Error::Error(ErrorCode code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

namespace detail {

ErrorCode error_code_of(lex::FatalCode code) noexcept {
  switch (code) {
    case lex::FatalCode::read_failed:
      return ErrorCode::read_failed;
    // A buffer that cannot grow (for want of memory, or at the largest size
    // that can be addressed) and a stack that cannot.
    case lex::FatalCode::buffer_overflow:
    case lex::FatalCode::no_buffer_memory:
    case lex::FatalCode::stack_no_memory:
      return ErrorCode::out_of_memory;
    case lex::FatalCode::stack_underflow:
    case lex::FatalCode::end_of_buffer_missed:
    case lex::FatalCode::no_action_found:
      break;
  }
  return ErrorCode::internal;
}

}  // namespace detail
}  // namespace serbian_filters
