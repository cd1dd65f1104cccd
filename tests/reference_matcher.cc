// SPDX-License-Identifier: MIT
// The reference matcher (see reference_matcher.h).
#include "tests/reference_matcher.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>

namespace lex::testing {
namespace {

// A set of input positions, sorted and without repeats.
using Positions = std::vector<size_t>;

Positions merge(const Positions& a, const Positions& b) {
  Positions all;
  all.reserve(a.size() + b.size());
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(all));
  return all;
}

// Every position where a match of `node` that starts at one of `starts` can
// end; `work` counts the positions looked at.
Positions ends(const Node& node, std::string_view input, const Positions& starts, size_t& work) {
  switch (node.kind) {
    case Node::Kind::kEmpty:
      return starts;
    case Node::Kind::kBytes: {
      Positions next;
      work += starts.size();
      for (size_t at : starts)
        if (at < input.size() && node.bytes.test(static_cast<unsigned char>(input[at])))
          next.push_back(at + 1);
      return next;
    }
    case Node::Kind::kConcat: {
      Positions at = starts;
      for (const NodePtr& item : node.items) {
        if (at.empty()) break;
        at = ends(*item, input, at, work);
      }
      return at;
    }
    case Node::Kind::kAlternate: {
      Positions all;
      for (const NodePtr& item : node.items) all = merge(all, ends(*item, input, starts, work));
      return all;
    }
    case Node::Kind::kRepeat: {
      const Node& item = *node.items[0];
      Positions at = starts;
      for (int i = 0; i < node.min && !at.empty(); ++i) at = ends(item, input, at, work);
      Positions all = at;
      if (node.max == -1 && item.kind == Node::Kind::kBytes) {
        // A run of the item's bytes from each start; a start inside the
        // run of an earlier one ends where that run ends.
        all.clear();
        size_t reached = 0;
        for (size_t start : at) {
          if (!all.empty() && start <= reached) continue;
          size_t end = start;
          all.push_back(end);
          while (end < input.size() && item.bytes.test(static_cast<unsigned char>(input[end]))) {
            ++work;
            all.push_back(++end);
          }
          reached = end;
        }
      } else if (node.max == -1) {
        // Go on while new positions turn up.
        std::set<size_t> seen(at.begin(), at.end());
        Positions fresh = at;
        while (!fresh.empty()) {
          Positions next = ends(item, input, fresh, work);
          fresh.clear();
          for (size_t end : next)
            if (seen.insert(end).second) fresh.push_back(end);
        }
        all.assign(seen.begin(), seen.end());
      } else {
        for (int i = node.min; i < node.max && !at.empty(); ++i) {
          at = ends(item, input, at, work);
          all = merge(all, at);
        }
      }
      return all;
    }
  }
  return {};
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

ReferenceMatcher::ReferenceMatcher(const RuleSet& rules) {
  for (const Rule& rule : rules.rules) {
    ParsedRule parsed{&rule, parse_pattern(rule.pattern, rules.definitions), {}, false};
    parsed.empty_matches = first_bytes(*parsed.pattern.head, parsed.first);
    rules_.push_back(std::move(parsed));
  }
}

ReferenceMatcher::Choice ReferenceMatcher::choose(std::string_view input, size_t start,
                                                  int condition, size_t& work) const {
  Choice best;
  size_t best_whole = 0;  // the length the winner competed with (r s for r/s)
  for (const ParsedRule& parsed : rules_) {
    if (!parsed.rule->conditions.has(condition)) continue;
    // A match that must begin with a byte other than the one at `start`.
    if (!parsed.empty_matches &&
        (start == input.size() || !parsed.first.test(static_cast<unsigned char>(input[start]))))
      continue;
    Positions heads = ends(*parsed.pattern.head, input, {start}, work);
    Positions whole =
        parsed.pattern.trail ? ends(*parsed.pattern.trail, input, heads, work) : heads;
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
                                       const ReferenceCustom& custom, size_t budget) const {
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
    if (budget != 0 && work > budget) {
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
