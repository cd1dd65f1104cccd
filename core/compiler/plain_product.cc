// SPDX-License-Identifier: MIT
// The plain tokens of a condition and the product automaton of the other
// matches (see plain_product.h).
#include "core/compiler/plain_product.h"

#include <algorithm>
#include <deque>
#include <map>

#include "core/output.h"

namespace lex {
namespace {

// The dead state answers for itself without a table lookup, so a run that has failed stays failed.
int step(const Dfa& dfa, int state, uint8_t byte) {
  return state == 0 ? 0 : dfa.next[state][dfa.classes.of[byte]];
}

// Lead bytes of two-byte UTF-8 letters; 0xC0 and 0xC1 could only start overlong forms and are left
// out.
bool is_lead(int b) { return b >= 0xC2 && b <= 0xDF; }
bool is_cont(int b) { return b >= 0x80 && b <= 0xBF; }

// What the shape tracker needs to know of a byte.
enum ByteKind { kPlainAscii, kOtherAscii, kLeadByte, kContByte, kOtherByte };

// Follows the form of the text read so far, one byte at a time. A plain ASCII byte, then 0xC5
// 0xBE, goes kAscii, kAsciiLead, kTriple. A byte that fits none of the forms leads to kLong, which
// is never left.
Shape next_shape(Shape shape, ByteKind kind) {
  switch (shape) {
    case Shape::kStart:
      return kind == kPlainAscii ? Shape::kAscii : kind == kLeadByte ? Shape::kLead : Shape::kOne;
    case Shape::kAscii:
      return kind == kPlainAscii || kind == kOtherAscii ? Shape::kPair
             : kind == kLeadByte                        ? Shape::kAsciiLead
                                                        : Shape::kLong;
    case Shape::kLead:
      return kind == kContByte ? Shape::kTwoByte : Shape::kLong;
    case Shape::kAsciiLead:
      return kind == kContByte ? Shape::kTriple : Shape::kLong;
    default:
      return Shape::kLong;
  }
}

// Whether a match of `rule` read in shape `shape` is a plain token.
bool plain_shape(const CompiledRuleSet& compiled, int rule, Shape shape) {
  if (!plain_rule(compiled, rule)) return false;
  switch (shape) {
    case Shape::kAscii:
    case Shape::kLead:
    case Shape::kOne:
    case Shape::kTwoByte:
      return true;
    // Two-part tokens count only when their rule emits something, the same condition under which
    // plain_tokens records a digraph. The two must agree, or a match would be neither in the
    // tables nor marked `other`.
    case Shape::kPair:
    case Shape::kTriple:
      return compiled.emits[rule] != 0;
    default:
      return false;
  }
}

}  // namespace

bool plain_rule(const CompiledRuleSet& compiled, int rule) {
  // The test for rule 0 (no match) and below must come first, as the number then indexes the
  // arrays. Rules with a trailing context or a word start depend on more than the matched bytes,
  // so they are not plain.
  if (rule <= 0 || compiled.trail_entry[rule] >= 0 || compiled.word_start[rule]) return false;
  return compiled.echo_only[rule] || (compiled.emits[rule] != 0 && compiled.emits[rule] < 0x10000);
}

std::vector<uint8_t> plain_output(const CompiledRuleSet& compiled, int rule,
                                  const std::vector<uint8_t>& text) {
  // Meant for rules that pass plain_rule: the output is either the matched text itself or the
  // UTF-8 form of one code point below 0x10000, at most three bytes.
  if (compiled.echo_only[rule]) return text;
  uint8_t bytes[4];
  const size_t length = OutputWriter::encode_utf8(compiled.emits[rule], bytes);
  return std::vector<uint8_t>(bytes, bytes + length);
}

PlainTokens plain_tokens(const CompiledRuleSet& compiled, int condition) {
  const Dfa& dfa = compiled.dfa;
  const int entry = dfa.entries[condition];
  PlainTokens tokens;
  // Gives the rule accepted after exactly these bytes, ignoring any accepted on the way, and 0
  // when there is none.
  auto accepted = [&](std::initializer_list<uint8_t> text) {
    int state = entry;
    for (uint8_t b : text) state = step(dfa, state, b);
    return dfa.accept[state];
  };
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    const int rule = accepted({byte});
    tokens.single_plain[b] = plain_rule(compiled, rule);
    if (tokens.single_plain[b]) tokens.single[b] = plain_output(compiled, rule, {byte});
  }
  for (int lead = 0xC2; lead <= 0xDF; ++lead) {
    for (int cont = 0x80; cont <= 0xBF; ++cont) {
      const uint8_t l = static_cast<uint8_t>(lead), c = static_cast<uint8_t>(cont);
      const int rule = accepted({l, c});
      // The index is the letter's code point: 0xC5 0xBE gives 5 * 64 + 62 = 382, which is U+017E.
      // The loops cover 0x80 (0xC2 0x80) to 0x7FF (0xDF 0xBF).
      if (plain_rule(compiled, rule))
        tokens.two_byte[(lead - 0xC0) * 64 + (cont & 0x3F)] = plain_output(compiled, rule, {l, c});
    }
  }
  for (int head = 0; head < 0x80; ++head) {
    // A digraph's head must be a plain token by itself, which is also what next_shape requires
    // before it moves to kAscii.
    if (!tokens.single_plain[head]) continue;
    const uint8_t h = static_cast<uint8_t>(head);
    auto add = [&](std::vector<uint8_t> second, int rule) {
      if (!plain_rule(compiled, rule) || compiled.emits[rule] == 0) return;
      // Filled with the head throughout; the copy then overwrites all but the first byte. `second`
      // is moved from only after this.
      std::vector<uint8_t> text(second.size() + 1, h);
      std::copy(second.begin(), second.end(), text.begin() + 1);
      tokens.digraphs.push_back({h, std::move(second), plain_output(compiled, rule, text)});
    };
    for (int x = 0; x < 0x80; ++x)
      add({static_cast<uint8_t>(x)}, accepted({h, static_cast<uint8_t>(x)}));
    for (int lead = 0xC2; lead <= 0xDF; ++lead) {
      const uint8_t l = static_cast<uint8_t>(lead);
      // From the dead state none of the 64 continuation bytes could be accepted, so they need not
      // be tried.
      if (step(dfa, step(dfa, entry, h), l) == 0) continue;
      for (int cont = 0x80; cont <= 0xBF; ++cont) {
        const uint8_t c = static_cast<uint8_t>(cont);
        add({l, c}, accepted({h, l, c}));
      }
    }
  }
  return tokens;
}

PlainProduct plain_product(const CompiledRuleSet& compiled, int condition,
                           const PlainTokens& tokens) {
  const Dfa& dfa = compiled.dfa;
  PlainProduct product;
  // Classes: the automaton's class and the byte's kind.
  std::array<ByteKind, 256> kind_of{};
  {
    // A class is a pair of automaton class and byte kind. All its bytes then move both the
    // automaton and the shape alike, which is what lets one sample byte stand for the class below.
    std::map<std::pair<int, int>, int> ids;
    for (int b = 0; b < 256; ++b) {
      const ByteKind kind = b < 0x80     ? (tokens.single_plain[b] ? kPlainAscii : kOtherAscii)
                            : is_lead(b) ? kLeadByte
                            : is_cont(b) ? kContByte
                                         : kOtherByte;
      kind_of[b] = kind;
      const auto key = std::make_pair(static_cast<int>(dfa.classes.of[b]), static_cast<int>(kind));
      product.classes.of[b] = ids.try_emplace(key, static_cast<int>(ids.size())).first->second;
    }
    product.classes.count = static_cast<int>(ids.size());
  }
  // A byte of each class stands for it.
  std::vector<uint8_t> sample(product.classes.count);
  // Counting down leaves the lowest byte of each class as its sample; any other member would give
  // the same transitions.
  for (int b = 255; b >= 0; --b) sample[product.classes.of[b]] = static_cast<uint8_t>(b);

  std::map<std::pair<int, Shape>, int> ids;
  std::deque<std::pair<int, Shape>> queue;
  // Numbers a pair of state and shape when it is first met and appends its rows to `next` and
  // `other` in the same step, so the id is also the index of those rows. The dead state gets no id
  // but -1.
  auto id_of = [&](int state, Shape shape) {
    if (state == 0) return -1;
    const auto [at, added] = ids.try_emplace({state, shape}, static_cast<int>(ids.size()));
    if (added) {
      queue.emplace_back(state, shape);
      product.next.emplace_back(product.classes.count, -1);
      const int rule = dfa.accept[state];
      product.other.push_back(rule != 0 && !plain_shape(compiled, rule, shape));
    }
    return at->second;
  };
  // Both entries share one numbering, so what they reach in common is built once. Either is -1
  // when its entry state is dead.
  product.start = id_of(dfa.entries[condition], Shape::kStart);
  product.word_start = id_of(dfa.entries[compiled.word_entry[condition]], Shape::kStart);
  while (!queue.empty()) {
    const auto [state, shape] = queue.front();
    queue.pop_front();
    const int from = ids.at({state, shape});
    for (int c = 0; c < product.classes.count; ++c) {
      const uint8_t b = sample[c];
      // The target is worked out before `next[from]` is touched, because id_of may append to
      // `product.next` and move its rows.
      const int to = id_of(dfa.next[state][dfa.classes.of[b]], next_shape(shape, kind_of[b]));
      product.next[from][c] = to;
    }
  }
  // Live states: those from which an `other` state can be reached.
  const size_t n = product.next.size();
  // Liveness spreads backwards, so the edges are turned round first. A predecessor may be listed
  // several times, once per class that leads here.
  std::vector<std::vector<int>> predecessors(n);
  for (size_t s = 0; s < n; ++s)
    for (int to : product.next[s])
      if (to >= 0) predecessors[to].push_back(static_cast<int>(s));
  product.live.assign(n, false);
  std::vector<int> work;
  for (size_t s = 0; s < n; ++s)
    if (product.other[s]) {
      product.live[s] = true;
      work.push_back(static_cast<int>(s));
    }
  while (!work.empty()) {
    const int s = work.back();
    work.pop_back();
    for (int p : predecessors[s])
      if (!product.live[p]) {
        product.live[p] = true;
        work.push_back(p);
      }
  }
  return product;
}

}  // namespace lex
