// SPDX-License-Identifier: MIT
// Fatal scanner errors: one line on standard error, exit status 2.
#include "core/runtime/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace lex {

void fatal_error(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::exit(2);
}

}  // namespace lex
