// SPDX-License-Identifier: MIT
// The scanner: runs a compiled rule set over the input and carries out the
// winning rule's action, token after token.
//
// Longest match in linear time
// ----------------------------
// A match attempt steps the automaton from the entry state of the current
// start condition, one byte class per byte, remembering the last accepting
// position, until the dead state (or the end of the input). The winning rule
// is the one accepted at that last position. Looking ahead past the end of
// the winning match is what makes a naive scanner quadratic: in a long run
// of `<` without `>`, every position reads to the end of the input again.
//
// The fix is the memo of maximal-munch tokenization in linear time: a pair
// (state, position) visited after the last accepting position of an attempt
// can reach no accepting state, because the attempt went on from it and
// found none. Such a pair stays failed for the rest of the run: what follows
// it depends only on the state and the input after the position, and the
// input up to where a scan stopped is final (a scan only stops at the dead
// state, at a failed pair, or at the true end of the input). So a later
// attempt that reaches a failed pair stops at once; each pair is walked past
// at most once after failing, and the total work is linear.
//
// The memo is one state per byte position (ScanBuffer::marks), moved with
// the pending text. During an attempt each visited position records its
// state; the positions after the winning end stay as failed marks. Those up
// to the winning end did lead to an accept, but no later attempt reads them
// unless the action gives part of the match back: only then are they
// cleared. The positions an accelerated state jumps over are marked when the
// attempt ends, and only past the winning end, so that one long tag costs no
// marks. A later visit in a different state simply overwrites a mark: the
// memo may forget, never lie.
//
// One state per position is too little where attempts from neighbouring
// starts pass the same positions in different states (from the letters and
// from the dots of a long dotted name): each overwrites the other's marks,
// and each reads to the end again. So a mark also stops the states it
// covers (core/compiler/covering.cc): states whose every way to an accept
// passes an accept of the marked state. The attempt with fewer live rules
// stops where the one with more has failed, and its marks, which would
// have overwritten those of the larger state, are not written.
//
// Fast paths, all with the same output as the plain loop:
//  - solo bytes: where the tables say that a byte alone is the whole match,
//    no automaton runs; a run of such bytes whose rule only echoes is
//    copied at once, and a program may convert runs of its own solo bytes;
//  - short matches: a match of one or two bytes that the next byte, or a
//    failed mark right after it, already decides takes three table lookups
//    and no memo writes (fast_tokens);
//  - program runs: a program may take whole runs of tokens it can prove
//    the automaton would split the same way (the transliterator's words);
//  - acceleration: in a state that stays in itself on every byte but one to
//    three, a block search finds the next of them (accel_search.h).
//
// Trailing context r/s is matched as r s; when such a rule wins, an
// automaton of r alone runs over the matched text from its start, and the
// match is cut at the last position where r ends.
#pragma once

#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "core/output.h"
#include "core/rule.h"
#include "core/runtime/counters.h"
#include "core/runtime/fatal.h"
#include "core/runtime/memo_tokens.h"
#include "core/runtime/plain_span.h"
#include "core/runtime/quick_action.h"
#include "core/runtime/scan_buffer.h"
#include "core/runtime/short_match.h"
#include "core/runtime/tables.h"

namespace lex {

// What an action sees of the current match.
struct Match {
  const uint8_t* text;
  size_t length;  // may be shortened by give_back
};

// The engine state that does not depend on the program: buffer, start
// condition, stack, and the match loop.
class ScannerCore {
 public:
  ScannerCore(const DfaTables& tables, OutputWriter& out) : tables_(tables), out_(out) {}

  int condition() const { return condition_; }
  void begin_state(int condition) { condition_ = condition; }
  void push_state(int condition);
  void pop_state();

  OutputWriter& out() { return out_; }

  // Bytes the match loop has read in the current or last run, over all its
  // attempts (jumps included): what the memo keeps in proportion to the
  // input.
  size_t examined() const { return examined_; }

  // With false, every token is one match of the automaton: no fast path
  // runs (tests hold the fast paths against this).
  void set_fast_paths(bool on) { fast_paths_ = on; }

  // Flushes what was written so far and throws FatalError(fault).
  [[noreturn]] void fatal(const Fault& fault);

 protected:
  // Runs one match attempt at `pos_` (which holds a byte) and returns the
  // winning rule; `end` receives the end of its match.
  int longest_match(size_t& end);

  // Length of the head r of a trailing-context rule within the match.
  size_t trailing_cut(int rule, size_t length);

  // The held text moved `moved` bytes to the front.
  void moved_back(size_t moved) {
    pos_ -= moved;
    fast_run_blocked_ = fast_run_blocked_ > moved ? fast_run_blocked_ - moved : 0;
    plain_blocked_ = plain_blocked_ > moved ? plain_blocked_ - moved : 0;
    longer_blocked_ = longer_blocked_ > moved ? longer_blocked_ - moved : 0;
    words_from_ = words_from_ > moved ? words_from_ - moved : 0;
  }

  // True when `count` bytes are held from pos_, or all there are (reads
  // blocks when needed); false at the end of the input.
  bool hold(size_t count) {
    while (buffer_.held() - pos_ < count) {
      size_t moved;
      const bool more = buffer_.refill(pos_, moved);
      moved_back(moved);
      if (!more) return false;
    }
    return true;
  }

  // True when a byte is held at pos_ (reads a block when needed).
  bool have_byte() {
    if (pos_ < buffer_.held()) return true;
    size_t moved;
    bool more = buffer_.refill(pos_, moved);
    moved_back(moved);
    return more;
  }

  // How many marks beyond the current need are cleared at a time.
  static constexpr size_t kCleanAhead = 64;
  // How many steps the match loop takes before it looks whether its state
  // stays in ranges of bytes.
  static constexpr size_t kStepsBetweenLooks = 32;
  // How far the fast loop looks for a match longer than two bytes.
  static constexpr size_t kLongerLookahead = 64;

  const DfaTables& tables_;
  OutputWriter& out_;
  ScanBuffer buffer_;
  size_t pos_ = 0;               // start of the current match in the buffer
  size_t fast_run_blocked_ = 0;  // the program's fast_run refuses positions before this
  size_t plain_blocked_ = 0;     // no plain span is tried before this
  size_t longer_blocked_ = 0;    // no longer match is looked for before this
  // A program's words (take_word below): none starts before this position,
  // which the fast paths do not pass; with keep_word_, the word there goes
  // on, and its letters stay as they are.
  size_t words_from_ = SIZE_MAX;
  bool keep_word_ = false;
  PlainKernels plain_kernels_{};  // of the vector level, chosen when a scan starts
  bool fast_paths_ = true;
  int condition_ = 0;
  std::vector<int> stack_;
  size_t examined_ = 0;
};

// A program supplies its rules (actions by rule number) and, as it needs
// them, these members (each is optional; the scanner looks for them at
// compile time):
//  - void custom(uint32_t id, ScannerCore&, Match&): the program's own
//    action steps;
//  - size_t solo_run(const uint8_t* p, const uint8_t* end, const uint16_t*
//    solo, OutputWriter&): converts a run of bytes that are each a whole
//    match (solo[byte] != 0), returns how many it took;
//  - size_t fast_run(int condition, const HeldText&, OutputWriter&, size_t&
//    blocked): takes a run of tokens at the text's start that it can
//    convert without the automaton, with the same output, and returns its
//    length (0 for none); `blocked` says for how many bytes from where it
//    stopped it would refuse to start again;
//  - void on_token(int rule, const Match&): called before each action the
//    scanner runs (tests use it to see the tokens);
//  - words of the program's own, taken where a word starts before the
//    rules (a user's word list): size_t word_reach() const, the bytes a
//    word needs at hand (0: no words); const uint8_t* next_word(const
//    uint8_t* from, const uint8_t* last, const uint8_t* end) const, the
//    first place in [from, last) after a character that is no letter
//    (letter_before) where a word may start (the bytes up to `end` at hand), else `last`; and bool
//    take_word(int condition, const uint8_t* p, const uint8_t* end,
//    WordTaken&), which decides it with the bytes up to `end` at hand (all
//    there are, where it is the end of the input). The scanner takes such a
//    word unless the rules' own match there keeps more than the word's
//    letters as they are (a link or an address that begins with it).
// What a program's word takes at a word start: `length` bytes of the
// input, for which `written` is written; with `stays`, the rest of the word
// stays as it is.
struct WordTaken {
  size_t length = 0;
  std::string_view written;
  bool stays = false;
};

template <class Program>
concept TakesWords = requires(Program& p, const uint8_t* b, WordTaken& w) {
  { p.word_reach() } -> std::convertible_to<size_t>;
  { p.next_word(b, b, b) } -> std::convertible_to<const uint8_t*>;
  { p.take_word(0, b, b, w) } -> std::convertible_to<bool>;
};

template <class Program>
class Scanner : public ScannerCore {
 public:
  Scanner(const DfaTables& tables, std::span<const Rule> rules, Program& program, OutputWriter& out)
      : ScannerCore(tables, out), rules_(rules), program_(program), quick_(rules.size() + 1) {
    // What the fast loop may do with each rule: a look at the action
    // data, one entry per rule (no automaton is built here).
    for (size_t rule = 1; rule <= rules.size(); ++rule) {
      if (tables.trail_head[rule] == 0) quick_[rule] = quick_action_of(rules[rule - 1]);
    }
  }

  // Scans the whole of `input`, starting in `condition` with an empty
  // stack. A scanner can run one input after another; each run starts as a
  // new scanner's would, with its buffer's storage reused.
  void run(ByteSource& input, int condition);

  // Reads blocks of at most `size` bytes (for tests).
  void set_block_size(int32_t size) { buffer_.set_block_size(size); }
  // Keeps whole marks for `window` positions behind a long attempt's head
  // (for tests: ScanBuffer::set_marks_window).
  void set_marks_window(size_t window) { buffer_.set_marks_window(window); }

 private:
  // Takes tokens from `pos` for as long as each is a run of echoed solo
  // bytes or a short match whose action is one emit or echo, and returns
  // where it stopped. Everything it needs is held in locals: the output's
  // byte stores could otherwise alias the engine's fields.
  size_t fast_tokens(size_t pos);

  // The run from the opened buffer.
  void scan(int condition);

  void act(int rule, Match& match);

  // Takes the tokens from `pos` that the memo decides (memo_tokens.h), up
  // to the known marks before `clean`, and returns where it stopped.
  size_t memo_run(size_t pos, size_t clean, size_t held);

  // At words_from_: the program's word there, or the rest of a word that
  // stays, written; false where there is none (words_from_ then moves to
  // the next place one may start).
  bool take_word();

  std::span<const Rule> rules_;
  Program& program_;
  std::vector<QuickAction> quick_;  // by rule number
};

template <class Program>
void Scanner<Program>::run(ByteSource& input, int condition) {
  [[maybe_unused]] const CountsOfRun counts;
  buffer_.open(input, &out_);
  scan(condition);
}

template <class Program>
void Scanner<Program>::scan(int condition) {
  pos_ = 0;
  fast_run_blocked_ = 0;
  plain_blocked_ = 0;
  longer_blocked_ = 0;
  keep_word_ = false;
  words_from_ = SIZE_MAX;
  if constexpr (TakesWords<Program>) {
    if (program_.word_reach() != 0) words_from_ = 0;
  }
  plain_kernels_ = plain_kernels();
  condition_ = condition;
  stack_.clear();
  examined_ = 0;
  for (;;) {
    if (!have_byte()) return;
    if constexpr (TakesWords<Program>) {
      if (pos_ >= words_from_ && take_word()) continue;
    }
    if (fast_paths_) {
      pos_ = fast_tokens(pos_);
      if (!have_byte()) return;
      if constexpr (TakesWords<Program>) {
        if (pos_ >= words_from_) continue;
      }
    }
    // One token the fast loop left: near the end of the held bytes, a long
    // match, trailing context, or an action with several steps.
    const uint8_t* bytes = buffer_.bytes();
    const uint16_t single =
        fast_paths_ ? tables_.solo[(static_cast<size_t>(condition_) << 8) + bytes[pos_]] : 0;
    int rule;
    size_t end;
    if (single != 0) {
      rule = single & kSoloRule;
      end = pos_ + 1;
    } else {
      rule = longest_match(end);
      bytes = buffer_.bytes();
    }
    if (static_cast<size_t>(rule) > rules_.size()) fatal(kNoActionFound);
    Match match{bytes + pos_, end - pos_};
    if (tables_.trail_head[rule] != 0) match.length = trailing_cut(rule, match.length);
    if constexpr (requires(Program & p) { p.on_token(rule, match); }) {
      program_.on_token(rule, match);
    }
    act(rule, match);
    // Inside the winning match the attempt's marks are no failures; they
    // are read again only when the action gave part of the match back (or
    // trailing context cut it), so only then are they cleared.
    const size_t next = pos_ + match.length;
    if (next < end) buffer_.clear_marks(next, end);
    pos_ = next;
  }
}

template <class Program>
size_t Scanner<Program>::fast_tokens(size_t pos) {
  constexpr bool kReportsTokens = requires(Program & p, Match & m) { p.on_token(0, m); };
  constexpr bool kHasSoloRun = requires(Program & p, const uint8_t* b, const uint16_t* t) {
    p.solo_run(b, b, t, out_);
  };
  constexpr bool kHasCustom = requires(Program & p, Match & m) { p.custom(0u, *this, m); };
  constexpr bool kHasFastRun = requires(Program & p, const HeldText& text, size_t& n) {
    p.fast_run(0, text, out_, n);
  };
  const DfaTables t = tables_;
  const uint8_t* const bytes = buffer_.bytes();
  const Mark* const marks = buffer_.marks();
  // The fast paths stop before a word of the program's own may start; a
  // span reads on past it.
  const size_t held = std::min(buffer_.held(), words_from_);
  const uint8_t* const held_end = bytes + buffer_.held();
  size_t clean = buffer_.clean_end();
  const uint16_t* const solo = t.solo + (static_cast<size_t>(condition_) << 8);
  // Where a word starts, the condition may have an entry of its own.
  const uint32_t plain_entry = t.entry[condition_];
  const uint32_t word_entry = t.word_entry[condition_];
  const bool word_starts = word_entry != plain_entry;
  const Rule* const rules = rules_.data();
  const QuickAction* const quick_actions = quick_.data();
  const size_t quick_size = quick_.size();
  OutputWriter& out = out_;
  // Plain spans, where the condition has them (the tokens in a span are not
  // reported one by one, so not to a program that wants them).
  const PlainSpanTables& plain = t.plain[condition_];
  const bool spans = plain.enabled != 0 && !kReportsTokens;
  size_t plain_blocked = plain_blocked_;
  size_t longer_blocked = longer_blocked_;
  while (pos + 2 < held) {
    if (spans && pos >= plain_blocked) {
      uint8_t* const room = out.reserve(kPlainSpanRoom);
      uint8_t* d = room;
      size_t blocked;
      const uint8_t* no_look = bytes + longer_blocked;
      const size_t taken = plain_span(plain_kernels_, t, condition_, plain, bytes + pos, held_end,
                                      bytes + held, d, blocked, no_look);
      if (no_look > bytes + longer_blocked) {
        longer_blocked = static_cast<size_t>(no_look - bytes);
        longer_blocked_ = longer_blocked;
      }
      out.commit(static_cast<size_t>(d - room));
      pos += taken;
      plain_blocked = pos + blocked;
      plain_blocked_ = plain_blocked;
      if (taken > 0) continue;
    }
    const uint16_t single = solo[bytes[pos]];
    if (single != 0) {
      if ((single & kSoloEchoOnly) == 0) {
        if constexpr (kHasSoloRun) {
          size_t taken = program_.solo_run(bytes + pos, bytes + held, solo, out);
          if (taken == 0) break;
          pos += taken;
          continue;
        }
        break;
      }
      size_t end = pos + 1;
      while (end < held && (solo[bytes[end]] & kSoloEchoOnly)) ++end;
      if constexpr (kReportsTokens) {
        for (size_t at = pos; at < end; ++at)
          program_.on_token(solo[bytes[at]] & kSoloRule, Match{bytes + at, 1});
      }
      out.write(bytes + pos, end - pos);
      pos = end;
      continue;
    }
    if constexpr (kHasFastRun) {
      if (pos >= fast_run_blocked_) {
        size_t blocked;
        const HeldText text{bytes + pos, bytes + held};
        size_t taken = program_.fast_run(condition_, text, out, blocked);
        pos += taken;
        fast_run_blocked_ = pos + blocked;
        if (taken > 0) continue;
      }
    }
    // A match of one or two bytes that the next byte, or a known failed
    // position, already decides: the same winner as longest_match.
    const uint32_t entry = word_starts && !letter_before(bytes + pos) ? word_entry : plain_entry;
    if (pos + 3 > clean) {
      buffer_.clean_marks(pos, pos + 3 + kCleanAhead);
      clean = buffer_.clean_end();
    }
    const uint32_t s1 = t.next[entry + t.byte_class[bytes[pos]]];
    const uint16_t info1 = t.info[s1 >> t.shift];
    const uint32_t s2 = t.next[s1 + t.byte_class[bytes[pos + 1]]];
    int rule = 0;
    size_t length = 0;
    if (s2 == 0 || mark_fails(t, marks[pos + 2], s2)) {
      rule = info1 & kAcceptRule;
      length = 1;
    } else if (const uint16_t info2 = t.info[s2 >> t.shift];
               (info2 & kAcceptRule) != 0 && ((info1 | info2) & kAccelerated) == 0) {
      const uint32_t s3 = t.next[s2 + t.byte_class[bytes[pos + 2]]];
      if (s3 == 0 || mark_fails(t, marks[pos + 3], s3)) {
        rule = info2 & kAcceptRule;
        length = 2;
      }
    }
    if (rule != 0) tally(Counter::kShortTokens);
    if (rule == 0) {
      // A longer match (a tag, a reference) that the automaton settles
      // within a short look-ahead, without writing the memo. Where one
      // look decided nothing, the match loop takes the next tokens (with
      // the memo), so that a long attempt is not looked at from every
      // position again.
      if (pos < longer_blocked) break;
      tally(Counter::kLooks);
      const ShortMatch match = longer_match(t, entry, bytes + pos, bytes + held, kLongerLookahead);
      if (match.rule == 0) {
        longer_blocked_ = pos + kLongerLookahead;
        break;
      }
      if (match.read_far()) {
        longer_blocked = pos + match.read;
        longer_blocked_ = longer_blocked;
      }
      if (t.trail_head[match.rule] != 0) break;
      rule = match.rule;
      length = match.length;
    }
    if (static_cast<size_t>(rule) >= quick_size) break;
    const QuickAction& quick = quick_actions[rule];
    if (quick.kind == QuickAction::kNone || (quick.kind == QuickAction::kCustom && !kHasCustom))
      break;
    if constexpr (kReportsTokens) program_.on_token(rule, Match{bytes + pos, length});
    if (quick.kind == QuickAction::kEmit) {
      uint8_t* d = out.reserve(4);
      std::memcpy(d, quick.utf8, 4);
      out.commit(quick.length);
      if constexpr (!kReportsTokens) {
        if (length == 1 && pos + 3 < clean && marks[pos + 3] != 0) {
          pos = memo_run(pos + 1, clean, held);
          continue;
        }
      }
    } else if (quick.kind == QuickAction::kEcho) {
      if (held - pos >= kLongerLookahead) {
        // A match is at most kLongerLookahead bytes here: one copy of fixed
        // length into room reserved for it.
        uint8_t* d = out.reserve(kLongerLookahead);
        std::memcpy(d, bytes + pos, kLongerLookahead);
        out.commit(length);
      } else {
        out.write(bytes + pos, length);
      }
      if constexpr (!kReportsTokens) {
        // A one-byte token inside a long run that the match loop has read
        // past: the memo decides the tokens after it (memo_tokens.h).
        if (length == 1 && pos + 3 < clean && marks[pos + 3] != 0) {
          pos = memo_run(pos + 1, clean, held);
          continue;
        }
      }
    } else if (quick.kind == QuickAction::kState) {
      // The match is echoed or given back, and the condition changes: the
      // entry state and tables held here no longer apply.
      if (quick.echo)
        out.write(bytes + pos, length);
      else
        length = 0;
      if (quick.state.op == Op::kPushState)
        push_state(static_cast<int>(quick.state.arg));
      else if (quick.state.op == Op::kPopState)
        pop_state();
      else
        begin_state(static_cast<int>(quick.state.arg));
      return pos + length;
    } else if constexpr (kHasCustom) {
      // A program step may change the start condition: then the entry
      // state and solo table held here no longer apply.
      const int condition = condition_;
      Match match{bytes + pos, length};
      program_.custom(rules[rule - 1].action.steps[0].arg, *this, match);
      pos += match.length;
      if (condition_ != condition) return pos;
      continue;
    }
    pos += length;
  }
  return pos;
}

template <class Program>
bool Scanner<Program>::take_word() {
  if constexpr (TakesWords<Program>) {
    const bool more = hold(program_.word_reach());
    const uint8_t* bytes = buffer_.bytes();
    const size_t held = buffer_.held();
    if (pos_ >= held) return false;
    if (keep_word_) {
      // The rest of a word that stays: its letters as they are.
      size_t end = pos_;
      while (end < held) {
        const size_t letter = letter_length(bytes + end, bytes + held);
        if (letter == 0) break;
        end += letter;
      }
      keep_word_ = end == held && more;
      if (end > pos_) {
        out_.write(bytes + pos_, end - pos_);
        pos_ = end;
        words_from_ = pos_;
        return true;
      }
    }
    WordTaken word;
    if (!letter_before(bytes + pos_) &&
        program_.take_word(condition_, bytes + pos_, bytes + held, word)) {
      // A match of the rules that keeps more than the word's letters as
      // they are (a link, an address) stays theirs.
      size_t letters = word.length;
      while (pos_ + letters < held) {
        const size_t letter = letter_length(bytes + pos_ + letters, bytes + held);
        if (letter == 0) break;
        letters += letter;
      }
      size_t end;
      const int rule = longest_match(end);
      // The look's marks inside its match led to an accept: no failures.
      buffer_.clear_marks(pos_, end);
      if (end <= pos_ + letters || tables_.rule_output[rule] != kEchoOutput) {
        // A word that stays is written from the input, which the look may
        // have moved.
        if (word.stays)
          out_.write(buffer_.bytes() + pos_, word.length);
        else
          out_.write(reinterpret_cast<const uint8_t*>(word.written.data()), word.written.size());
        pos_ += word.length;
        keep_word_ = word.stays;
        words_from_ = pos_;
        return true;
      }
      bytes = buffer_.bytes();
    }
    // The next place where a word may start: after a byte that is no
    // letter. The test reads the byte after it too, so the last byte held
    // is tested again when more are read.
    const size_t last = more ? buffer_.held() - 1 : buffer_.held();
    words_from_ = pos_ + 1 < last
                      ? static_cast<size_t>(program_.next_word(bytes + pos_ + 1, bytes + last,
                                                               bytes + buffer_.held()) -
                                            bytes)
                      : pos_ + 1;
  }
  return false;
}

template <class Program>
size_t Scanner<Program>::memo_run(size_t pos, size_t clean, size_t held) {
  constexpr size_t kMostTokens = 4096;
  tally(Counter::kMemoRuns);
  const DfaTables& t = tables_;
  const MemoText text{buffer_.bytes(), buffer_.marks(), std::min(clean, held)};
  const uint32_t* const firsts = t.memo_first + (static_cast<size_t>(condition_) << 9);
  const size_t stop = pos + kMostTokens;
  uint8_t* const room = out_.reserve(4 * kMostTokens + 64);
  uint8_t* d = room;
  const uint8_t* const bytes = text.bytes;
  if (pos + 2 < text.last) {
    if (bytes[pos] == bytes[pos + 1]) pos = repeated_tokens(t, firsts, text, pos, stop, d);
    if (bytes[pos] == bytes[pos + 2]) pos = paired_tokens(t, firsts, text, pos, stop, d);
  }
  pos = memo_tokens(t, firsts, text, pos, stop, d);
  out_.commit(static_cast<size_t>(d - room));
  return pos;
}

template <class Program>
void Scanner<Program>::act(int rule, Match& match) {
  for (const Step& step : rules_[rule - 1].action.steps) {
    switch (step.op) {
      case Op::kEnd:
        return;
      case Op::kEcho:
        out_.write(match.text, match.length);
        break;
      case Op::kEmit:
        out_.emit(step.arg);
        break;
      case Op::kWrite:
        out_.write(step.text, std::strlen(step.text));
        break;
      case Op::kPushState:
        push_state(static_cast<int>(step.arg));
        break;
      case Op::kPopState:
        pop_state();
        break;
      case Op::kBeginState:
        begin_state(static_cast<int>(step.arg));
        break;
      case Op::kGiveBack:
        if (step.arg < match.length) match.length = step.arg;
        break;
      case Op::kCustom:
        if constexpr (requires(Program & p) { p.custom(0u, *this, match); }) {
          program_.custom(step.arg, *this, match);
        } else {
          fatal(kNoActionFound);
        }
        break;
    }
  }
}

}  // namespace lex
