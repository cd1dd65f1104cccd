// SPDX-License-Identifier: MIT
// The automaton tables of the options that look into tags, placeholders and catalogues, generated
// at build time from looks_rule_set.h by its rulegen tool into the build tree.
#pragma once

#include "core/runtime/tables.h"

namespace kirilex::looks {
extern const lex::DfaTables kTables;
}
