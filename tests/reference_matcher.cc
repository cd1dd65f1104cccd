// SPDX-License-Identifier: MIT
// The reference matcher (see reference_matcher.h).
#include "tests/reference_matcher.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "core/runtime/word_chars.h"

namespace lex::testing {

// A set of input positions, sorted and without repeats.
using Positions = std::vector<size_t>;

// Sets of positions lent to the walk steps below, each for as long as the
// step that took it runs: once the spares have grown, the walks allocate
// nothing.
class Spares {
 public:
  // What one step takes; given back when it returns.
  class Lease {
   public:
    explicit Lease(Spares& spares) : spares_(spares), first_(spares.used_) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { spares_.used_ = first_; }
    Positions& take() {
      if (spares_.used_ == spares_.all_.size())
        spares_.all_.push_back(std::make_unique<Positions>());
      Positions& positions = *spares_.all_[spares_.used_++];
      positions.clear();
      return positions;
    }

   private:
    Spares& spares_;
    size_t first_;
  };

 private:
  std::vector<std::unique_ptr<Positions>> all_;  // taking more moves none
  size_t used_ = 0;
};

namespace {

// `all` with the positions of `more` added.
void add(Positions& all, const Positions& more, Positions& scratch) {
  if (more.empty()) return;
  if (all.empty()) {
    all = more;
    return;
  }
  scratch.clear();
  std::set_union(all.begin(), all.end(), more.begin(), more.end(), std::back_inserter(scratch));
  all.swap(scratch);
}

// Every position where a match of `node` that starts at one of `starts` can
// end, into `out` (not `starts`); `work` counts the positions looked at.
void ends(const Node& node, std::string_view input, const Positions& starts, Positions& out,
          size_t& work, Spares& spares) {
  switch (node.kind) {
    case Node::Kind::kEmpty:
      out = starts;
      return;
    case Node::Kind::kBytes: {
      out.clear();
      work += starts.size();
      for (size_t at : starts)
        if (at < input.size() && node.bytes.test(static_cast<unsigned char>(input[at])))
          out.push_back(at + 1);
      return;
    }
    case Node::Kind::kConcat: {
      Spares::Lease lease(spares);
      Positions* next = &lease.take();
      Positions* other = &lease.take();
      const Positions* at = &starts;
      for (size_t i = 0; i < node.items.size(); ++i) {
        if (at->empty()) break;
        // The last part's ends are the result.
        Positions* into = i + 1 == node.items.size() ? &out : next;
        ends(*node.items[i], input, *at, *into, work, spares);
        if (into == &out) return;
        at = next;
        std::swap(next, other);
      }
      out = *at;
      return;
    }
    case Node::Kind::kAlternate: {
      Spares::Lease lease(spares);
      Positions& part = lease.take();
      Positions& scratch = lease.take();
      out.clear();
      for (const NodePtr& item : node.items) {
        ends(*item, input, starts, part, work, spares);
        add(out, part, scratch);
      }
      return;
    }
    case Node::Kind::kRepeat: {
      const Node& item = *node.items[0];
      Spares::Lease lease(spares);
      Positions* next = &lease.take();
      Positions* other = &lease.take();
      Positions& scratch = lease.take();
      const Positions* at = &starts;
      for (int i = 0; i < node.min && !at->empty(); ++i) {
        ends(item, input, *at, *next, work, spares);
        at = next;
        std::swap(next, other);
      }
      if (node.max == -1 && item.kind == Node::Kind::kBytes) {
        // A run of the item's bytes from each start; a start inside the
        // run of an earlier one ends where that run ends.
        out.clear();
        size_t reached = 0;
        for (size_t start : *at) {
          if (!out.empty() && start <= reached) continue;
          size_t end = start;
          out.push_back(end);
          while (end < input.size() && item.bytes.test(static_cast<unsigned char>(input[end]))) {
            ++work;
            out.push_back(++end);
          }
          reached = end;
        }
      } else if (node.max == -1) {
        // Go on while new positions turn up.
        out = *at;  // the positions seen
        Positions& fresh = lease.take();
        fresh = *at;
        Positions& reached = *next;
        while (!fresh.empty()) {
          ends(item, input, fresh, reached, work, spares);
          fresh.clear();
          std::set_difference(reached.begin(), reached.end(), out.begin(), out.end(),
                              std::back_inserter(fresh));
          add(out, reached, scratch);
        }
      } else {
        out = *at;
        for (int i = node.min; i < node.max && !at->empty(); ++i) {
          ends(item, input, *at, *next, work, spares);
          at = next;
          std::swap(next, other);
          add(out, *at, scratch);
        }
      }
      return;
    }
  }
  out.clear();
}

// The bytes a match of `node` can begin with, added to `first`; returns
// whether `node` can match the empty text.
bool first_bytes(const Node& node, ByteSet& first) {
  switch (node.kind) {
    case Node::Kind::kEmpty:
      return true;
    case Node::Kind::kBytes:
      first |= node.bytes;
      return false;
    case Node::Kind::kConcat:
      for (const NodePtr& item : node.items)
        if (!first_bytes(*item, first)) return false;
      return true;
    case Node::Kind::kAlternate: {
      bool empty = false;
      for (const NodePtr& item : node.items) empty = first_bytes(*item, first) || empty;
      return empty;
    }
    case Node::Kind::kRepeat:
      return first_bytes(*node.items[0], first) || node.min == 0;
  }
  return true;
}

}  // namespace

void ReferenceState::push_state(int condition) {
  stack_.push_back(condition_);
  condition_ = condition;
}

bool ReferenceState::pop_state() {
  if (stack_.empty()) {
    underflow_ = true;
    return false;
  }
  condition_ = stack_.back();
  stack_.pop_back();
  return true;
}

std::string utf8(uint32_t v) {
  std::string bytes;
  auto put = [&](uint32_t byte) { bytes += static_cast<char>(byte); };
  if (v < 0x80) {
    put(v);
  } else if (v < 0x800) {
    put(0xC0 | (v >> 6));
    put(0x80 | (v & 0x3F));
  } else if (v < 0x10000) {
    put(0xE0 | (v >> 12));
    put(0x80 | ((v >> 6) & 0x3F));
    put(0x80 | (v & 0x3F));
  } else if (v < 0x200000) {
    put(0xF0 | (v >> 18));
    put(0x80 | ((v >> 12) & 0x3F));
    put(0x80 | ((v >> 6) & 0x3F));
    put(0x80 | (v & 0x3F));
  }
  return bytes;
}

ReferenceMatcher::~ReferenceMatcher() = default;

ReferenceMatcher::ReferenceMatcher(const RuleSet& rules) : spares_(std::make_unique<Spares>()) {
  for (const Rule& rule : rules.rules) {
    ParsedRule parsed{&rule, parse_pattern(rule.pattern, rules.definitions), {}, false};
    parsed.empty_matches = first_bytes(*parsed.pattern.head, parsed.first);
    rules_.push_back(std::move(parsed));
  }
  // Which rules can match where, in the order of their numbers.
  for (int condition = 0; condition < kConditions; ++condition) {
    for (size_t i = 0; i < rules_.size(); ++i) {
      const ParsedRule& parsed = rules_[i];
      if (!parsed.rule->conditions.has(condition)) continue;
      if (parsed.empty_matches) at_end_[condition].push_back(i);
      for (int byte = 0; byte < 256; ++byte)
        if (parsed.empty_matches || parsed.first.test(static_cast<size_t>(byte)))
          at_byte_[condition * 256 + byte].push_back(i);
    }
  }
}

ReferenceMatcher::Choice ReferenceMatcher::choose(std::string_view input, size_t start,
                                                  int condition, size_t& work) const {
  Choice best;
  size_t best_whole = 0;  // the length the winner competed with (r s for r/s)
  // The rules of `condition` whose match can begin with the byte at
  // `start` (or be empty).
  if (condition < 0 || condition >= kConditions) return best;
  const std::vector<size_t>& candidates =
      start == input.size() ? at_end_[condition]
                            : at_byte_[condition * 256 + static_cast<unsigned char>(input[start])];
  // A word starts where the character before is no letter, or at the
  // start of the input.
  std::string before =
      "    " + std::string(input.substr(start >= 4 ? start - 4 : 0, std::min<size_t>(start, 4)));
  const bool word_start =
      !lex::letter_before(reinterpret_cast<const uint8_t*>(before.data()) + before.size());
  for (size_t index : candidates) {
    const ParsedRule& parsed = rules_[index];
    if (parsed.pattern.word_start && !word_start) continue;
    Spares::Lease lease(*spares_);
    Positions& from = lease.take();
    from.push_back(start);
    Positions& heads = lease.take();
    ends(*parsed.pattern.head, input, from, heads, work, *spares_);
    Positions* trailed = &heads;
    if (parsed.pattern.trail) {
      trailed = &lease.take();
      ends(*parsed.pattern.trail, input, heads, *trailed, work, *spares_);
    }
    const Positions& whole = *trailed;
    if (whole.empty()) continue;
    const size_t length = whole.back() - start;
    if (length == 0 || length <= best_whole) continue;
    best_whole = length;
    best.rule = parsed.rule->number;
    best.length = length;
    if (parsed.pattern.trail) {
      // The last end of r that lies within the whole match r s.
      auto after = std::upper_bound(heads.begin(), heads.end(), whole.back());
      best.length = *std::prev(after) - start;
    }
  }
  return best;
}

ReferenceResult ReferenceMatcher::scan(std::string_view input, int condition,
                                       const ReferenceCustom& custom,
                                       ReferenceBudget budget) const {
  ReferenceResult result;
  size_t work = 0;
  ReferenceState state;
  state.condition_ = condition;
  state.output_ = &result.output;
  size_t pos = 0;
  // Tokens in a row that gave back their whole match; each must change the
  // condition, so a long run of them means the scan never ends.
  int empty_run = 0;
  while (pos < input.size()) {
    Choice choice = choose(input, pos, state.condition_, work);
    result.work = work;
    if ((budget.total != 0 && work > budget.total) ||
        (budget.pace != 0 && work > budget.base + budget.pace * (pos + 1))) {
      result.gave_up = true;
      return result;
    }
    if (choice.rule == 0) {
      result.error = "no rule matches";
      return result;
    }
    state.match_ = input.substr(pos, choice.length);
    state.length_ = choice.length;
    result.tokens.push_back({choice.rule, std::string(state.match_)});
    const Rule& rule = *rules_[choice.rule - 1].rule;
    for (const Step& step : rule.action.steps) {
      if (step.op == Op::kEnd) break;
      switch (step.op) {
        case Op::kEnd:
          break;
        case Op::kEcho:
          result.output.append(state.text());
          break;
        case Op::kEmit:
          result.output += utf8(step.arg);
          break;
        case Op::kWrite:
          result.output.append(step.text, std::strlen(step.text));
          break;
        case Op::kPushState:
          state.push_state(static_cast<int>(step.arg));
          break;
        case Op::kPopState:
          state.pop_state();
          break;
        case Op::kBeginState:
          state.begin_state(static_cast<int>(step.arg));
          break;
        case Op::kGiveBack:
          state.give_back(step.arg);
          break;
        case Op::kCustom:
          if (custom) {
            custom(step.arg, state);
          } else {
            result.output += "{" + std::to_string(step.arg) + "}";
          }
          break;
      }
      if (state.underflow_) {
        result.error = "start-condition stack underflow";
        return result;
      }
    }
    if (state.length_ == 0) {
      if (++empty_run > 1000) {
        result.error = "no progress: the whole match is given back again and again";
        return result;
      }
    } else {
      empty_run = 0;
    }
    pos += state.length_;
  }
  return result;
}

}  // namespace lex::testing
