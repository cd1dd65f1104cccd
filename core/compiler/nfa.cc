// SPDX-License-Identifier: MIT
// Thompson construction (see nfa.h).
#include "core/compiler/nfa.h"

#include <map>
#include <string>

namespace lex {
namespace {

// A dangling exit: the `out` (or, when `second`, the `out2`) of a state.
struct Exit {
  int state;
  bool second;
};

struct Fragment {
  int start;
  std::vector<Exit> exits;  // patched to the next fragment's start
};

// Appends states to the Nfa it is given and names them by index, because push_back may move the
// vector and would leave a kept reference dangling. `index_` starts empty with each Builder, so
// equal byte sets are shared within one Builder's work.
class Builder {
 public:
  explicit Builder(Nfa& nfa) : nfa_(nfa) {}

  Fragment build(const Node& node) {
    switch (node.kind) {
      case Node::Kind::kEmpty: {
        // The empty text still needs a state to enter and leave by: a split that uses `out` alone,
        // its `out2` staying -1.
        int s = add(NfaState::Kind::kSplit);
        return {s, {{s, false}}};
      }
      case Node::Kind::kBytes: {
        int s = add(NfaState::Kind::kBytes);
        nfa_.states[s].set = intern(node.bytes);
        return {s, {{s, false}}};
      }
      case Node::Kind::kConcat: {
        Fragment whole = build(*node.items[0]);
        for (size_t i = 1; i < node.items.size(); ++i) whole = concat(whole, build(*node.items[i]));
        return whole;
      }
      case Node::Kind::kAlternate: {
        Fragment whole = build(*node.items[0]);
        for (size_t i = 1; i < node.items.size(); ++i) {
          Fragment next = build(*node.items[i]);
          // Each further branch puts a new split in front of the chain so far, so a|b|c becomes
          // split(split(a, b), c). The exits are pooled, and one later patch joins all branches to
          // what follows.
          int s = add(NfaState::Kind::kSplit);
          nfa_.states[s].out = whole.start;
          nfa_.states[s].out2 = next.start;
          whole.start = s;
          whole.exits.insert(whole.exits.end(), next.exits.begin(), next.exits.end());
        }
        return whole;
      }
      case Node::Kind::kRepeat:
        return build_repeat(*node.items[0], node.min, node.max);
    }
    return {};
  }

  // Patches every exit of `fragment` to `target`.
  void patch(const Fragment& fragment, int target) {
    for (const Exit& exit : fragment.exits) {
      NfaState& state = nfa_.states[exit.state];
      (exit.second ? state.out2 : state.out) = target;
    }
  }

  int add(NfaState::Kind kind) {
    nfa_.states.push_back({});
    nfa_.states.back().kind = kind;
    return static_cast<int>(nfa_.states.size()) - 1;
  }

 private:
  Fragment concat(Fragment first, Fragment second) {
    patch(first, second.start);
    return {first.start, std::move(second.exits)};
  }

  Fragment star(const Node& item) {
    Fragment body = build(item);
    int s = add(NfaState::Kind::kSplit);
    nfa_.states[s].out = body.start;
    // Leading the body's exits back to the split lets it run again. The split's `out2` is the one
    // way out, and it also covers zero rounds.
    patch(body, s);
    return {s, {{s, true}}};
  }

  Fragment optional(const Node& item) {
    Fragment body = build(item);
    int s = add(NfaState::Kind::kSplit);
    nfa_.states[s].out = body.start;
    // The item is left through its own exits or skipped through the split's `out2`; nothing leads
    // back, so it runs at most once.
    body.exits.push_back({s, true});
    body.start = s;
    return body;
  }

  // Builds the item anew for each copy, since a state's exits can lead to one place only. r{2,4}
  // becomes r r r? r?, and r{1,} becomes r r*.
  Fragment build_repeat(const Node& item, int min, int max) {
    std::vector<Fragment> parts;
    for (int i = 0; i < min; ++i) parts.push_back(build(item));
    if (max == -1) {
      parts.push_back(star(item));
    } else {
      for (int i = min; i < max; ++i) parts.push_back(optional(item));
    }
    // With min and max both 0 there is no part to chain, and the repetition matches the empty
    // text.
    if (parts.empty()) {
      Node empty;
      return build(empty);
    }
    Fragment whole = std::move(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) whole = concat(std::move(whole), std::move(parts[i]));
    return whole;
  }

  int intern(const ByteSet& set) {
    std::string key = set.to_string();
    auto [it, inserted] = index_.try_emplace(key, static_cast<int>(nfa_.sets.size()));
    if (inserted) nfa_.sets.push_back(set);
    return it->second;
  }

  Nfa& nfa_;
  std::map<std::string, int> index_;
};

}  // namespace

int Nfa::add_rule(const Node& pattern, const Node* trail, int rule) {
  Builder builder(*this);
  Fragment whole = builder.build(pattern);
  if (trail) {
    Fragment rest = builder.build(*trail);
    // The trailing context runs straight on from the pattern, so the accept state is reached only
    // after both; no state marks where the pattern ended.
    builder.patch(whole, rest.start);
    whole.exits = std::move(rest.exits);
  }
  int accept = builder.add(NfaState::Kind::kAccept);
  states[accept].rule = rule;
  builder.patch(whole, accept);
  return whole.start;
}

}  // namespace lex
