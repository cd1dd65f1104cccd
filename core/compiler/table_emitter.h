// SPDX-License-Identifier: MIT
// Writes a compiled rule set as C++ source: the arrays of a lex::DfaTables
// (see core/runtime/tables.h for the layout) and one object that points at
// them, `<namespace>::kTables`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/compiler/compile.h"
#include "core/compiler/plain_spans.h"

#include "core/runtime/tables.h"

namespace lex {

// The runtime arrays of a compiled rule set, held in memory.
struct TableData {
  std::vector<uint8_t> byte_class;
  std::vector<uint32_t> next;
  uint32_t shift = 0;
  std::vector<uint16_t> info;
  std::vector<uint8_t> accel_bytes;
  std::vector<uint8_t> stays_in_ranges;
  std::vector<uint8_t> stay_ranges;
  std::vector<uint32_t> entry;
  std::vector<uint32_t> trail_head;
  std::vector<uint16_t> solo;
  std::vector<uint32_t> memo_first;
  std::vector<uint32_t> cover_row;
  std::vector<uint64_t> covered;
  uint32_t rule_count = 0;
  std::vector<PlainSpanData> plain;  // by condition
  std::vector<uint32_t> rule_output;
  std::vector<uint32_t> word_entry;

  // A DfaTables that points into this object.
  DfaTables view() const;

 private:
  mutable std::vector<PlainSpanTables> plain_views_;
};

TableData build_table_data(const CompiledRuleSet& compiled);

void emit_tables(const CompiledRuleSet& compiled, const std::string& rule_set_name,
                 const std::string& name_space, std::ostream& out);

// A readable listing of the automaton: per state its accepted rule and its
// transitions by byte range.
void dump_automaton(const CompiledRuleSet& compiled, std::ostream& out);

}  // namespace lex
