// SPDX-License-Identifier: MIT
// Pieces and inputs drawn from a rule set's syntax trees (see rule_inputs.h).
#include "tests/rule_inputs.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <set>

#include "core/compiler/pattern.h"

namespace lex::testing {
namespace {

// A set of more bytes than this counts as wide: it gets a spread of bytes
// rather than mostly its edges, and whole letters and matches in a repetition.
constexpr size_t kWideSet = 16;
// Past this many bytes a walk takes only the least count of a repetition, so
// that nested repetitions cannot multiply into huge pieces.
constexpr size_t kWalkBudget = 400;

constexpr const char* kSerbianLetters[] = {
    "\xC4\x8D", "\xC4\x87", "\xC4\x91", "\xC5\xA1", "\xC5\xBE",  // č ć đ š ž
    "\xC4\x8C", "\xC4\x86", "\xC4\x90", "\xC5\xA0", "\xC5\xBD",  // Č Ć Đ Š Ž
    "\xD0\xB6",                                                  // ж
};
constexpr const char* kSeparators[] = {" ", " ", "\t", "\n", "\r\n", ".", ",", ";",  ":",
                                       "!", "?", "-",  "(",  ")",    "/", "'", "\"", "  "};
constexpr const char* kTags[] = {"<p>", "</p>", "<b>", "</b>", "<br>", "<a href=\"x\">", "</a>"};
constexpr const char* kReferences[] = {"&nbsp;", "&amp;", "&lt;", "&#38;"};

bool is_separator(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' ||
         (c > 0x20 && c < 0x7F && !std::isalnum(c));
}

size_t pick(std::mt19937& rng, size_t n) {
  return std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}
bool chance(std::mt19937& rng, int percent) { return static_cast<int>(pick(rng, 100)) < percent; }

template <class T, size_t N>
const T& pick_of(std::mt19937& rng, const T (&items)[N]) {
  return items[pick(rng, N)];
}
template <class T>
const T& pick_of(std::mt19937& rng, const std::vector<T>& items) {
  return items[pick(rng, items.size())];
}

bool all_in(const ByteSet& set, std::string_view text) {
  for (unsigned char c : text)
    if (!set.test(c)) return false;
  return true;
}

// The first and last byte of every range of `set`.
std::vector<unsigned char> edges(const ByteSet& set) {
  std::vector<unsigned char> found;
  for (int b = 0; b < 256; ++b) {
    if (!set.test(b)) continue;
    if (b == 0 || !set.test(b - 1)) found.push_back(static_cast<unsigned char>(b));
    if (b == 255 || !set.test(b + 1)) found.push_back(static_cast<unsigned char>(b));
  }
  return found;
}

// A byte of `set` (which is not empty).
unsigned char draw_byte(std::mt19937& rng, const ByteSet& set) {
  std::vector<unsigned char> members, printable;
  for (int b = 0; b < 256; ++b) {
    if (!set.test(b)) continue;
    members.push_back(static_cast<unsigned char>(b));
    if (b >= 0x20 && b < 0x7F) printable.push_back(static_cast<unsigned char>(b));
  }
  if (chance(rng, members.size() > kWideSet ? 25 : 50)) return pick_of(rng, edges(set));
  if (members.size() > kWideSet && !printable.empty() && chance(rng, 80))
    return pick_of(rng, printable);
  return pick_of(rng, members);
}

// A byte just outside `set`, next to one of its edges, or any byte when the
// set has no such neighbour.
unsigned char outside(std::mt19937& rng, const ByteSet& set) {
  std::vector<unsigned char> near;
  for (unsigned char edge : edges(set)) {
    if (edge > 0 && !set.test(edge - 1)) near.push_back(edge - 1);
    if (edge < 255 && !set.test(edge + 1)) near.push_back(edge + 1);
  }
  return near.empty() ? static_cast<unsigned char>(pick(rng, 256)) : pick_of(rng, near);
}

// The UTF-8 letters that a tree spells out as runs of one-byte sets.
void collect_letters(const Node& node, std::set<std::string>& letters) {
  for (const NodePtr& item : node.items) collect_letters(*item, letters);
  if (node.kind != Node::Kind::kConcat) return;
  const auto single = [&](size_t i) -> int {
    const Node& item = *node.items[i];
    if (item.kind != Node::Kind::kBytes || item.bytes.count() != 1) return -1;
    int b = 0;
    while (!item.bytes.test(b)) ++b;
    return b;
  };
  for (size_t i = 0; i < node.items.size(); ++i) {
    const int lead = single(i);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > node.items.size()) continue;
    std::string letter(1, static_cast<char>(lead));
    for (size_t k = 1; k < length; ++k) {
      const int next = single(i + k);
      if (next < 0x80 || next > 0xBF) break;
      letter += static_cast<char>(next);
    }
    if (letter.size() == length) letters.insert(letter);
  }
}

// One random walk of a pattern: the bytes, and for each byte the set it was
// drawn from (null for a byte of a letter or match taken whole).
struct Walk {
  std::string text;
  std::vector<const ByteSet*> sets;
};

class Walker {
 public:
  Walker(std::mt19937& rng, const std::vector<std::string>& letters,
         const std::vector<RulePiece>& embedded)
      : rng_(rng), letters_(letters), embedded_(embedded) {}

  void walk(const Node& node, Walk& out) {
    switch (node.kind) {
      case Node::Kind::kEmpty:
        return;
      case Node::Kind::kBytes:
        out.text += static_cast<char>(draw_byte(rng_, node.bytes));
        out.sets.push_back(&node.bytes);
        return;
      case Node::Kind::kConcat:
        for (const NodePtr& item : node.items) walk(*item, out);
        return;
      case Node::Kind::kAlternate:
        walk(*node.items[pick(rng_, node.items.size())], out);
        return;
      case Node::Kind::kRepeat: {
        const Node& item = *node.items[0];
        const int count = repeat_count(node.min, node.max, out.text.size());
        const bool wide =
            node.max == -1 && item.kind == Node::Kind::kBytes && item.bytes.count() > kWideSet;
        for (int i = 0; i < count; ++i)
          if (!wide || !take_whole(item.bytes, out)) walk(item, out);
        return;
      }
    }
  }

 private:
  // 0, 1, 2 or a few more than the least count, and now and then a long run.
  int repeat_count(int min, int max, size_t so_far) {
    int extra = 0;
    if (so_far < kWalkBudget) {
      const int r = static_cast<int>(pick(rng_, 100));
      extra = r < 20   ? 0
              : r < 50 ? 1
              : r < 72 ? 2
              : r < 97 ? 3 + static_cast<int>(pick(rng_, 4))
                       : 20 + static_cast<int>(pick(rng_, 120));
    }
    return max == -1 ? min + extra : std::min(min + extra, max);
  }

  // In a repetition of a wide set: now and then a whole letter or another
  // rule's match, when all its bytes lie in the set. False when neither.
  bool take_whole(const ByteSet& set, Walk& out) {
    const std::string* whole = nullptr;
    if (!letters_.empty() && chance(rng_, 8)) {
      whole = &pick_of(rng_, letters_);
    } else if (!embedded_.empty() && chance(rng_, 8)) {
      whole = &pick_of(rng_, embedded_).text;
    }
    if (whole == nullptr || whole->size() > kWalkBudget || !all_in(set, *whole)) return false;
    out.text += *whole;
    out.sets.insert(out.sets.end(), whole->size(), nullptr);
    return true;
  }

  std::mt19937& rng_;
  const std::vector<std::string>& letters_;
  const std::vector<RulePiece>& embedded_;
};

// Near-misses of the walk `w` of rule `rule`, appended to `out`.
void add_near_misses(std::mt19937& rng, int rule, const Walk& w, bool every_cut,
                     std::vector<RulePiece>& out) {
  const std::string& text = w.text;
  const size_t n = text.size();
  if (n == 0) return;
  // Prefixes: every length, or a few spread over the whole length.
  if (every_cut && n <= 64) {
    for (size_t length = 1; length < n; ++length) out.push_back({rule, text.substr(0, length)});
  } else if (n > 1) {
    for (int i = 0; i < 3; ++i) out.push_back({rule, text.substr(0, 1 + pick(rng, n - 1))});
  }
  // One byte changed, to a byte of the set beside it, one just outside its
  // own set, or any byte.
  for (int i = 0; i < 2; ++i) {
    const size_t at = pick(rng, n);
    std::string changed = text;
    const ByteSet* own = w.sets[at];
    const ByteSet* beside = at + 1 < n ? w.sets[at + 1] : at > 0 ? w.sets[at - 1] : nullptr;
    const int how = static_cast<int>(pick(rng, 3));
    if (how == 0 && beside != nullptr && (own == nullptr || (*beside & ~*own).any())) {
      changed[at] = static_cast<char>(draw_byte(rng, own ? *beside & ~*own : *beside));
    } else if (how == 1 && own != nullptr && !own->all()) {
      changed[at] = static_cast<char>(outside(rng, *own));
    } else {
      changed[at] = static_cast<char>(pick(rng, 256));
    }
    out.push_back({rule, changed});
  }
  // A separator removed or doubled.
  std::vector<size_t> separators;
  for (size_t i = 0; i < n; ++i)
    if (is_separator(static_cast<unsigned char>(text[i]))) separators.push_back(i);
  if (!separators.empty()) {
    const size_t at = pick_of(rng, separators);
    out.push_back({rule, text.substr(0, at) + text.substr(at + 1)});
    out.push_back({rule, text.substr(0, at + 1) + text.substr(at)});
  }
  // The case of a letter flipped.
  std::vector<size_t> letters;
  for (size_t i = 0; i < n; ++i)
    if (std::isalpha(static_cast<unsigned char>(text[i]))) letters.push_back(i);
  if (!letters.empty()) {
    std::string flipped = text;
    const size_t at = pick_of(rng, letters);
    flipped[at] = static_cast<char>(flipped[at] ^ 0x20);
    out.push_back({rule, flipped});
  }
}

}  // namespace

RulePieces::RulePieces(const RuleSet& rules, std::mt19937& rng, int walks) {
  std::vector<Pattern> patterns;
  std::set<std::string> found(std::begin(kSerbianLetters), std::end(kSerbianLetters));
  for (const Rule& rule : rules.rules) {
    patterns.push_back(parse_pattern(rule.pattern, rules.definitions));
    collect_letters(*patterns.back().head, found);
    if (patterns.back().trail) collect_letters(*patterns.back().trail, found);
  }
  letters.assign(found.begin(), found.end());
  // The conditions each rule's action may enter. A custom step may enter one
  // that no step of any action names (the program's own steps do that), so
  // a rule with one is taken to enter any such condition.
  const int conditions = static_cast<int>(rules.condition_names.size());
  std::vector<bool> named(conditions, false);
  for (const Rule& rule : rules.rules)
    for (const Step& step : rule.action.steps)
      if ((step.op == Op::kPushState || step.op == Op::kBeginState) &&
          static_cast<int>(step.arg) < conditions)
        named[step.arg] = true;
  std::vector<std::vector<int>> enters(rules.rules.size());
  std::vector<bool> pops(rules.rules.size(), false), rescanned(rules.rules.size(), false);
  for (size_t r = 0; r < rules.rules.size(); ++r) {
    for (const Step& step : rules.rules[r].action.steps) {
      if (step.op == Op::kPushState || step.op == Op::kBeginState)
        enters[r] = {static_cast<int>(step.arg)};
      if (step.op == Op::kPopState) pops[r] = true;
      if (step.op == Op::kGiveBack && step.arg == 0) rescanned[r] = true;
    }
    const auto& steps = rules.rules[r].action.steps;
    const bool custom = std::any_of(steps.begin(), steps.end(),
                                    [](const Step& step) { return step.op == Op::kCustom; });
    if (custom && enters[r].empty())
      for (int c = 1; c < conditions; ++c)
        if (!named[c]) enters[r].push_back(c);
  }

  // Two rounds: the second may take whole matches of the first inside the
  // wide sets of its patterns.
  std::vector<RulePiece> first_round;
  for (int round = 0; round < 2; ++round) {
    Walker walker(rng, letters, first_round);
    for (size_t r = 0; r < patterns.size(); ++r) {
      const int number = rules.rules[r].number;
      for (int i = 0; i < (walks + 1) / 2; ++i) {
        Walk w;
        walker.walk(*patterns[r].head, w);
        if (patterns[r].trail) walker.walk(*patterns[r].trail, w);
        if (w.text.empty()) continue;
        add_near_misses(rng, number, w, round == 0 && i < 2, near_misses);
        const int entered = enters[r].empty() ? -1 : pick_of(rng, enters[r]);
        matches.push_back({number, std::move(w.text), entered, pops[r], rescanned[r]});
      }
    }
    if (round == 0) first_round = matches;
  }
  active.resize(rules.condition_names.size());
  for (size_t i = 0; i < matches.size(); ++i) {
    if (matches[i].enters >= 0) entering.push_back(i);
    // A rule of one condition stands four times in its list, a rule of two
    // twice: the rules shared by many conditions (the letters) are many.
    for (const Rule& rule : rules.rules) {
      if (rule.number != matches[i].rule) continue;
      const int weight = std::max(1, 4 / std::popcount(rule.conditions.mask));
      for (size_t c = 0; c < active.size(); ++c)
        if (rule.conditions.has(static_cast<int>(c))) active[c].insert(active[c].end(), weight, i);
    }
  }
}

namespace {

// Joins parts onto `text` while `left` lasts.
class Joiner {
 public:
  Joiner(std::mt19937& rng, const RulePieces& pieces, std::string& text)
      : rng_(rng), pieces_(pieces), text_(text) {}

  // One part drawn from everything: a whole match (and what its action
  // leads to), a near-miss, or an ingredient of a page.
  void part(size_t& left) {
    const int r = static_cast<int>(pick(rng_, 100));
    if (r < 12 && !pieces_.entering.empty()) {
      match(pieces_.matches[pick_of(rng_, pieces_.entering)], left, 0);
    } else if (r < 34 && !pieces_.matches.empty()) {
      match(pick_of(rng_, pieces_.matches), left, 0);
    } else if (r < 56 && !pieces_.near_misses.empty()) {
      text_ += pick_of(rng_, pieces_.near_misses).text;
    } else {
      ingredient();
    }
    if (left > 0) --left;
  }

 private:
  // A whole match, or for a rule that gives back its whole match to read it
  // again in another condition, often a run of that condition's rules in its
  // place; then, often, a run in the condition that the match enters.
  void match(const RulePiece& piece, size_t& left, int depth) {
    const bool nested = piece.enters >= 0 && depth < 3 && chance(rng_, 60);
    if (nested && piece.rescanned) {
      run_in(piece.enters, left, depth + 1);
      return;
    }
    text_ += piece.text;
    if (nested) run_in(piece.enters, left, depth + 1);
  }

  // Parts read in `condition`: mostly whole matches of its rules, until one
  // pops it or the parts run out.
  void run_in(int condition, size_t& left, int depth) {
    if (condition < 0 || static_cast<size_t>(condition) >= pieces_.active.size()) return;
    const std::vector<size_t>& active = pieces_.active[condition];
    while (left > 0 && !active.empty()) {
      --left;
      if (chance(rng_, 25)) {
        ingredient();
        continue;
      }
      const RulePiece& piece = pieces_.matches[pick_of(rng_, active)];
      match(piece, left, depth);
      if (piece.pops) return;
    }
  }

  void ingredient() {
    const int r = static_cast<int>(pick(rng_, 100));
    if (r < 20) {
      static constexpr char kWordBytes[] =
          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
      for (size_t n = 1 + pick(rng_, 6); n > 0; --n)
        text_ += kWordBytes[pick(rng_, sizeof kWordBytes - 1)];
    } else if (r < 52) {
      text_ += pick_of(rng_, kSeparators);
    } else if (r < 66) {
      text_ += pick_of(rng_, kTags);
    } else if (r < 78) {
      text_ += pick_of(rng_, kReferences);
    } else if (r < 92 && !pieces_.letters.empty()) {
      text_ += pick_of(rng_, pieces_.letters);
    } else {
      text_ += static_cast<char>(pick(rng_, 256));
    }
  }

  std::mt19937& rng_;
  const RulePieces& pieces_;
  std::string& text_;
};

}  // namespace

std::string random_input(std::mt19937& rng, const RulePieces& pieces, size_t parts) {
  std::string text;
  Joiner joiner(rng, pieces, text);
  for (size_t left = parts; left > 0;) joiner.part(left);
  return text;
}

}  // namespace lex::testing
