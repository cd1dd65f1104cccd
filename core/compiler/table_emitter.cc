// SPDX-License-Identifier: MIT
// Table emitter: turns the minimal automaton into the runtime layout.
//
// The stride is the number of byte classes rounded up to a power of two, and
// every state id is its index times the stride, so the scanner's step is a
// single indexed load. Derived tables are computed here, once, so that
// the program never builds anything at start:
//  - acceleration: a state that stays in itself on all bytes but one to
//    three can be skipped through with a search for those bytes, and one
//    that stays in itself on the bytes of a few ranges (the letters of a
//    name, say) with a search for the first byte outside them;
//  - solo: the bytes that, at the start of a match in a condition, lead to a
//    state that accepts and can go nowhere else; such a match is one byte
//    and needs no automaton run at all;
//  - memo_first: the state after each first byte and its rule's output,
//    for the memo's token loops;
//  - plain spans (plain_spans.cc);
//  - cover rows: the covering relation (covering.cc), one bit row per
//    state that covers any, equal rows shared.
#include "core/compiler/table_emitter.h"

#include <functional>
#include <iomanip>
#include <map>
#include <stdexcept>
#include <string>

#include "core/compiler/covering.h"
#include "core/compiler/plain_product.h"
#include "core/runtime/packed_form.h"
#include "core/runtime/tables.h"

namespace lex {
namespace {

// The covering relation as rows of bits, row 0 all zero. The row of every
// state but the dead one also holds the dead state (bit 0): no input takes
// it to an accept, so every mark fails it, and the match loop's test
// against a mark stands for its test for the dead state as well.
void add_cover_rows(const Dfa& dfa, TableData& t) {
  const CoveringRelation relation = covering_relation(dfa);
  const size_t words = relation.words_per_row();
  t.covered.assign(words, 0);
  t.cover_row.assign(dfa.next.size(), 0);
  std::map<std::vector<uint64_t>, uint32_t> rows;
  rows.emplace(std::vector<uint64_t>(words, 0), 0);
  for (size_t m = 1; m < dfa.next.size(); ++m) {
    std::vector<uint64_t> row(relation.row(m), relation.row(m) + words);
    row[0] |= 1;
    const auto [at, added] = rows.try_emplace(row, static_cast<uint32_t>(t.covered.size()));
    if (added) t.covered.insert(t.covered.end(), row.begin(), row.end());
    t.cover_row[m] = at->second;
  }
}

bool goes_nowhere(const Dfa& dfa, int state) {
  for (int target : dfa.next[state])
    if (target != 0) return false;
  return true;
}

// Whether a match that starts with byte b in condition c goes the same way
// where a word starts: only then may a table that is by condition and
// first byte speak for it.
bool same_at_word_start(const CompiledRuleSet& compiled, int c, int b) {
  const Dfa& dfa = compiled.dfa;
  const int cls = dfa.classes.of[b];
  return dfa.next[dfa.entries[c]][cls] == dfa.next[dfa.entries[compiled.word_entry[c]]][cls];
}

int stride_shift(int classes) {
  int shift = 0;
  while ((1 << shift) < classes) ++shift;
  return shift;
}

// Bytes on which `state` goes elsewhere than to itself.
std::vector<int> leaving_bytes(const Dfa& dfa, int state) {
  std::vector<int> bytes;
  for (int b = 0; b < 256; ++b)
    if (dfa.next[state][dfa.classes.of[b]] != state) bytes.push_back(b);
  return bytes;
}

// The ranges of bytes on which `state` stays in itself, as (first, last).
std::vector<std::pair<int, int>> staying_ranges(const Dfa& dfa, int state) {
  std::vector<std::pair<int, int>> ranges;
  for (int b = 0; b < 256; ++b) {
    if (dfa.next[state][dfa.classes.of[b]] != state) continue;
    if (!ranges.empty() && ranges.back().second == b - 1)
      ranges.back().second = b;
    else
      ranges.emplace_back(b, b);
  }
  return ranges;
}

template <class T>
void emit_array(std::ostream& out, const char* type, const char* name, const std::vector<T>& values,
                int per_line) {
  out << "const " << type << " " << name << "[" << values.size() << "] = {";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i % per_line == 0) out << "\n   ";
    // Words of 64 bits in hex: a decimal literal past INT64_MAX has no type.
    if constexpr (sizeof(T) == 8)
      out << " 0x" << std::hex << values[i] << std::dec << "u,";
    else
      out << " " << static_cast<uint64_t>(values[i]) << ",";
  }
  out << "\n};\n\n";
}

}  // namespace

TableData build_table_data(const CompiledRuleSet& compiled) {
  const Dfa& dfa = compiled.dfa;
  const int shift = stride_shift(dfa.classes.count);
  const size_t states = dfa.next.size();
  // The memo's marks hold a state's index in 16 bits.
  if (states > kMostMarkedStates)
    throw std::length_error(std::to_string(states) + " states: more than the memo can mark");
  TableData t;
  t.shift = static_cast<uint32_t>(shift);
  t.rule_count = static_cast<uint32_t>(compiled.rule_count);
  t.byte_class.assign(dfa.classes.of.begin(), dfa.classes.of.end());
  t.next.assign(states << shift, 0);
  t.info.assign(states, 0);
  t.accel_bytes.assign(states * kAccelBytes, 0);
  t.stays_in_ranges.assign(states, 0);
  t.stay_ranges.assign(states * 2 * kStayRanges, 0);
  for (size_t s = 0; s < states; ++s) {
    for (int c = 0; c < dfa.classes.count; ++c)
      t.next[(s << shift) + c] = static_cast<uint32_t>(dfa.next[s][c]) << shift;
    t.info[s] = static_cast<uint16_t>(dfa.accept[s]);
    if (s == 0) continue;
    std::vector<int> leaving = leaving_bytes(dfa, static_cast<int>(s));
    if (!leaving.empty() && leaving.size() <= static_cast<size_t>(kAccelBytes)) {
      t.info[s] |= kAccelerated;
      for (int k = 0; k < kAccelBytes; ++k) {
        const int byte = leaving[static_cast<size_t>(k) < leaving.size() ? k : 0];
        t.accel_bytes[s * kAccelBytes + k] = static_cast<uint8_t>(byte);
      }
      continue;
    }
    const auto ranges = staying_ranges(dfa, static_cast<int>(s));
    if (ranges.empty() || ranges.size() > static_cast<size_t>(kStayRanges)) continue;
    t.stays_in_ranges[s] = 1;
    uint8_t* row = &t.stay_ranges[s * 2 * kStayRanges];
    for (int k = 0; k < kStayRanges; ++k) {
      const auto [first, last] = ranges[static_cast<size_t>(k) < ranges.size() ? k : 0];
      row[k] = static_cast<uint8_t>(first);
      row[kStayRanges + k] = static_cast<uint8_t>(last - first);
    }
  }
  for (int c = 0; c < compiled.condition_count; ++c) {
    int e = dfa.entries[c];
    t.entry.push_back(static_cast<uint32_t>(e) << shift);
    for (int b = 0; b < 256; ++b) {
      int target = dfa.next[e][dfa.classes.of[b]];
      const bool same = same_at_word_start(compiled, c, b);
      uint16_t rule = 0;
      if (same && target != 0 && dfa.accept[target] != 0 && goes_nowhere(dfa, target)) {
        rule = static_cast<uint16_t>(dfa.accept[target]);
        if (compiled.echo_only[rule]) rule |= kSoloEchoOnly;
      }
      t.solo.push_back(rule);
      const int accepted = target != 0 ? dfa.accept[target] : 0;
      uint32_t form = 0;
      if (same && plain_rule(compiled, accepted)) {
        form = PackedForm::of(plain_output(compiled, accepted, {static_cast<uint8_t>(b)})).word;
      }
      t.memo_first.push_back(static_cast<uint32_t>(target) << shift);
      t.memo_first.push_back(form);
    }
  }
  for (int c = 0; c < compiled.condition_count; ++c)
    t.word_entry.push_back(static_cast<uint32_t>(dfa.entries[compiled.word_entry[c]]) << shift);
  t.trail_head.assign(compiled.rule_count + 1, 0);
  for (int r = 0; r <= compiled.rule_count; ++r)
    if (compiled.trail_entry[r] >= 0)
      t.trail_head[r] = static_cast<uint32_t>(dfa.entries[compiled.trail_entry[r]]) << shift;
  add_cover_rows(dfa, t);
  t.plain = plain_spans(compiled);
  t.rule_output.assign(compiled.rule_count + 1, 0);
  for (int r = 1; r <= compiled.rule_count; ++r) {
    if (!compiled.echo_only[r] && !(compiled.emits[r] != 0 && compiled.emits[r] < 0x10000))
      continue;
    if (compiled.echo_only[r]) {
      t.rule_output[r] = kEchoOutput;
      continue;
    }
    t.rule_output[r] = PackedForm::of(plain_output(compiled, r, {})).word;
  }
  return t;
}

namespace {

PlainSpanTables plain_view(const PlainSpanData& d) {
  return {d.enabled ? 1u : 0u,  d.form.data(),    d.form_planes.data(), d.inside.data(),
          d.first.data(),       d.second.data(),  d.planes.data(),      d.head_row.data(),
          d.second_key.data(),  d.digraph.data(), d.back_class.data(),  d.back_next.data(),
          d.back_accept.data(), d.back_classes,   d.back_start};
}

}  // namespace

DfaTables TableData::view() const {
  plain_views_.clear();
  for (const PlainSpanData& d : plain) plain_views_.push_back(plain_view(d));
  return {byte_class.data(),
          next.data(),
          shift,
          static_cast<uint32_t>(info.size()),
          info.data(),
          accel_bytes.data(),
          stays_in_ranges.data(),
          stay_ranges.data(),
          entry.data(),
          static_cast<uint32_t>(entry.size()),
          trail_head.data(),
          rule_count,
          solo.data(),
          memo_first.data(),
          cover_row.data(),
          covered.data(),
          plain_views_.data(),
          rule_output.data(),
          word_entry.data()};
}

void emit_tables(const CompiledRuleSet& compiled, const std::string& rule_set_name,
                 const std::string& name_space, std::ostream& out) {
  const TableData t = build_table_data(compiled);
  const size_t states = t.info.size();
  const uint32_t shift = t.shift;
  size_t accelerated = 0;
  for (uint16_t info : t.info) accelerated += (info & kAccelerated) != 0;
  size_t in_ranges = 0;
  for (uint8_t flag : t.stays_in_ranges) in_ranges += flag;
  out << "// Generated by rulegen from the rule set \"" << rule_set_name << "\"; do not edit.\n"
      << "// " << states << " states (" << accelerated << " accelerated, " << in_ranges
      << " staying in ranges), " << compiled.dfa.classes.count << " byte classes, stride "
      << (1 << shift) << ", transition table " << t.next.size() * 4 / 1024 << " KiB.\n"
      << "// clang-format off\n"
      << "#include \"core/runtime/tables.h\"\n\n"
      << "namespace " << name_space << " {\nnamespace {\n\n";
  emit_array(out, "uint8_t", "kByteClass", t.byte_class, 16);
  emit_array(out, "uint32_t", "kNext", t.next, 1 << std::min<uint32_t>(shift, 4));
  emit_array(out, "uint16_t", "kInfo", t.info, 16);
  emit_array(out, "uint8_t", "kAccelBytes", t.accel_bytes, 24);
  emit_array(out, "uint8_t", "kStaysInRanges", t.stays_in_ranges, 32);
  emit_array(out, "uint8_t", "kStayRangeBytes", t.stay_ranges, 16);
  emit_array(out, "uint32_t", "kEntry", t.entry, 8);
  emit_array(out, "uint32_t", "kTrailHead", t.trail_head, 8);
  emit_array(out, "uint16_t", "kSolo", t.solo, 16);
  emit_array(out, "uint32_t", "kMemoFirst", t.memo_first, 16);
  emit_array(out, "uint32_t", "kCoverRow", t.cover_row, 16);
  emit_array(out, "uint64_t", "kCovered", t.covered, 4);
  for (size_t c = 0; c < t.plain.size(); ++c) {
    const PlainSpanData& d = t.plain[c];
    const std::string n = std::to_string(c);
    out << "// Plain spans of condition " << c << ": " << (d.enabled ? "on" : "off") << ", "
        << d.stop_rounds << " stops chosen, " << d.back_accept.size() / d.back_classes
        << " back-off states; " << d.stop_share << " per mille of the typical text stops ("
        << d.bucket_extra << " bytes by the buckets alone).\n";
    emit_array(out, "uint32_t", ("kPlainForm" + n).c_str(), d.form, 8);
    emit_array(out, "uint8_t", ("kPlainFormPlanes" + n).c_str(), d.form_planes, 32);
    emit_array(out, "uint8_t", ("kPlainInside" + n).c_str(), d.inside, 32);
    emit_array(out, "uint16_t", ("kPlainFirst" + n).c_str(), d.first, 16);
    emit_array(out, "uint16_t", ("kPlainSecond" + n).c_str(), d.second, 16);
    emit_array(out, "uint8_t", ("kPlainPlanes" + n).c_str(), d.planes, 32);
    emit_array(out, "uint8_t", ("kPlainHeadRow" + n).c_str(), d.head_row, 32);
    emit_array(out, "uint8_t", ("kPlainSecondKey" + n).c_str(), d.second_key, 32);
    emit_array(out, "uint32_t", ("kPlainDigraph" + n).c_str(), d.digraph, 8);
    emit_array(out, "uint8_t", ("kPlainBackClass" + n).c_str(), d.back_class, 32);
    emit_array(out, "uint32_t", ("kPlainBackNext" + n).c_str(), d.back_next, 16);
    emit_array(out, "uint8_t", ("kPlainBackAccept" + n).c_str(), d.back_accept, 32);
  }
  emit_array(out, "uint32_t", "kRuleOutput", t.rule_output, 8);
  emit_array(out, "uint32_t", "kWordEntry", t.word_entry, 8);
  out << "const lex::PlainSpanTables kPlain[" << t.plain.size() << "] = {\n";
  for (size_t c = 0; c < t.plain.size(); ++c) {
    const PlainSpanData& d = t.plain[c];
    const std::string n = std::to_string(c);
    out << "    {" << (d.enabled ? 1 : 0) << ", kPlainForm" << n << ", kPlainFormPlanes" << n
        << ", kPlainInside" << n << ", kPlainFirst" << n << ", kPlainSecond" << n
        << ", kPlainPlanes" << n << ", kPlainHeadRow" << n << ", kPlainSecondKey" << n
        << ", kPlainDigraph" << n << ", kPlainBackClass" << n << ", kPlainBackNext" << n
        << ", kPlainBackAccept" << n << ", " << d.back_classes << ", " << d.back_start << "},\n";
  }
  out << "};\n\n";
  out << "}  // namespace\n\n"
      << "extern const lex::DfaTables kTables;\n"
      << "const lex::DfaTables kTables = {\n"
      << "    kByteClass, kNext, " << shift << ", " << states
      << ", kInfo, kAccelBytes, kStaysInRanges, kStayRangeBytes,\n"
      << "    kEntry,\n"
      << "    " << compiled.condition_count << ", kTrailHead, " << compiled.rule_count
      << ", kSolo, kMemoFirst, kCoverRow, kCovered, kPlain,\n    "
         "kRuleOutput, kWordEntry,\n};\n\n"
      << "}  // namespace " << name_space << "\n";
}

namespace {

// The plain-span stops of each condition: bytes that always stop, then per
// first byte the second bytes that stop with it, as ranges.
void dump_plain_stops(const CompiledRuleSet& compiled, std::ostream& out,
                      const std::function<void(int)>& show) {
  const std::vector<PlainSpanData> plain = plain_spans(compiled);
  for (size_t c = 0; c < plain.size(); ++c) {
    const PlainSpanData& d = plain[c];
    out << "plain spans of condition " << c << (d.enabled ? "" : " (off)") << ":";
    auto stops = [&d](int x, int y) { return (d.first[x] & d.second[y] & kStopBits) != 0; };
    auto always = [&stops](int x) {
      for (int y = 0; y < 256; ++y)
        if (!stops(x, y)) return false;
      return true;
    };
    out << "\n  stops alone:";
    for (int x = 0; x < 256; ++x)
      if (always(x)) {
        out << " ";
        show(x);
      }
    out << "\n";
    for (int x = 0; x < 256; ++x) {
      if (always(x)) continue;
      bool any = false;
      for (int y = 0; y < 256;) {
        if (!stops(x, y)) {
          ++y;
          continue;
        }
        int end = y;
        while (end + 1 < 256 && stops(x, end + 1)) ++end;
        if (!any) {
          out << "  ";
          show(x);
          out << " before";
          any = true;
        }
        out << " ";
        show(y);
        if (end > y) {
          out << "-";
          show(end);
        }
        y = end + 1;
      }
      if (any) out << "\n";
    }
  }
}

}  // namespace

void dump_automaton(const CompiledRuleSet& compiled, std::ostream& out) {
  const Dfa& dfa = compiled.dfa;
  out << dfa.next.size() << " states, " << dfa.classes.count << " byte classes\nentries:";
  for (int e : dfa.entries) out << " " << e;
  out << "\n";
  auto show = [&out](int b) {
    if (b > 0x20 && b < 0x7F)
      out << static_cast<char>(b);
    else
      out << "\\x" << std::hex << std::setw(2) << std::setfill('0') << b << std::dec;
  };
  for (size_t s = 0; s < dfa.next.size(); ++s) {
    out << "state " << s;
    if (dfa.accept[s]) out << " accepts rule " << dfa.accept[s];
    out << "\n";
    int b = 0;
    while (b < 256) {
      int target = dfa.next[s][dfa.classes.of[b]];
      int end = b;
      while (end + 1 < 256 && dfa.next[s][dfa.classes.of[end + 1]] == target) ++end;
      if (target != 0) {
        out << "  ";
        show(b);
        if (end > b) {
          out << "-";
          show(end);
        }
        out << " -> " << target << "\n";
      }
      b = end + 1;
    }
  }
  dump_plain_stops(compiled, out, show);
}

}  // namespace lex
