// SPDX-License-Identifier: MIT
// The tables of plain spans, derived from a compiled rule set for each
// start condition (see plain_spans.cc and core/runtime/tables.h).
#pragma once

#include <cstdint>
#include <vector>

#include "core/build/compile.h"

namespace lex {

// A back-off automaton (back_off.h), premultiplied as the runtime steps it.
struct PlainBackOff {
  std::vector<uint8_t> byte_class;  // [256]
  std::vector<uint32_t> next;       // premultiplied
  std::vector<uint8_t> accept;
  uint32_t classes = 1;
  uint32_t start = 0;
};

// One condition's tables, in the layout of PlainSpanTables.
struct PlainSpanData {
  bool enabled = false;
  std::vector<uint32_t> form;        // [256]
  std::vector<uint8_t> form_planes;  // [3 * 256]
  std::vector<uint8_t> inside;       // [256]
  std::vector<uint16_t> first;       // [256]
  std::vector<uint16_t> second;      // [256]
  std::vector<uint8_t> planes;       // [4 * 256]
  std::vector<uint8_t> head_row;     // [256]
  std::vector<uint8_t> second_key;   // [2048]
  std::vector<uint32_t> digraph;     // [rows * 256]
  PlainBackOff back;                 // from a hard stop
  PlainBackOff soft_back;            // from a soft stop
  // The soft back-off by state numbers (tables.h).
  std::vector<uint16_t> soft_back_next;
  std::vector<uint8_t> soft_back_accept;
  // Soft stops: bits of soft_pair[soft_class[x] * soft_row + soft_class[y] / 8].
  std::vector<uint8_t> soft_class;  // [256]
  std::vector<uint8_t> soft_pair;   // [classes * soft_row]
  uint32_t soft_row = 1;
  // For listings: how many stops the search chose, the share of the
  // typical text's bytes at which a span stops (per mille), and how many
  // of those the buckets add.
  int stop_rounds = 0;
  int stop_share = 0;
  size_t bucket_extra = 0;
};

std::vector<PlainSpanData> plain_spans(const CompiledRuleSet& compiled);

}  // namespace lex
