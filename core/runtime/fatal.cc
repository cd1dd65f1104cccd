// SPDX-License-Identifier: MIT
// Fatal scanner errors (see fatal.h).
#include "core/runtime/fatal.h"

namespace lex {

void fatal_error(const Fault& fault) { throw FatalError(fault); }

}  // namespace lex
