// SPDX-License-Identifier: MIT
// The table sets of the options that look into tags, placeholders and
// catalogues, with their rules: compiled into the tables' library after
// the other sets, so that their rules lie beside their tables, away from
// the pages that a run without the options reads.
#include "transliterator/looks_tables.h"
#include "transliterator/latin_looks_rule_set.h"
#include "transliterator/latin_looks_tables.h"
#include "transliterator/looks_rule_set.h"
#include "transliterator/transliterator.h"

namespace kirilex {

RuleTables looks_rule_tables(bool to_latin) {
  if (to_latin) return {latin_looks::kTables, latin_looks::kRules};
  return {looks::kTables, looks::kRules};
}

}  // namespace kirilex
