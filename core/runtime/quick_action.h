// SPDX-License-Identifier: MIT
// One-step actions that fast paths carry out themselves: a rule whose whole
// action is to echo its match, or to emit one code point (below U+10000,
// whose form fits a packed word), needs no trip
// through the general action loop; nor does one that echoes its match (or
// gives all of it back) and then changes the start condition once (a tag
// that opens or closes a block), after which the fast path returns, as its
// tables are the old condition's. `quick_action_of` reads that off a rule's
// steps; it is constexpr, so a program can hold a table of them as data.
#pragma once

#include <array>
#include <cstdint>

#include "core/rule.h"
#include "core/runtime/packed_form.h"

namespace lex {

struct QuickAction {
  enum Kind : uint8_t { kNone, kEmit, kEcho, kCustom, kState };
  Kind kind = kNone;
  PackedForm form;  // kEmit: the code point's UTF-8 form
  // kState: whether the match is echoed (else it is all given back), then
  // the change of condition (a push, pop or begin step).
  bool echo = false;
  Step state;
};

// The quick form of `rule`'s action, kNone when it has several steps. (A
// rule with trailing context also needs its match cut first: callers check
// the tables for that.)
constexpr QuickAction quick_action_of(const Rule& rule) {
  QuickAction quick;
  const auto& steps = rule.action.steps;
  auto changes_state = [](const Step& step) {
    return step.op == Op::kPushState || step.op == Op::kPopState || step.op == Op::kBeginState;
  };
  if ((steps[0].op == Op::kEcho || (steps[0].op == Op::kGiveBack && steps[0].arg == 0)) &&
      changes_state(steps[1]) && (steps.size() == 2 || steps[2].op == Op::kEnd)) {
    quick.kind = QuickAction::kState;
    quick.echo = steps[0].op == Op::kEcho;
    quick.state = steps[1];
    return quick;
  }
  if (steps[1].op != Op::kEnd) return quick;
  if (steps[0].op == Op::kEmit) {
    if (steps[0].arg >= 0x10000) return quick;
    quick.kind = QuickAction::kEmit;
    quick.form = PackedForm::of_code_point(steps[0].arg);
  } else if (steps[0].op == Op::kEcho) {
    quick.kind = QuickAction::kEcho;
  } else if (steps[0].op == Op::kCustom) {
    quick.kind = QuickAction::kCustom;
  }
  return quick;
}

// The quick actions of a rule list, by rule number (entry 0 is unused).
template <size_t N>
constexpr std::array<QuickAction, N + 1> quick_actions_of(const std::array<Rule, N>& rules) {
  std::array<QuickAction, N + 1> table{};
  for (size_t i = 0; i < N; ++i) table[i + 1] = quick_action_of(rules[i]);
  return table;
}

}  // namespace lex
