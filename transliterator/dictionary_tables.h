// SPDX-License-Identifier: MIT
// The automaton tables of kirilex -dict, generated at build time from
// dictionary_rule_set.h by the kirilex_dict rulegen tool.
#pragma once

#include "core/runtime/tables.h"

namespace kirilex::dict {
extern const lex::DfaTables kTables;
}
