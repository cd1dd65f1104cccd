// SPDX-License-Identifier: MIT
// The transliterator's automaton tables, generated at build time from
// rule_set.h by the rulegen tool into the build tree.
#pragma once

#include "core/runtime/tables.h"

namespace kirilex {
extern const lex::DfaTables kTables;
}
