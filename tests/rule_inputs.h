// SPDX-License-Identifier: MIT
// Random inputs for a rule set, drawn from the syntax trees of its own
// patterns: whole matches of each rule, near-misses of them, and texts that
// join them with the separators, tags, references and letters of a page.
// The differential tests and the fuzz seeds take their inputs from here, so
// that a new rule is covered without an edit to any test.
//
// Whole matches. Each rule's pattern (head, then the trailing context when
// there is one) is walked at random: every alternation takes one branch,
// every repetition runs a small count (its least, one or two more, a few
// more, and now and then a long run), and every byte set gives one byte. A
// byte is drawn to find the cases a scanner gets wrong: half the time an
// edge of the set (the first or last byte of one of its ranges, where an
// off-by-one in a byte class shows), and for a set of many bytes, such as
// [^>], mostly printable ASCII, since a set drawn evenly gives bytes of
// 0x80 and up, which no other rule looks at. A repetition of such a wide set
// also takes whole UTF-8 letters (those the patterns hold and the Serbian
// ones), so that multi-byte letters stand inside tags and values, and now and
// then a whole match of another rule, so that the rules of the conditions
// that a tag enters (its value, a Latin block) meet their own tokens there.
//
// Near-misses. Where a scanner errs is mostly just before or just after a
// match: a token cut short must give way to a shorter rule or the default
// one, and backing up from a longer attempt must land on the right length.
// So each whole match also gives: its prefixes (every length for the first
// few, some for the rest), the match with one byte changed (to a byte of the
// set beside it, a byte just outside its own set, or any byte), with a
// separator removed or doubled, and with the case of a letter flipped.
//
// Inputs. random_input() joins a given number of parts: whole matches,
// near-misses, words of letters and digits that run on into a neighbouring
// token, separators (blanks, punctuation, line ends), tags, references,
// UTF-8 letters (Serbian Latin, capitals, a Cyrillic one) and single random
// bytes. Joined, a piece's end meets the next one's start, which is where
// longest-match and trailing-context decisions are made.
//
// A uniform draw over all rules seldom gives what the rules of a condition
// other than the first one need: to be entered at all, and then met by the
// matches of their own rules. So a third of the whole matches drawn are of
// the few rules that enter a condition, and a whole match of a rule that enters
// a condition (a comment, a script) is often followed by a run of that
// condition's rules, until one of them pops it (the end of the comment).
// A program's custom step may enter a condition too: one that no action
// names, such as a Latin block. And a rule that gives back its whole match
// to read it again in another condition (a tag whose value is read on its
// own) is often replaced by such a run: a match there that enters the value,
// the value's own tokens, its end, and the rest of the tag.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "core/rule.h"

namespace lex::testing {

struct RulePiece {
  int rule = 0;  // number of the rule whose pattern it was drawn from
  std::string text;
  int enters = -1;         // the condition its rule's action pushes or begins, or -1
  bool pops = false;       // its rule's action pops the condition stack
  bool rescanned = false;  // its rule's action gives back the whole match
};

// The pieces of every rule of a rule set, drawn once.
struct RulePieces {
  // Draws `walks` whole matches of every rule and their near-misses.
  // Throws PatternError for a malformed pattern.
  RulePieces(const RuleSet& rules, std::mt19937& rng, int walks = 8);

  std::vector<RulePiece> matches;      // each matched whole by its rule's pattern
  std::vector<RulePiece> near_misses;  // cut, changed, or case-flipped matches
  std::vector<std::string> letters;    // UTF-8 letters of the patterns and of Serbian
  // For each start condition, the indexes in `matches` of the rules active in
  // it, those of rules active in one or two conditions only repeated.
  std::vector<std::vector<size_t>> active;
  // The indexes in `matches` of those whose rule enters a condition.
  std::vector<size_t> entering;
};

// A text of `parts` parts drawn from `pieces` and the page ingredients.
std::string random_input(std::mt19937& rng, const RulePieces& pieces, size_t parts);

}  // namespace lex::testing
