// SPDX-License-Identifier: MIT
// Rule data shared by the build-time rule compiler and the programs.
//
// A rule set is written as plain compiled-in data that reads like a rule
// table: number, start conditions, pattern in the house notation, action.
// The build-time compiler (rulegen) reads the patterns and turns the whole set
// into automaton tables; the program reads the actions of the same data, so
// the two can never drift apart.
//
//   {54, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE}, "D(&nbsp;)?Ž", {emit(0x040F)}},
//
// The last rule of every set is the default rule: every start condition, the
// pattern kAnyByte, action echo.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

namespace lex {

// One step of an action; an action runs its steps left to right.
enum class Op : uint8_t {
  kEnd,         // no step (fills the unused slots of an Action)
  kEcho,        // write the matched text unchanged
  kEmit,        // write code point `arg` as UTF-8
  kWrite,       // write the zero-terminated bytes `text` unchanged
  kPushState,   // push the current condition, make `arg` current
  kPopState,    // make the condition on top of the stack current
  kBeginState,  // make `arg` current; the stack is not touched
  kGiveBack,    // keep only the first `arg` bytes of the match
  kCustom,      // program-specific step number `arg`
};

struct Step {
  Op op = Op::kEnd;
  uint32_t arg = 0;
  const char* text = nullptr;
};

constexpr Step echo() { return {Op::kEcho, 0, nullptr}; }
constexpr Step emit(uint32_t code_point) { return {Op::kEmit, code_point, nullptr}; }
constexpr Step write(const char* text) { return {Op::kWrite, 0, text}; }
constexpr Step push_state(int condition) {
  return {Op::kPushState, static_cast<uint32_t>(condition), nullptr};
}
constexpr Step pop_state() { return {Op::kPopState, 0, nullptr}; }
constexpr Step begin_state(int condition) {
  return {Op::kBeginState, static_cast<uint32_t>(condition), nullptr};
}
constexpr Step give_back(uint32_t keep) { return {Op::kGiveBack, keep, nullptr}; }
constexpr Step custom(uint32_t id) { return {Op::kCustom, id, nullptr}; }

inline constexpr int kMaxSteps = 4;

struct Action {
  std::array<Step, kMaxSteps> steps{};
  constexpr Action() = default;
  constexpr Action(std::initializer_list<Step> list) {
    int i = 0;
    for (const Step& step : list) steps[i++] = step;
  }
};

// The start conditions in which a rule is active, as a bit mask.
struct Conditions {
  uint32_t mask = 0;
  constexpr Conditions() = default;
  constexpr Conditions(std::initializer_list<int> list) {
    for (int condition : list) mask |= uint32_t{1} << condition;
  }
  constexpr bool has(int condition) const { return (mask >> condition) & 1; }
};

// Every start condition (the default rule is active in all of them).
inline constexpr Conditions kEveryCondition = [] {
  Conditions all;
  all.mask = ~uint32_t{0};
  return all;
}();

// The pattern of the default rule: one byte of any value, newline included.
inline constexpr const char* kAnyByte = "(.|\\n)";

struct Rule {
  int number = 0;
  Conditions conditions;
  const char* pattern = nullptr;
  Action action;
};

// A named sub-pattern, written {NAME} in patterns.
struct Definition {
  const char* name;
  const char* pattern;
};

// A whole rule set: rules in priority order, numbered 1, 2, ... with the
// default rule last.
struct RuleSet {
  const char* name;  // used in generated identifiers and messages
  std::span<const Rule> rules;
  std::span<const Definition> definitions;
  std::span<const char* const> condition_names;
  // A typical text of the program: how often bytes and pairs occur in it
  // decides where the fast paths stop (never what they write).
  const char* typical_text = "";
};

// Joins rule families into one list ordered by rule number (at compile time).
template <std::size_t... N>
constexpr auto join_rules(const std::array<Rule, N>&... families) {
  std::array<Rule, (N + ...)> all{};
  std::size_t at = 0;
  ((std::copy(families.begin(), families.end(), all.begin() + at), at += N), ...);
  for (std::size_t i = 1; i < all.size(); ++i)
    for (std::size_t j = i; j > 0 && all[j - 1].number > all[j].number; --j)
      std::swap(all[j - 1], all[j]);
  return all;
}

// True when the rules are numbered 1, 2, ... without gaps.
template <std::size_t N>
constexpr bool numbered_in_order(const std::array<Rule, N>& rules) {
  for (std::size_t i = 0; i < N; ++i)
    if (rules[i].number != static_cast<int>(i) + 1) return false;
  return true;
}

}  // namespace lex
