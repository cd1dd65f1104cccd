// SPDX-License-Identifier: MIT
// Differential tests: the scanning engine (compiled tables, memo, block-wise
// buffer) against the reference matcher, which reads the same rule set
// straight from the syntax trees. Random rule sets over a small alphabet,
// crafted inputs that stress the memo and the buffer growth, and the real
// rule sets of both programs on random inputs drawn from their own patterns.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "converter/rules.h"
#include "tests/engine_harness.h"
#include "tests/reference_matcher.h"
#include "tests/rule_inputs.h"
#include "transliterator/dictionary_rule_set.h"
#include "transliterator/looks_rule_set.h"
#include "transliterator/rule_set.h"
#include "transliterator/run.h"

namespace lex::testing {
namespace {

// ---------------------------------------------------------------------------
// Describing a case for a failure message.

std::string printable(std::string_view text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

// At most the first 3000 bytes of a long text, marked as cut.
std::string shortened(std::string text) {
  constexpr size_t kShown = 3000;
  if (text.size() <= kShown) return text;
  const size_t length = text.size();
  text.resize(kShown);
  return text + "... (" + std::to_string(length) + " bytes)";
}

std::string describe_step(const Step& step) {
  switch (step.op) {
    case Op::kEnd:
      return "";
    case Op::kEcho:
      return "echo";
    case Op::kEmit: {
      char text[24];
      std::snprintf(text, sizeof text, "emit(U+%04X)", step.arg);
      return text;
    }
    case Op::kWrite:
      return "write \"" + printable(step.text) + "\"";
    case Op::kPushState:
      return "push_state(" + std::to_string(step.arg) + ")";
    case Op::kPopState:
      return "pop_state";
    case Op::kBeginState:
      return "begin_state(" + std::to_string(step.arg) + ")";
    case Op::kGiveBack:
      return "give_back(" + std::to_string(step.arg) + ")";
    case Op::kCustom:
      return "custom(" + std::to_string(step.arg) + ")";
  }
  return "?";
}

std::string describe_rules(const RuleSet& rules) {
  std::string text;
  for (const Rule& rule : rules.rules) {
    text += "  " + std::to_string(rule.number) + " {";
    if (rule.conditions.mask == kEveryCondition.mask) {
      text += "*";
    } else {
      for (int c = 0; c < 32; ++c)
        if (rule.conditions.has(c)) text += (text.back() == '{' ? "" : ",") + std::to_string(c);
    }
    text += "} " + printable(rule.pattern) + "  ";
    for (const Step& step : rule.action.steps)
      if (step.op != Op::kEnd) text += describe_step(step) + "; ";
    text += "\n";
  }
  return text;
}

// ---------------------------------------------------------------------------
// Running both sides.

// Custom steps for a rule set: fresh handlers for every scan, so that a
// program's own counters start anew each time. Null factories mean the
// default handlers, which write "{id}".
struct CustomSteps {
  std::function<CustomHandler()> engine;
  std::function<ReferenceCustom()> reference;
};

// The engine's result for `input` read in blocks of 1, 3 and 8192 bytes,
// and with the marks of long attempts sampled a few positions behind their
// heads, must equal the reference's. Returns false (after reporting the
// case) when not.
// The rules of the reference tokens are added to `won` when it is given.
bool agree(const RuleSet& rules, const CompiledRules& compiled, const ReferenceMatcher& reference,
           const std::string& input, int condition = 0, const CustomSteps& customs = {},
           std::set<int>* won = nullptr) {
  ReferenceResult expected =
      reference.scan(input, condition, customs.reference ? customs.reference() : nullptr);
  if (!expected.error.empty()) {
    // The engine would end the process here; the case itself is unusable.
    ADD_FAILURE() << "reference scan stopped: " << expected.error << "\nrules:\n"
                  << describe_rules(rules) << "input: \"" << shortened(printable(input)) << "\"";
    return false;
  }
  if (won != nullptr)
    for (const Token& token : expected.tokens) won->insert(token.rule);
  const struct {
    int block;
    size_t marks_window;
  } runs[] = {{1, ScanBuffer::kMarksWindow},
              {3, ScanBuffer::kMarksWindow},
              {8192, ScanBuffer::kMarksWindow},
              {3, 5},
              {8192, 40}};
  for (const auto [block, marks_window] : runs) {
    HarnessScanner scanner(compiled);
    scanner.set_marks_window(marks_window);
    const ScanResult& actual =
        scanner.scan(input, block, condition, customs.engine ? customs.engine() : nullptr);
    if (actual.tokens == expected.tokens && actual.output == expected.output) continue;
    size_t first = 0;
    while (first < actual.tokens.size() && first < expected.tokens.size() &&
           actual.tokens[first] == expected.tokens[first])
      ++first;
    ADD_FAILURE() << "engine and reference differ (block size " << block << ", marks window "
                  << marks_window << ", start condition " << condition
                  << ", first differing token #" << first << ")\nrules:\n"
                  << describe_rules(rules) << "input (" << input.size() << " bytes): \""
                  << shortened(printable(input))
                  << "\"\nengine tokens:    " << shortened(describe(actual.tokens))
                  << "\nreference tokens: " << shortened(describe(expected.tokens))
                  << "\nengine output:    \"" << shortened(printable(actual.output)) << "\""
                  << "\nreference output: \"" << shortened(printable(expected.output)) << "\"";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Random rule sets.

// A rule set that owns its pattern texts.
struct OwnedRuleSet {
  std::deque<std::string> patterns;
  std::vector<Rule> rules;
  std::vector<const char*> names;
  RuleSet view() const { return {"random", rules, {}, names}; }
};

// The input alphabet: three letters, the two tag brackets, newline, NUL and
// 0x01 (which patterns use to name NUL's class).
constexpr char kAlphabet[] = {'a', 'b', 'c', '<', '>', '\n', '\0', '\x01'};

class RuleSetMaker {
 public:
  // With `word_starts`, some patterns match only where a word starts.
  explicit RuleSetMaker(uint32_t seed, bool word_starts = false)
      : rng_(seed), word_starts_(word_starts) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(int percent) { return pick(100) < percent; }

  std::string atom(int depth) {
    static const char* const kLiterals[] = {"a", "b", "c", "<", ">", "\\n", "\\x01"};
    static const char* const kSets[] = {"[ab]",     "[a-c]",    "[<>]",     "[^>]",    "[^a\\n]",
                                        "[^<>\\n]", "[b\\x01]", "[^\\x01]", "[\\n<c]", "[^abc]"};
    int kind = pick(depth > 0 ? 10 : 8);
    if (kind < 4) return kLiterals[pick(std::size(kLiterals))];
    if (kind < 5) return ".";
    if (kind < 8) return kSets[pick(std::size(kSets))];
    return "(" + alternation(depth - 1) + ")";
  }

  std::string repeated(int depth) {
    static const char* const kQuantifiers[] = {"*", "+", "?", "{2}", "{0,2}", "{1,3}", "{2,}"};
    std::string text = atom(depth);
    if (chance(35)) text += kQuantifiers[pick(std::size(kQuantifiers))];
    return text;
  }

  std::string concatenation(int depth) {
    if (chance(3)) return "";  // an empty alternative
    std::string text;
    for (int n = 1 + pick(3); n > 0; --n) text += repeated(depth);
    return text;
  }

  std::string alternation(int depth) {
    std::string text = concatenation(depth);
    while (chance(25)) text += "|" + concatenation(depth);
    return text;
  }

  std::string pattern(bool trailing) {
    for (;;) {
      std::string head = alternation(2);
      if (head.empty()) continue;
      if (!trailing) return head;
      // A head that can match the empty text would make the cut empty: no
      // rule of this system has one.
      if (matches_empty(*parse_pattern(head, {}).head)) continue;
      std::string trail = alternation(2);
      if (trail.empty()) trail = "a?";
      return head + "/" + trail;
    }
  }

  // An action for a rule active in `active` out of `count` conditions. The
  // stack never underflows: a condition other than 0 is only ever current
  // with a non-empty stack, so only rules inactive in condition 0 pop or
  // begin another condition. An action that gives back its whole match
  // always moves to a condition above every one the rule is active in, so
  // the scan always moves on.
  Action action(Conditions active, int count) {
    static const char* const kTexts[] = {"X", "", "yz", "\n"};
    static const uint32_t kCodePoints[] = {0x41,   0,       0xE9,     0x40F,    0x20AC,
                                           0xFFFF, 0x1F600, 0x10FFFF, 0x1FFFFF, 0x200000};
    const bool in_zero = active.has(0);
    int highest = 0;
    for (int c = 0; c < count; ++c)
      if (active.has(c)) highest = c;
    const int above = highest + 1 < count ? highest + 1 + pick(count - highest - 1) : -1;
    const int any = pick(count);
    const uint32_t keep = 1 + pick(3);
    switch (pick(14)) {
      case 0:
        return {write(kTexts[pick(std::size(kTexts))])};
      case 1:
        return {emit(kCodePoints[pick(std::size(kCodePoints))])};
      case 2:
        return {echo(), write(kTexts[pick(std::size(kTexts))])};
      case 3:
        return {echo(), push_state(any)};
      case 4:
        if (!in_zero) return {echo(), pop_state()};
        break;
      case 5:
        if (!in_zero || any == 0) return {echo(), begin_state(any)};
        break;
      case 6:
        return {give_back(keep), echo()};
      case 7:
        return {echo(), give_back(keep), write("|")};
      case 8:
        if (above >= 0) return {give_back(0), push_state(above)};
        break;
      case 9:
        if (above >= 0 && !in_zero) return {give_back(0), emit(0x17E), begin_state(above)};
        break;
      case 10:
        return {give_back(keep), echo(), push_state(any)};
      case 11:
        if (!in_zero) return {give_back(keep), pop_state(), echo()};
        break;
      case 12:
        return {custom(1 + pick(3))};
      default:
        break;
    }
    return {echo()};
  }

  OwnedRuleSet rule_set() {
    OwnedRuleSet set;
    const int count = 1 + pick(3);
    static const char* const kNames[] = {"C0", "C1", "C2"};
    set.names.assign(kNames, kNames + count);
    const int rules = 2 + pick(7);
    for (int number = 1; number <= rules; ++number) {
      Conditions active;
      while (active.mask == 0)
        for (int c = 0; c < count; ++c)
          if (chance(60)) active.mask |= uint32_t{1} << c;
      set.patterns.push_back(pattern(chance(25)));
      if (word_starts_ && chance(40) &&
          !matches_empty(*parse_pattern(set.patterns.back(), {}).head))
        set.patterns.back().insert(0, "\\<");
      set.rules.push_back({number, active, set.patterns.back().c_str(), action(active, count)});
    }
    set.rules.push_back({rules + 1, kEveryCondition, kAnyByte, {echo()}});
    return set;
  }

  std::string input() {
    static const int kWeights[] = {20, 15, 10, 15, 12, 8, 3, 3};
    std::discrete_distribution<int> letter(std::begin(kWeights), std::end(kWeights));
    std::string text;
    for (int n = pick(201); n > 0; --n) text += kAlphabet[letter(rng_)];
    return text;
  }

 private:
  std::mt19937 rng_;
  bool word_starts_;
};

class RandomRuleSets : public ::testing::TestWithParam<int> {};

TEST_P(RandomRuleSets, EngineAgreesWithReference) {
  constexpr int kSetsPerShard = 80;
  int failures = 0;
  for (int i = 0; i < kSetsPerShard && failures < 3; ++i) {
    const uint32_t seed = static_cast<uint32_t>(GetParam() * kSetsPerShard + i + 1);
    RuleSetMaker maker(seed);
    OwnedRuleSet owned = maker.rule_set();
    const RuleSet rules = owned.view();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::unique_ptr<CompiledRules> compiled;
    try {
      compiled = std::make_unique<CompiledRules>(rules);
    } catch (const std::exception& error) {
      ADD_FAILURE() << "cannot compile: " << error.what() << "\nrules:\n" << describe_rules(rules);
      ++failures;
      continue;
    }
    ReferenceMatcher reference(rules);
    for (int n = 0; n < 10; ++n) {
      if (!agree(rules, *compiled, reference, maker.input())) {
        ++failures;
        break;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomRuleSets, ::testing::Range(0, 4));

// The same with rules that match only where a word starts (the letters a, b
// and c continue a word, the other bytes of the alphabet do not): the
// engine's entries by the byte before against the reference's own test of
// it, in reads of one byte too.
class RandomWordStarts : public ::testing::TestWithParam<int> {};

TEST_P(RandomWordStarts, EngineAgreesWithReference) {
  constexpr int kSetsPerShard = 80;
  int failures = 0;
  for (int i = 0; i < kSetsPerShard && failures < 3; ++i) {
    const uint32_t seed = static_cast<uint32_t>(9000 + GetParam() * kSetsPerShard + i);
    RuleSetMaker maker(seed, true);
    OwnedRuleSet owned = maker.rule_set();
    const RuleSet rules = owned.view();
    SCOPED_TRACE("seed " + std::to_string(seed));
    const CompiledRules compiled(rules);
    ReferenceMatcher reference(rules);
    for (int n = 0; n < 10; ++n) {
      if (!agree(rules, compiled, reference, maker.input())) {
        ++failures;
        break;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWordStarts, ::testing::Range(0, 2));

// ---------------------------------------------------------------------------
// Crafted rule sets and inputs.

std::string times(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

struct CraftedCase {
  const char* name;
  std::vector<Rule> rules;
  int conditions;
  std::vector<std::string> inputs;
};

void check_crafted(const CraftedCase& c) {
  SCOPED_TRACE(c.name);
  static const char* const kNames[] = {"C0", "C1", "C2"};
  const RuleSet rules{"crafted", c.rules, {}, {kNames, static_cast<size_t>(c.conditions)}};
  CompiledRules compiled(rules);
  ReferenceMatcher reference(rules);
  for (const std::string& input : c.inputs) agree(rules, compiled, reference, input);
}

// Looking ahead far past the winning match, from many token starts in a row:
// the memo stops later attempts early, and must never stop one that would
// have found a longer match.
TEST(CraftedInputs, LongLookaheadFromManyStarts) {
  check_crafted({"tags and letter runs",
                 {
                     {1, {0}, "<[^>]*>", {echo()}},
                     {2, {0}, "<a", {write("A")}},
                     {3, {0}, "a+b", {echo()}},
                     {4, {0}, "(a|ab)(c|bcd)", {write("#")}},
                     {5, kEveryCondition, kAnyByte, {echo()}},
                 },
                 1,
                 {
                     times("<", 3000),
                     times("<", 3000) + ">",
                     times("<a", 1500),
                     times("<a", 1500) + ">",
                     times("<", 1000) + ">" + times("<", 1000) + "\n" + times("<a", 500),
                     times("a", 3000),
                     times("a", 3000) + "b",
                     times("a", 2000) + "c" + times("a", 1000) + "bcd",
                     times("<aab", 700) + "<abcd>",
                 }});
}

// Token starts that reach the same automaton state at the same position, by
// different routes (parity of a run, overlapping alternatives).
TEST(CraftedInputs, TokenStartsMeetInOneState) {
  check_crafted({"converging starts",
                 {
                     {1, {0}, "(aa)*b", {write("E")}},
                     {2, {0}, "(aaa)*c", {write("T")}},
                     {3, {0}, "a(a|b)*c", {write("L")}},
                     {4, {0}, "<(a|<)*>", {echo()}},
                     {5, {0}, "(a|b)*(abc|bca)", {write("M")}},
                     {6, {0}, "a{3,5}", {write("R")}},
                     {7, kEveryCondition, kAnyByte, {echo()}},
                 },
                 1,
                 {
                     times("a", 1000) + "b",
                     times("a", 1001) + "b",
                     times("a", 999) + "c",
                     times("a", 1000) + "c",
                     times("ab", 1000),
                     times("ab", 1000) + "c",
                     times("ba", 1000) + "bca",
                     times("<a", 1000) + ">",
                     times("<a<", 600),
                     times("aab", 600) + "aaac",
                 }});
}

// The memo outlives tokens, start conditions and give-backs: the same text is
// scanned again in another condition after give_back(0), and trailing
// context cuts tokens back inside text already looked at.
TEST(CraftedInputs, MemoAcrossConditionsAndGiveBacks) {
  check_crafted({"conditions and give-backs",
                 {
                     {1, {0}, "<[^>]*>", {give_back(0), push_state(1)}},
                     {2, {1}, "<a*", {echo(), pop_state(), write("!")}},
                     {3, {0, 1}, "a+/b", {write("H")}},
                     {4, {0}, "(a|ab)/(ba)*c", {write("K")}},
                     {5, {1}, "[^<]+", {echo()}},
                     {6, {0}, "<", {echo(), begin_state(2)}},
                     {7, {2}, "[a<]+", {give_back(1), echo(), begin_state(0)}},
                     {8, kEveryCondition, kAnyByte, {echo()}},
                 },
                 3,
                 {
                     "<" + times("a", 2000) + ">",
                     times("<", 2000) + ">",
                     times("<a", 1000) + ">" + times("a", 500) + "b",
                     times("a", 2000) + "b" + times("ba", 500) + "c",
                     times("ab", 1000) + "abac",
                     times("<a>", 700),
                 }});
}

// A single token longer than the initial buffer: the buffer grows, the
// token is kept whole, and the text after it scans as usual.
TEST(CraftedInputs, TokenLongerThanTheBuffer) {
  std::string filler;
  std::mt19937 rng(7);
  for (int i = 0; i < 40000; ++i) filler += "abc<\n\x01"[rng() % 6];
  check_crafted({"buffer growth",
                 {
                     {1, {0}, "<[^>]*>", {echo()}},
                     {2, {0}, "a+", {write("A")}},
                     {3, {0}, "b*c", {echo()}},
                     {4, kEveryCondition, kAnyByte, {echo()}},
                 },
                 1,
                 {
                     "<" + filler + ">",
                     "ab<" + filler + ">tail<x>",
                     times("a", 40000),
                     "c" + times("b", 40000) + "c" + times("a", 20000),
                     times("<", 3) + filler + ">>",
                 }});
}

// ---------------------------------------------------------------------------
// The programs' own rule sets on random inputs drawn from their patterns
// (rule_inputs.h). Every rule must win somewhere in them: a rule that no
// input reaches is not tested here at all.

// Runs `cases` random inputs of up to `max_parts` parts through agree(),
// from the start condition that `condition_of` gives for case n and with
// the custom steps that `customs_of` gives for it and after the text that
// `prefix_of` gives, then checks that every rule won at least one token in
// the reference scans.
void agree_on_random_inputs(const RuleSet& rules, uint32_t seed, int cases, size_t max_parts,
                            const std::function<int(int)>& condition_of,
                            const std::function<CustomSteps(int)>& customs_of = nullptr,
                            const std::function<std::string(int)>& prefix_of = nullptr) {
  CompiledRules compiled(rules);
  ReferenceMatcher reference(rules);
  std::mt19937 rng(seed);
  const RulePieces pieces(rules, rng);
  std::set<int> won;
  for (int n = 0; n < cases; ++n) {
    const std::string input = (prefix_of ? prefix_of(n) : std::string()) +
                              random_input(rng, pieces, rng() % (max_parts + 1));
    const CustomSteps customs = customs_of ? customs_of(n) : CustomSteps{};
    if (!agree(rules, compiled, reference, input, condition_of(n), customs, &won)) return;
  }
  for (const Rule& rule : rules.rules)
    EXPECT_TRUE(won.count(rule.number))
        << "no random input reaches rule " << rule.number << " " << printable(rule.pattern);
}

TEST(ProgramRuleSets, ConverterOnRandomInputs) {
  const RuleSet& rules = recodex::kRuleSet;
  agree_on_random_inputs(rules, 20240501, 400, 40, [](int) { return recodex::INITIAL; });
  // One meta tag longer than the initial buffer.
  CompiledRules compiled(rules);
  ReferenceMatcher reference(rules);
  agree(rules, compiled, reference,
        "a<meta " + std::string(40000, 'x') + " charset=utf-8>&#38;b\n");
  agree(rules, compiled, reference, "<meta" + times("<meta ", 800) + "charset=y");
}

// A reference scan as the transliterator's program steps see it.
class ReferenceStep final : public kirilex::StepContext {
 public:
  explicit ReferenceStep(ReferenceState& state) : state_(state) {}
  std::string_view text() const override { return state_.text(); }
  void keep(size_t length) override { state_.give_back(length); }
  void write(std::string_view bytes) override { state_.write(bytes); }
  void push_state(int condition) override { state_.push_state(condition); }
  void pop_state() override { state_.pop_state(); }

 private:
  ReferenceState& state_;
};

// The transliterator's own steps (the Latin-block depth, the regions and
// tags of -marked and -attrs, placeholders, a catalogue's header), one
// program for the engine's scan and one for the reference's.
CustomSteps transliterator_steps(const kirilex::Modes& modes) {
  CustomSteps steps;
  steps.engine = [modes] {
    auto program = std::make_shared<kirilex::Transliterator>();
    program->set_modes(modes);
    program->start();
    return CustomHandler([program](uint32_t id, ScannerCore& scanner, Match& match) {
      program->custom(id, scanner, match);
    });
  };
  steps.reference = [modes] {
    auto program = std::make_shared<kirilex::Transliterator>();
    program->set_modes(modes);
    program->start();
    return ReferenceCustom([program](uint32_t id, ReferenceState& state) {
      ReferenceStep step(state);
      ASSERT_TRUE(program->step(id, step)) << "step " << id;
    });
  };
  return steps;
}

// The page and text as they are, with -formats, -marked, -attrs (with the
// other two) and -po, in turn.
const kirilex::Modes kModesInTurn[] = {
    {},
    {.formats = true},
    {.marked = true},
    {.attributes = true, .marked = true, .formats = true},
    {.catalogue = true},
};

TEST(ProgramRuleSets, TransliteratorOnRandomInputs) {
  const auto modes_of = [](int n) { return kModesInTurn[n % 5]; };
  agree_on_random_inputs(
      kirilex::looks::kRuleSet, 19700101, 1000, 50,
      [&](int n) {
        const bool text_mode = n % 3 == 2 && !modes_of(n).catalogue;
        kirilex::Transliterator program;
        program.set_modes(modes_of(n));
        return program.start_condition(text_mode);
      },
      [&](int n) { return transliterator_steps(modes_of(n)); },
      [&](int n) {
        // Now and then an element that keeps its content, or a tag with a
        // value in single quotation marks, which pieces rarely make.
        if (n % 7 != 0) return std::string();
        return std::string(n % 2 ? "<b lang=en>a<i lang=sr>b<b>"
                                 : "<a title='a``b&amp;' href=\"x>\" alt=x>");
      });
}

// A line end is a blank and a separator whatever its convention: an input
// without carriage returns, with a CR before every LF or with every LF a CR,
// comes out of the transliterator (which writes no LF of its own) as the
// same output with its line ends changed alike. With and without -dict.
TEST(ProgramRuleSets, LineEndsOfEveryConventionConvertAlike) {
  std::mt19937 rng(20261225);
  const RulePieces pieces(kirilex::dict::kRuleSet, rng);
  const auto replace_lf = [](const std::string& s, const std::string& end) {
    std::string out;
    for (char c : s) out += c == '\n' ? end : std::string(1, c);
    return out;
  };
  for (int n = 0; n < 600; ++n) {
    std::string input = random_input(rng, pieces, rng() % 51);
    std::erase(input, '\r');
    const bool text_mode = n % 3 == 2;
    const bool dictionary = n % 2 == 1;
    const auto run = [&](const std::string& s) {
      kirilex::Runner runner(
          {.text_mode = text_mode, .dictionary = dictionary, .signature = false});
      return run_string(runner, s);
    };
    const std::string lf = run(input);
    for (const std::string end : {"\r\n", "\r"})
      ASSERT_EQ(run(replace_lf(input, end)), replace_lf(lf, end))
          << (text_mode ? "text mode" : "page") << (dictionary ? ", -dict" : "") << ", line ends "
          << printable(end) << ", input:\n"
          << printable(input);
  }
}

}  // namespace
}  // namespace lex::testing
