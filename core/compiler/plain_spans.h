// SPDX-License-Identifier: MIT
// The tables of plain spans, derived from a compiled rule set for each
// start condition (see plain_spans.cc and core/runtime/tables.h).
#pragma once

#include <cstdint>
#include <vector>

#include "core/compiler/compile.h"

namespace lex {

// One condition's tables, in the layout of PlainSpanTables.
struct PlainSpanData {
  bool enabled = false;
  std::vector<uint32_t> form;        // [256]
  std::vector<uint8_t> form_planes;  // [4 * 256]
  std::vector<uint8_t> inside;       // [256]
  std::vector<uint16_t> first;       // [256]
  std::vector<uint16_t> second;      // [256]
  std::vector<uint8_t> planes;       // [4 * 256]
  std::vector<uint8_t> head_row;     // [256]
  std::vector<uint8_t> second_key;   // [2048]
  std::vector<uint32_t> digraph;     // [rows * 256]
  std::vector<uint8_t> back_class;   // [256]
  std::vector<uint32_t> back_next;   // premultiplied
  std::vector<uint8_t> back_accept;
  uint32_t back_classes = 1;
  uint32_t back_start = 0;
  // The forward search (plain_search.h); search_states 0: none.
  std::vector<uint8_t> search_class;  // [256]
  std::vector<uint16_t> search_next;  // premultiplied
  uint32_t search_classes = 1;
  uint32_t search_states = 0;
  uint32_t search_hit = 0;
  // For listings: how many stops the search chose, the share of the
  // typical text's bytes at which a span stops (per mille), and how many
  // of those the buckets add.
  int stop_rounds = 0;
  int stop_share = 0;
  size_t bucket_extra = 0;
};

std::vector<PlainSpanData> plain_spans(const CompiledRuleSet& compiled);

}  // namespace lex
