// SPDX-License-Identifier: MIT
// The automaton tables of kirilex -latin, generated at build time from
// latin_rule_set.h by its rulegen tool into the build tree.
#pragma once

#include "core/runtime/tables.h"

namespace kirilex::latin {
extern const lex::DfaTables kTables;
}
