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
// marks. A long attempt keeps whole marks only near its head; further back
// the buffer keeps one in a few (ScanBuffer::sample_marks), and a later
// attempt that meets it reads on to the next of them. A later visit in a
// different state simply overwrites a mark: the memo may forget, never lie.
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
// Fast paths, all with the same output as the plain loop, and all of what
// they know about the rules read from the tables. The fast loop
// (fast_tokens) tries them in this order at each position:
//  - plain spans (plain_span.h): a stretch of one-byte, two-byte and
//    digraph tokens written from the tables, with the automaton's looks
//    at its stops;
//  - solo bytes: a byte that alone is the whole match needs no automaton;
//    a run of such bytes whose rule only echoes is copied at once, and a
//    program may convert runs of its own solo bytes, and of bytes that it
//    knows stand alone before the next (solo_run);
//  - short matches: a match of one or two bytes that the next byte, or a
//    failed mark right after it, already decides takes three table
//    lookups and no memo writes;
//  - longer looks (short_match.h): a longer token (a tag, a reference)
//    that the automaton decides within 64 bytes, without the memo;
//  - quick actions (quick_action.h): the decided token's action when it is
//    one echo or emit, a program step, or an echo or give-back with one
//    change of condition (after which the loop returns);
//  - the memo's token loops (memo_tokens.h): after a one-byte token inside
//    a run that the match loop has read past, its failed marks decide the
//    tokens that follow.
// Where a path leaves a match to the others (a span's stop that the
// automaton must decide, a look that read far), a retry cursor keeps it
// from being tried again before the end of that match. Outside the fast
// loop, a program's words are taken where a word starts (take_word), and
// the match loop and the looks jump through accelerated states with a
// block search (accel_search.h).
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

  // A position in the held text that is kept from one call to the next:
  // it moves with the text when the pending bytes go to the front.
  struct Cursor {
    size_t at = 0;
    bool allows(size_t pos) const { return pos >= at; }
    void moved_back(size_t moved) { at = at > moved ? at - moved : 0; }
  };
  // Where each fast path may be tried again: the text before these holds a
  // match that the path left to the others.
  struct RetryCursors {
    Cursor plain;   // plain spans
    Cursor longer;  // the looks for a match longer than two bytes
    void moved_back(size_t moved) {
      plain.moved_back(moved);
      longer.moved_back(moved);
    }
  };

  // The held text moved `moved` bytes to the front.
  void moved_back(size_t moved) {
    pos_ -= moved;
    retry_.moved_back(moved);
    words_from_.moved_back(moved);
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
  size_t pos_ = 0;  // start of the current match in the buffer
  RetryCursors retry_;
  // A program's words (take_word below): none starts before this position,
  // which the fast paths do not pass; with keep_word_, the word there goes
  // on, and its letters stay as they are.
  Cursor words_from_{SIZE_MAX};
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
//    solo, OutputWriter&): converts a run of bytes from p (with the bytes up
//    to `end` at hand) that are each a whole match, with the same output as
//    their rules, and returns how many it took (0 for none): solo bytes
//    (solo[byte] != 0) whose rule does more than echo, and others that the
//    program knows stand alone before the byte after them; it is asked at
//    every such byte and at every byte that is not solo;
//  - void on_token(int rule, const Match&): called before each action the
//    scanner runs (tests use it to see the tokens);
//  - words of the program's own, taken where a word starts before the
//    rules (a user's word list): size_t word_reach() const, the bytes a
//    word needs at hand (0: no words); const uint8_t* next_word(const
//    uint8_t* from, const uint8_t* last, const uint8_t* end) const, the
//    first place in [from, last) after a character that is no letter
//    (letter_before) where a word may start (the bytes up to `end` at
//    hand), else `last`; and bool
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
  // Takes tokens from `pos` for as long as a fast path decides them and
  // their actions are quick ones, and returns where it stopped.
  size_t fast_tokens(size_t pos);

  // What the fast loop holds while it runs, in locals: the output's byte
  // stores could alias the scanner's own fields, which would then be loaded
  // again after each. (The tables' copy is a const local of its own, as the
  // plain span is given its address.)
  struct FastLoop {
    size_t pos;
    const uint8_t* bytes;
    const Mark* marks;
    size_t held;              // the fast paths' tokens end before this
    const uint8_t* held_end;  // the end of the bytes held
    size_t clean;             // the marks before this are known
    const uint16_t* solo;
    uint32_t plain_entry;
    uint32_t word_entry;  // where a word starts
    bool word_starts;     // the two entries differ
    const PlainSpanTables* plain;
    bool spans;
    RetryCursors retry;
    const QuickAction* quick;
    size_t quick_size;
    OutputWriter& out;
  };
  // A token the fast loop decided (rule 0: none).
  struct FastToken {
    int rule = 0;
    size_t length = 0;
  };
  // What a step of the fast loop did: took tokens (the loop goes on), took
  // nothing here (the next step is tried), or ends the loop.
  enum class Went : uint8_t { kOn, kNext, kEnd };

  // The fast loop's steps, in the order it tries them.
  Went plain_step(const DfaTables& t, FastLoop& loop);
  Went solo_step(FastLoop& loop);
  Went token_step(const DfaTables& t, FastLoop& loop);
  // The token's parts: a match of one or two bytes, a longer look, and the
  // quick action.
  FastToken short_token(const DfaTables& t, const FastLoop& loop, uint32_t entry) const;
  FastToken looked_token(const DfaTables& t, FastLoop& loop, uint32_t entry);
  Went carry_out(FastLoop& loop, FastToken token);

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
  retry_ = {};
  keep_word_ = false;
  words_from_ = {SIZE_MAX};
  if constexpr (TakesWords<Program>) {
    if (program_.word_reach() != 0) words_from_ = {0};
  }
  plain_kernels_ = plain_kernels();
  condition_ = condition;
  stack_.clear();
  examined_ = 0;
  for (;;) {
    if (!have_byte()) return;
    if constexpr (TakesWords<Program>) {
      if (pos_ >= words_from_.at && take_word()) continue;
    }
    if (fast_paths_) {
      pos_ = fast_tokens(pos_);
      if (!have_byte()) return;
      if constexpr (TakesWords<Program>) {
        if (pos_ >= words_from_.at) continue;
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
  const DfaTables t = tables_;
  const PlainSpanTables& plain = t.plain[condition_];
  FastLoop loop{
      .pos = pos,
      .bytes = buffer_.bytes(),
      .marks = buffer_.marks(),
      // The fast paths stop before a word of the program's own may start;
      // a span reads on past it.
      .held = std::min(buffer_.held(), words_from_.at),
      .held_end = buffer_.bytes() + buffer_.held(),
      .clean = buffer_.clean_end(),
      .solo = t.solo + (static_cast<size_t>(condition_) << 8),
      .plain_entry = t.entry[condition_],
      .word_entry = t.word_entry[condition_],
      .word_starts = t.word_entry[condition_] != t.entry[condition_],
      .plain = &plain,
      // The tokens in a span are not reported one by one, so not to a
      // program that wants them.
      .spans = plain.enabled != 0 && !kReportsTokens,
      .retry = retry_,
      .quick = quick_.data(),
      .quick_size = quick_.size(),
      .out = out_,
  };
  while (loop.pos + 2 < loop.held) {
    Went went = plain_step(t, loop);
    if (went == Went::kNext) went = solo_step(loop);
    if (went == Went::kNext) went = token_step(t, loop);
    if (went == Went::kEnd) break;
  }
  retry_ = loop.retry;
  return loop.pos;
}

// A plain span from loop.pos, where the condition has them.
template <class Program>
[[gnu::always_inline]] inline typename Scanner<Program>::Went Scanner<Program>::plain_step(
    const DfaTables& t, FastLoop& loop) {
  if (!loop.spans || !loop.retry.plain.allows(loop.pos)) return Went::kNext;
  uint8_t* const room = loop.out.reserve(kPlainSpanRoom);
  uint8_t* d = room;
  size_t blocked;
  const uint8_t* no_look = loop.bytes + loop.retry.longer.at;
  const size_t taken = plain_span(plain_kernels_, t, condition_, *loop.plain, loop.bytes + loop.pos,
                                  loop.held_end, loop.bytes + loop.held, d, blocked, no_look);
  if (no_look > loop.bytes + loop.retry.longer.at)
    loop.retry.longer.at = static_cast<size_t>(no_look - loop.bytes);
  loop.out.commit(static_cast<size_t>(d - room));
  loop.pos += taken;
  loop.retry.plain.at = loop.pos + blocked;
  return taken > 0 ? Went::kOn : Went::kNext;
}

// A run of solo bytes: copied where their rule only echoes, else the
// program's to convert (the loop ends where it has no way to); and the
// program's run of bytes that stand alone from a byte that is not solo.
template <class Program>
[[gnu::always_inline]] inline typename Scanner<Program>::Went Scanner<Program>::solo_step(
    FastLoop& loop) {
  const uint8_t* const bytes = loop.bytes;
  const uint16_t* const solo = loop.solo;
  const uint16_t single = solo[bytes[loop.pos]];
  if ((single & kSoloEchoOnly) == 0) {
    if constexpr (requires(Program & p, const uint8_t* b, const uint16_t* s) {
                    p.solo_run(b, b, s, loop.out);
                  }) {
      const size_t taken = program_.solo_run(bytes + loop.pos, bytes + loop.held, solo, loop.out);
      loop.pos += taken;
      if (taken > 0) return Went::kOn;
    }
    return single == 0 ? Went::kNext : Went::kEnd;
  }
  size_t end = loop.pos + 1;
  while (end < loop.held && (solo[bytes[end]] & kSoloEchoOnly)) ++end;
  if constexpr (requires(Program & p, Match & m) { p.on_token(0, m); }) {
    for (size_t at = loop.pos; at < end; ++at)
      program_.on_token(solo[bytes[at]] & kSoloRule, Match{bytes + at, 1});
  }
  loop.out.write(bytes + loop.pos, end - loop.pos);
  loop.pos = end;
  return Went::kOn;
}

// One token that the automaton decides within a short look, and its quick
// action.
template <class Program>
[[gnu::always_inline]] inline typename Scanner<Program>::Went Scanner<Program>::token_step(
    const DfaTables& t, FastLoop& loop) {
  const size_t pos = loop.pos;
  const uint32_t entry =
      loop.word_starts && !letter_before(loop.bytes + pos) ? loop.word_entry : loop.plain_entry;
  if (pos + 3 > loop.clean) {
    buffer_.clean_marks(pos, pos + 3 + kCleanAhead);
    loop.clean = buffer_.clean_end();
  }
  FastToken token = short_token(t, loop, entry);
  if (token.rule != 0) {
    tally(Counter::kShortTokens);
  } else {
    token = looked_token(t, loop, entry);
    if (token.rule == 0) return Went::kEnd;
  }
  return carry_out(loop, token);
}

// A match of one or two bytes that the next byte, or a known failed
// position, already decides: the same winner as longest_match.
template <class Program>
[[gnu::always_inline]] inline typename Scanner<Program>::FastToken Scanner<Program>::short_token(
    const DfaTables& t, const FastLoop& loop, uint32_t entry) const {
  const uint8_t* const p = loop.bytes + loop.pos;
  const Mark* const marks = loop.marks + loop.pos;
  const uint32_t s1 = t.next[entry + t.byte_class[p[0]]];
  const uint16_t info1 = t.info[s1 >> t.shift];
  const uint32_t s2 = t.next[s1 + t.byte_class[p[1]]];
  if (s2 == 0 || mark_fails(t, marks[2], s2)) return {info1 & kAcceptRule, 1};
  if (const uint16_t info2 = t.info[s2 >> t.shift];
      (info2 & kAcceptRule) != 0 && ((info1 | info2) & kAccelerated) == 0) {
    const uint32_t s3 = t.next[s2 + t.byte_class[p[2]]];
    if (s3 == 0 || mark_fails(t, marks[3], s3)) return {info2 & kAcceptRule, 2};
  }
  return {};
}

// A longer match (a tag, a reference) that the automaton settles within a
// short look-ahead, without writing the memo. Where one look decided
// nothing, or read far, the match loop takes the next tokens (with the
// memo), so that a long attempt is not looked at from every position
// again.
template <class Program>
[[gnu::always_inline]] inline typename Scanner<Program>::FastToken Scanner<Program>::looked_token(
    const DfaTables& t, FastLoop& loop, uint32_t entry) {
  const size_t pos = loop.pos;
  if (!loop.retry.longer.allows(pos)) return {};
  tally(Counter::kLooks);
  const ShortMatch match =
      longer_match(t, entry, loop.bytes + pos, loop.bytes + loop.held, kLongerLookahead);
  if (match.rule == 0) {
    loop.retry.longer.at = pos + kLongerLookahead;
    return {};
  }
  if (match.read_far()) loop.retry.longer.at = pos + match.read;
  if (t.trail_head[match.rule] != 0) return {};
  return {match.rule, match.length};
}

// The decided token's action, where it is a quick one (else the loop ends
// and the match loop takes the token).
template <class Program>
[[gnu::always_inline]] inline typename Scanner<Program>::Went Scanner<Program>::carry_out(
    FastLoop& loop, FastToken token) {
  constexpr bool kReportsTokens = requires(Program & p, Match & m) { p.on_token(0, m); };
  constexpr bool kHasCustom = requires(Program & p, Match & m) { p.custom(0u, *this, m); };
  const size_t pos = loop.pos;
  const uint8_t* const bytes = loop.bytes;
  size_t length = token.length;
  if (static_cast<size_t>(token.rule) >= loop.quick_size) return Went::kEnd;
  const QuickAction& quick = loop.quick[token.rule];
  if constexpr (kReportsTokens) {
    if (quick.kind != QuickAction::kNone && (quick.kind != QuickAction::kCustom || kHasCustom))
      program_.on_token(token.rule, Match{bytes + pos, length});
  }
  switch (quick.kind) {
    case QuickAction::kNone:
      return Went::kEnd;
    case QuickAction::kEmit:
      quick.form.put(loop.out.reserve(4));
      loop.out.commit(quick.form.length());
      break;
    case QuickAction::kEcho:
      if (loop.held - pos >= kLongerLookahead) {
        // A match is at most kLongerLookahead bytes here: one copy of fixed
        // length into room reserved for it.
        uint8_t* d = loop.out.reserve(kLongerLookahead);
        std::memcpy(d, bytes + pos, kLongerLookahead);
        loop.out.commit(length);
      } else {
        loop.out.write(bytes + pos, length);
      }
      break;
    case QuickAction::kState:
      // The match is echoed or given back, and the condition changes: the
      // entry state and tables held here no longer apply.
      if (quick.echo)
        loop.out.write(bytes + pos, length);
      else
        length = 0;
      if (quick.state.op == Op::kPushState)
        push_state(static_cast<int>(quick.state.arg));
      else if (quick.state.op == Op::kPopState)
        pop_state();
      else
        begin_state(static_cast<int>(quick.state.arg));
      loop.pos = pos + length;
      return Went::kEnd;
    case QuickAction::kCustom:
      if constexpr (kHasCustom) {
        // A program step may change the start condition: then the entry
        // state and solo table held here no longer apply.
        const int condition = condition_;
        Match match{bytes + pos, length};
        program_.custom(rules_[token.rule - 1].action.steps[0].arg, *this, match);
        loop.pos = pos + match.length;
        return condition_ != condition ? Went::kEnd : Went::kOn;
      }
      return Went::kEnd;
  }
  // A one-byte token inside a long run that the match loop has read past:
  // the memo decides the tokens after it (memo_tokens.h).
  if constexpr (!kReportsTokens) {
    if (length == 1 && pos + 3 < loop.clean && loop.marks[pos + 3] != 0) {
      loop.pos = memo_run(pos + 1, loop.clean, loop.held);
      return Went::kOn;
    }
  }
  loop.pos = pos + length;
  return Went::kOn;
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
        words_from_ = {pos_};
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
        words_from_ = {pos_};
        return true;
      }
      bytes = buffer_.bytes();
    }
    // The next place where a word may start: after a byte that is no
    // letter. The test reads the byte after it too, so the last byte held
    // is tested again when more are read.
    const size_t last = more ? buffer_.held() - 1 : buffer_.held();
    words_from_ = {pos_ + 1 < last
                       ? static_cast<size_t>(program_.next_word(bytes + pos_ + 1, bytes + last,
                                                                bytes + buffer_.held()) -
                                             bytes)
                       : pos_ + 1};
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
