// SPDX-License-Identifier: MIT
// The automaton tables of kirilex -latin with the options that look into tags and catalogues,
// generated at build time from latin_looks_rule_set.h by its rulegen tool into the build tree.
#pragma once

#include "core/runtime/tables.h"

namespace kirilex::latin_looks {
extern const lex::DfaTables kTables;
}
