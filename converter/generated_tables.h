// SPDX-License-Identifier: MIT
// The converter's automaton tables, generated at build time from rules.h by
// the rulegen tool into the build tree.
#pragma once

#include "core/runtime/tables.h"

namespace recodex {
extern const lex::DfaTables kTables;
}
