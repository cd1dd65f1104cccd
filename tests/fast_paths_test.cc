// SPDX-License-Identifier: MIT
// The engine's fast paths against the automaton alone: plain spans, the
// memo's token loops, short and longer matches and the converter's runs
// must write exactly what one match at a time writes. The inputs come from
// the rule patterns themselves (rule_inputs.h), every vector level the
// processor has is run, and the transliterator's rule set is also changed
// (rules added, widened and removed) and compiled here, so that a rule
// change that the fast paths did not follow fails here.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "converter/code_pages.h"
#include "converter/run.h"
#include "core/runtime/plain_span.h"
#include "core/runtime/quick_action.h"
#include "core/runtime/short_match.h"
#include "core/runtime/simd_level.h"
#include "tests/engine_harness.h"
#include "tests/rule_inputs.h"
#include "transliterator/conditions.h"
#include "transliterator/latin_looks_rule_set.h"
#include "transliterator/latin_rule_set.h"
#include "transliterator/looks_rule_set.h"
#include "transliterator/rule_set.h"
#include "transliterator/rules_dictionary.h"
#include "transliterator/run.h"

namespace lex::testing {
namespace {

std::vector<SimdLevel> levels() {
  std::vector<SimdLevel> all;
  for (SimdLevel level :
       {SimdLevel::kScalar, SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512})
    if (level <= best_simd_level()) all.push_back(level);
  return all;
}

// Restores the level in use when a test ends.
struct LevelGuard {
  SimdLevel saved = simd_level();
  ~LevelGuard() { set_simd_level(saved); }
};

// A variant of one of the transliterator's rule sets (the forward one
// unless named): the real rules with some changed, added or removed,
// renumbered in order.
struct RuleSetVariant {
  const char* name;
  std::function<void(std::vector<Rule>&, std::deque<std::string>&)> change;
  const RuleSet* base = &kirilex::kRuleSet;
  // Whether the set has the conditions of the options that look into tags,
  // placeholders and catalogues: then the runs take those options in turn.
  bool looks = false;
};

// Owns the rules and pattern texts of a variant.
struct VariantRules {
  std::deque<std::string> texts;
  std::vector<Rule> rules;
  RuleSet set;
};

VariantRules make_variant(const RuleSetVariant& variant) {
  VariantRules v;
  v.rules.assign(variant.base->rules.begin(), variant.base->rules.end());
  variant.change(v.rules, v.texts);
  for (size_t i = 0; i < v.rules.size(); ++i) v.rules[i].number = static_cast<int>(i) + 1;
  v.set = *variant.base;
  v.set.rules = v.rules;
  return v;
}

Rule& rule_numbered(std::vector<Rule>& rules, int number) {
  for (Rule& rule : rules)
    if (rule.number == number) return rule;
  throw std::out_of_range("no such rule");
}

// Replaces `from` by `to` in the pattern of rule `number` (of the real set).
void widen(std::vector<Rule>& rules, std::deque<std::string>& texts, int number,
           const std::string& from, const std::string& to) {
  Rule& rule = rule_numbered(rules, number);
  std::string pattern = rule.pattern;
  const size_t at = pattern.find(from);
  if (at == std::string::npos) throw std::logic_error("pattern text not found");
  pattern.replace(at, from.size(), to);
  rule.pattern = texts.emplace_back(pattern).c_str();
}

const std::vector<RuleSetVariant>& variants() {
  static const std::vector<RuleSetVariant> all = {
      {"the real rules", [](std::vector<Rule>&, std::deque<std::string>&) {}},
      {"setup kept in Latin like back and home",
       [](std::vector<Rule>& rules, std::deque<std::string>& texts) {
         for (int number : {12, 52})
           widen(rules, texts, number, "|[Ee]nglish", "|{SEP}[Ss][Ee][Tt][Uu][Pp]{SEP}|[Ee]nglish");
       }},
      {"pre as a verbatim block like code",
       [](std::vector<Rule>& rules, std::deque<std::string>& texts) {
         widen(rules, texts, 19, "<[Cc][Oo][Dd][Ee]", "<([Cc][Oo][Dd][Ee]|[Pp][Rr][Ee])");
         widen(rules, texts, 20, "<\\/[Cc][Oo][Dd][Ee]", "<\\/([Cc][Oo][Dd][Ee]|[Pp][Rr][Ee])");
       }},
      {"kg as a unit like mb",
       [](std::vector<Rule>& rules, std::deque<std::string>& texts) {
         widen(rules, texts, 11, "mb{SEP}", "(mb|kg){SEP}");
       }},
      {"a new letter and a new digraph",
       [](std::vector<Rule>& rules, std::deque<std::string>&) {
         // ü becomes ӱ, and "ts" one letter ц, in every condition with letters.
         const Conditions letters = rule_numbered(rules, 72).conditions;
         rules.insert(rules.begin() + 71, Rule{0, letters, "ts", {emit(0x0446)}});
         rules.insert(rules.begin() + 72, Rule{0, letters, "ü", {emit(0x04F1)}});
       }},
      {"rules that need a word start",
       [](std::vector<Rule>& rules, std::deque<std::string>&) {
         // A digraph of a plain token's shape, a beginning with trailing
         // context and one that reads a multi-byte letter, each only where
         // the byte before is no letter.
         const Conditions letters = rule_numbered(rules, 72).conditions;
         rules.insert(rules.begin() + 71, {Rule{0, letters, "\\<ts", {emit(0x0446)}},
                                           Rule{0, letters, "\\<[Kk]on/j", {write("кон")}},
                                           Rule{0, letters, "\\<(in|na)dž/e", {write("и")}}});
       }},
      {"the dictionary's rules of -dict",
       [](std::vector<Rule>& rules, std::deque<std::string>&) {
         rules.insert(rules.end() - 1, kirilex::kDictionaryRules.begin(),
                      kirilex::kDictionaryRules.end());
       }},
      {"no words with q, w, x and y kept, no Roman numerals",
       [](std::vector<Rule>& rules, std::deque<std::string>&) {
         std::erase_if(rules, [](const Rule& rule) {
           return rule.number == 6 || rule.number == 13 || rule.number == 47;
         });
       }},

      {"the Cyrillic rules of -latin", [](std::vector<Rule>&, std::deque<std::string>&) {},
       &kirilex::latin::kRuleSet},
      {"Cyrillic with a new letter whose second byte a capital's has",
       [](std::vector<Rule>& rules, std::deque<std::string>&) {
         // ѓ (D1 93, as Г is D0 93) becomes ǵ; and Ѕ (D0 85) the two letters Dz.
         const Conditions letters = kirilex::cyrillic_rules::kLetterConditions;
         rules.insert(rules.end() - 1, {Rule{0, letters, "ѓ", {emit(0x01F5)}},
                                        Rule{0, letters, "Ѕ", {write("Dz")}}});
       },
       &kirilex::latin::kRuleSet},
      {"the rules of the options that look into tags, placeholders and catalogues",
       [](std::vector<Rule>&, std::deque<std::string>&) {}, &kirilex::looks::kRuleSet, true},
      {"a placeholder form more, and data-notranslate a mark like translate",
       [](std::vector<Rule>& rules, std::deque<std::string>& texts) {
         for (Rule& rule : rules) {
           const std::string pattern = rule.pattern;
           if (pattern == kirilex::kPlaceholderPattern) {
             rule.pattern =
                 texts.emplace_back(pattern + R"(|\$\{[A-Za-z_][A-Za-z0-9_]*\})").c_str();
           } else if (pattern == kirilex::kMarkTagPattern) {
             std::string widened = pattern;
             widened.replace(widened.find("{MARK_NAME}"), 11,
                             "({MARK_NAME}|[Dd][Aa][Tt][Aa]-[Nn][Oo][Tt][Rr][Aa][Nn][Ss])");
             rule.pattern = texts.emplace_back(widened).c_str();
           }
         }
       },
       &kirilex::looks::kRuleSet, true},
      {"the Cyrillic rules with those of the options",
       [](std::vector<Rule>&, std::deque<std::string>&) {}, &kirilex::latin_looks::kRuleSet, true},
  };
  return all;
}

std::string transliterate(const CompiledRules& compiled, const std::string& input, bool text_mode,
                          bool fast_paths, int32_t block_size, kirilex::Settings settings = {}) {
  settings.text_mode = text_mode;
  settings.signature = false;
  kirilex::Runner runner(settings, {compiled.tables(), compiled.rules().rules},
                         {.fast_paths = fast_paths, .block_size = block_size});
  return run_string(runner, input);
}

// The options that look into tags, placeholders and catalogues, in turn
// with none: each starts the scan in conditions of its own.
const kirilex::Settings kModesInTurn[] = {
    {}, {.formats = true}, {.attributes = true, .marked = true}, {}, {.catalogue = true},
};

class Variants : public ::testing::TestWithParam<size_t> {};

TEST_P(Variants, FastPathsAgreeWithTheAutomatonAlone) {
  const LevelGuard guard;
  const VariantRules variant = make_variant(variants()[GetParam()]);
  const CompiledRules compiled(variant.set);
  std::mt19937 rng(static_cast<uint32_t>(4242 + GetParam()));
  const RulePieces pieces(variant.set, rng);
  for (int n = 0; n < 300; ++n) {
    const std::string input = random_input(rng, pieces, 2 + n % 60);
    const bool text_mode = n % 3 == 2;
    const int32_t block_size = n % 5 == 4 ? 7 : 8192;
    const kirilex::Settings modes =
        variants()[GetParam()].looks ? kModesInTurn[n % 10 / 2] : kirilex::Settings{};
    const std::string expected =
        transliterate(compiled, input, text_mode, false, block_size, modes);
    for (SimdLevel level : levels()) {
      set_simd_level(level);
      const std::string got = transliterate(compiled, input, text_mode, true, block_size, modes);
      ASSERT_EQ(got, expected) << variants()[GetParam()].name << ", " << simd_level_name(level)
                               << (text_mode ? ", text mode" : "") << ", input:\n"
                               << input;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RuleSets, Variants, ::testing::Range<size_t>(0, variants().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name = variants()[info.param].name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The change that the fast paths of old did not follow: with "setup" among
// the forms kept in Latin, the program keeps it, whatever path it takes.
TEST(Variants, SetupStaysLatinAfterTheRuleChange) {
  const VariantRules variant = make_variant(variants()[1]);
  const CompiledRules compiled(variant.set);
  const std::string text = "Instalacija: pokrenite setup i sačekajte. ";
  std::string long_text;
  for (int i = 0; i < 200; ++i) long_text += text;
  const std::string out = transliterate(compiled, long_text, true, true, 8192);
  EXPECT_EQ(out.find("сетуп"), std::string::npos);
  EXPECT_NE(out.find(" setup "), std::string::npos);
}

// Each run, in reads of several sizes, at every vector level against the
// automaton alone.
void agree_on_runs(const CompiledRules& compiled, const std::vector<std::string>& runs) {
  for (const std::string& run : runs) {
    for (int32_t block_size : {8192, 100, 1}) {
      const std::string expected = transliterate(compiled, run, false, false, block_size);
      for (SimdLevel level : levels()) {
        set_simd_level(level);
        ASSERT_EQ(transliterate(compiled, run, false, true, block_size), expected)
            << simd_level_name(level) << ", blocks of " << block_size << ", " << run.substr(0, 40);
      }
    }
  }
}

// Long stretches of the same pieces: plain spans that cross reads and
// blocks of 64 bytes, and the memo's loops over long runs.
TEST(Variants, LongRunsAgree) {
  const LevelGuard guard;
  const CompiledRules compiled(kirilex::kRuleSet);
  const std::vector<std::string> runs = {
      std::string(5000, 'a'),
      std::string(3000, '<'),
      [] {
        std::string s;
        for (int i = 0; i < 2000; ++i) s += "<a";
        return s;
      }(),
      [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += "x.yz.a.a.a.a.a.a.a.a.a.a.1 ";
        return s;
      }(),
      [] {
        std::string s;
        for (int i = 0; i < 400; ++i) s += "Ljubav nije džem, već njiva: ";
        return s;
      }(),
  };
  agree_on_runs(compiled, runs);
}

// The same for the Cyrillic rules: words with the capital digraphs, which
// end spans, and long runs of letters whose second bytes a capital shares.
TEST(Variants, LatinLongRunsAgree) {
  const LevelGuard guard;
  const CompiledRules compiled(kirilex::latin::kRuleSet);
  std::string prose, capitals, shared;
  for (int i = 0; i < 400; ++i) prose += "Љубав није џем, већ њива: ";
  for (int i = 0; i < 400; ++i) capitals += "ЉУБАВ КОЊ ЊЊЊ Џ. ";
  for (int i = 0; i < 1000; ++i) shared += "тшђјћЂЈВИЛ";
  agree_on_runs(compiled, {prose, capitals, shared, std::string(3000, '<')});
}

// The stops against their definition: every match of four bytes or more
// (no plain token is that long) holds a stop, so that no plain span can
// hold it. The matches are the generated pieces of every variant, in every
// condition; a piece the automaton does not accept whole is skipped.
TEST_P(Variants, EveryLongerMatchHoldsAStop) {
  const VariantRules variant = make_variant(variants()[GetParam()]);
  const CompiledRules compiled(variant.set);
  const DfaTables& t = compiled.tables();
  std::mt19937 rng(static_cast<uint32_t>(77 + GetParam()));
  const RulePieces pieces(variant.set, rng, 24);
  for (uint32_t c = 0; c < t.condition_count; ++c) {
    const PlainSpanTables& plain = t.plain[c];
    if (!plain.enabled) continue;
    auto stops = [&plain](uint8_t x, uint8_t y) {
      return (plain.first[x] & plain.second[y] & kStopBits) != 0;
    };
    auto stops_alone = [&stops](uint8_t x) {
      for (int y = 0; y < 256; ++y)
        if (!stops(x, static_cast<uint8_t>(y))) return false;
      return true;
    };
    for (const auto* list : {&pieces.matches, &pieces.near_misses}) {
      for (const RulePiece& piece : *list) {
        const std::string& w = piece.text;
        if (w.size() < 4) continue;
        uint32_t state = t.entry[c];
        for (unsigned char b : w) state = state == 0 ? 0 : t.next[state + t.byte_class[b]];
        if (state == 0 || (t.info[state >> t.shift] & kAcceptRule) == 0) continue;
        bool held = false;
        for (size_t i = 0; i < w.size() && !held; ++i) {
          const uint8_t x = static_cast<uint8_t>(w[i]);
          held = (i + 1 < w.size() && stops(x, static_cast<uint8_t>(w[i + 1]))) || stops_alone(x);
        }
        EXPECT_TRUE(held) << variants()[GetParam()].name << ", condition " << c << ": \"" << w
                          << "\" holds no stop";
      }
    }
  }
}

// The longest match at `text` from `entry`, one plain step per byte to the
// end of the text: its rule and length (0, 0 when none).
std::pair<int, size_t> automaton_match(const DfaTables& t, uint32_t entry,
                                       const std::string& text) {
  std::pair<int, size_t> found{0, 0};
  uint32_t state = entry;
  for (size_t i = 0; i < text.size() && state != 0; ++i) {
    state = t.next[state + t.byte_class[static_cast<uint8_t>(text[i])]];
    if (const int rule = t.info[state >> t.shift] & kAcceptRule; state != 0 && rule != 0)
      found = {rule, i + 1};
  }
  return found;
}

// The look at a stop decides a tag longer than its look-ahead as far as
// its jumps may reach, and what it decides is the automaton's longest
// match.
TEST(Looks, DecideTagsBeyondTheLookaheadAsFarAsTheJumpsReach) {
  const CompiledRules compiled(kirilex::kRuleSet);
  const DfaTables& t = compiled.tables();
  const uint32_t entry = t.entry[kirilex::HTML_TEXT];
  const std::string tag = "<a href=\"" + std::string(150, 'x') + "\">";
  const std::string too_long = "<a href=\"" + std::string(300, 'x') + "\">";
  struct Case {
    std::string text;
    size_t reach;
    bool decided;
  };
  const Case cases[] = {
      {"<p>Reč", 0, true},
      {"</p>\n", 0, true},
      {tag + "tekst", 0, false},
      {tag + "tekst", kLongerPlainReach, true},
      {tag + "Reč", kLongerPlainReach, true},
      {too_long + "tekst", kLongerPlainReach, false},
  };
  for (const Case& c : cases) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(c.text.data());
    const ShortMatch match =
        longer_match(t, entry, at, at + c.text.size(), kLongerPlainLookahead, c.reach);
    EXPECT_EQ(match.rule != 0, c.decided) << c.text.substr(0, 12) << ", reach " << c.reach;
    if (match.rule == 0) continue;
    const auto [rule, length] = automaton_match(t, entry, c.text);
    EXPECT_EQ(match.rule, rule) << c.text.substr(0, 12);
    EXPECT_EQ(match.length, length) << c.text.substr(0, 12);
  }
}

// Which actions the fast paths carry out themselves: besides a lone echo or
// emit, an echo or a give-back of the whole match before one change of
// condition; anything that keeps part of a match, or does more, is left to
// the action loop.
TEST(QuickActions, OneChangeOfConditionAfterAnEchoOrAGiveBackOfAll) {
  struct Case {
    Action action;
    QuickAction::Kind kind;
    bool echo;
  };
  const Case cases[] = {
      {{echo()}, QuickAction::kEcho, false},
      {{echo(), push_state(2)}, QuickAction::kState, true},
      {{echo(), pop_state()}, QuickAction::kState, true},
      {{echo(), begin_state(1)}, QuickAction::kState, true},
      {{give_back(0), push_state(2)}, QuickAction::kState, false},
      {{give_back(1), push_state(2)}, QuickAction::kNone, false},
      {{echo(), push_state(2), pop_state()}, QuickAction::kNone, false},
      {{emit(0x430), push_state(2)}, QuickAction::kNone, false},
      {{push_state(2)}, QuickAction::kNone, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const QuickAction quick = quick_action_of(Rule{1, {0}, "a", cases[i].action});
    EXPECT_EQ(quick.kind, cases[i].kind) << "case " << i;
    if (quick.kind != QuickAction::kState) continue;
    EXPECT_EQ(quick.echo, cases[i].echo) << "case " << i;
    EXPECT_EQ(quick.state.op, cases[i].action.steps[1].op) << "case " << i;
    EXPECT_EQ(quick.state.arg, cases[i].action.steps[1].arg) << "case " << i;
  }
}

// A quick emit writes its code point's UTF-8 form from one packed word,
// which holds three bytes: a code point of four is left to the action loop.
TEST(QuickActions, AnEmitWritesItsCodePointWhereOneWordHoldsIt) {
  for (const uint32_t code_point : {0x41u, 0x430u, 0x20ACu, 0xFFFDu, 0x10000u, 0x1F600u}) {
    const QuickAction quick = quick_action_of(Rule{1, {0}, "a", {emit(code_point)}});
    uint8_t expected[4] = {};
    const size_t length = OutputWriter::encode_utf8(code_point, expected);
    if (length > 3) {
      EXPECT_EQ(quick.kind, QuickAction::kNone) << std::hex << code_point;
      continue;
    }
    ASSERT_EQ(quick.kind, QuickAction::kEmit) << std::hex << code_point;
    uint8_t written[4] = {};
    EXPECT_EQ(quick.form.put(written), written + length) << std::hex << code_point;
    EXPECT_EQ(std::string(written, written + length), std::string(expected, expected + length))
        << std::hex << code_point;
  }
}
TEST(Converter, FastPathsAgreeWithTheAutomatonAlone) {
  const LevelGuard guard;
  std::mt19937 rng(1250);
  const RulePieces pieces(recodex::kRuleSet, rng);
  for (int n = 0; n < 200; ++n) {
    const std::string input = random_input(rng, pieces, 2 + n % 40);
    const recodex::Encoding& encoding =
        recodex::kEncodings[static_cast<size_t>(n) % recodex::kEncodings.size()];
    const int32_t block_size = n % 4 == 3 ? 5 : 8192;
    auto run = [&](bool fast_paths) {
      recodex::Runner runner(encoding, {.fast_paths = fast_paths, .block_size = block_size});
      return run_string(runner, input);
    };
    const std::string expected = run(false);
    for (SimdLevel level : levels()) {
      set_simd_level(level);
      ASSERT_EQ(run(true), expected)
          << encoding.option << ", " << simd_level_name(level) << ", input:\n"
          << input;
    }
  }
}

}  // namespace
}  // namespace lex::testing
