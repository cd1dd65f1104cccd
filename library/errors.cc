// SPDX-License-Identifier: MIT
// The library's error type, its version, and the codes of the engine's
// fatal errors.
#include <cstring>

#include "library/run_boundary.h"
#include "library/serbian_filters.hpp"

namespace serbian_filters {

const char* version() noexcept { return FILTERS_VERSION; }

Error::Error(ErrorCode code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

namespace detail {

ErrorCode error_code_of(const char* message) noexcept {
  if (std::strcmp(message, lex::kReadFailed) == 0) return ErrorCode::read_failed;
  // A buffer that cannot grow (for want of memory, or at the largest size
  // that can be addressed) and a stack that cannot.
  for (const char* memory : {lex::kBufferOverflow, lex::kNoBufferMemory, lex::kStackNoMemory})
    if (std::strcmp(message, memory) == 0) return ErrorCode::out_of_memory;
  return ErrorCode::internal;
}

}  // namespace detail
}  // namespace serbian_filters
