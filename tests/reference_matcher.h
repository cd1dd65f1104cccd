// SPDX-License-Identifier: MIT
// A deliberately simple second interpretation of a rule set, for checking
// the scanning engine against it.
//
// It shares nothing with the automaton compiler or the runtime: it takes
// each rule's syntax tree from the pattern parser and, at every token start,
// computes the set of positions where the pattern can end by walking the
// tree over sets of positions. The longest match wins, the lowest rule
// number on ties; a rule r/s competes with its longest r-then-s and, when it
// wins, is cut to the last end of r (from the token start) that lies within
// that match; a rule \<r competes only where a word starts. The action steps are then carried out one by one on a plain
// string of output, a condition and a stack.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/compiler/pattern.h"
#include "core/rule.h"
#include "tests/engine_harness.h"

namespace lex::testing {

// What a custom step sees of the reference scan, and may change.
class ReferenceState {
 public:
  // The matched text at its current length.
  std::string_view text() const { return match_.substr(0, length_); }
  size_t length() const { return length_; }
  void give_back(size_t keep) { length_ = keep < length_ ? keep : length_; }

  int condition() const { return condition_; }
  const std::vector<int>& stack() const { return stack_; }
  void begin_state(int condition) { condition_ = condition; }
  void push_state(int condition);
  // False when the stack is empty: the scan then stops with the underflow.
  bool pop_state();

  void write(std::string_view bytes) { output_->append(bytes); }

 private:
  friend class ReferenceMatcher;
  std::string_view match_;
  size_t length_ = 0;
  int condition_ = 0;
  std::vector<int> stack_;
  std::string* output_ = nullptr;
  bool underflow_ = false;
};

// Carries out custom step `id`; by default a custom step writes "{id}".
using ReferenceCustom = std::function<void(uint32_t id, ReferenceState& state)>;

// A reference scan: the tokens and output, and the fatal message that ended
// it early ("start-condition stack underflow"), if any. A scan that stops
// making progress (an action that gives back the whole match and leaves the
// condition as it was, over and over) ends with a message too. A scan that
// used up its work budget ends with `gave_up` and proves nothing.
struct ReferenceResult : ScanResult {
  std::string error;
  bool gave_up = false;
  size_t work = 0;  // positions the walks looked at
};

// The positions the walks of a scan may look at: `total` in all (0: no
// limit) and, with a `pace`, `base` + `pace` per byte up to the token start
// walked from, so that a scan that runs far over its way gives up early.
// The matcher is quadratic where a pattern can run on (a long unclosed
// tag), so that long texts need a budget.
struct ReferenceBudget {
  size_t total = 0;
  size_t base = 0;
  size_t pace = 0;
};

class Spares;

class ReferenceMatcher {
 public:
  // Parses every pattern of `rules` (throws PatternError).
  explicit ReferenceMatcher(const RuleSet& rules);
  ~ReferenceMatcher();
  ReferenceMatcher(const ReferenceMatcher&) = delete;
  ReferenceMatcher& operator=(const ReferenceMatcher&) = delete;

  // The rule that wins at `start` in `condition` and the length of its
  // match after the trailing-context cut; rule 0 when nothing matches.
  struct Choice {
    int rule = 0;
    size_t length = 0;
  };
  // `work` counts the positions the walks looked at.
  Choice choose(std::string_view input, size_t start, int condition, size_t& work) const;

  // `budget`: see ReferenceBudget.
  ReferenceResult scan(std::string_view input, int condition = 0,
                       const ReferenceCustom& custom = nullptr, ReferenceBudget budget = {}) const;

 private:
  struct ParsedRule {
    const Rule* rule;
    Pattern pattern;
    ByteSet first;       // the bytes a match can begin with
    bool empty_matches;  // whether the head can match the empty text
  };
  std::vector<ParsedRule> rules_;
  // By condition and first byte: the rules that can match there (indices
  // into rules_, in order); at_end_: those that can match the empty text.
  static constexpr int kConditions = 32;
  std::vector<std::vector<size_t>> at_byte_ = std::vector<std::vector<size_t>>(kConditions * 256);
  std::vector<std::vector<size_t>> at_end_ = std::vector<std::vector<size_t>>(kConditions);
  // The walks' sets of positions, kept from scan to scan (so a matcher is
  // used by one thread at a time).
  std::unique_ptr<Spares> spares_;
};

// The UTF-8 form of a code point, as the output writer forms it: 1 to 4
// bytes, nothing from 0x200000 on, code point 0 as one zero byte.
std::string utf8(uint32_t code_point);

}  // namespace lex::testing
