// SPDX-License-Identifier: MIT
// The transliterator's scanner program: the Latin-block depth behind the
// <lang> markers, the kept and converted regions of -marked and the tag
// that -attrs scans again, which the rule set's custom steps change, and
// the options that choose where a run starts. Everything else is the rule
// set's, run by the engine (its fast paths included).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/output.h"
#include "core/rule.h"
#include "core/runtime/scanner.h"
#include "transliterator/conditions.h"
#include "transliterator/elements.h"
#include "transliterator/word_list.h"

namespace kirilex {

// A compiled rule set of the transliterator: its tables and its rules.
struct RuleTables {
  const lex::DfaTables& tables;
  std::span<const lex::Rule> rules;
};

// The table set of a run: Cyrillic to Latin (-latin), or Latin to Cyrillic
// with or without the dictionary (-dict, which -latin leaves out); each
// direction with the rules of the options that look into tags,
// placeholders and catalogues when `looks` (which leaves -dict out).
RuleTables rule_tables(bool to_latin, bool dictionary, bool looks = false);
// Those of the options alone (looks_tables.cc).
RuleTables looks_rule_tables(bool to_latin);

// The options that look into tags, placeholders and catalogues.
struct Modes {
  bool attributes = false;  // -attrs: the visible attributes of a page
  bool marked = false;      // -marked: translate="no" and lang keep an element
  bool formats = false;     // -formats: placeholders stay as they are
  bool catalogue = false;   // -po: a gettext catalogue's translations only
  bool to_latin = false;    // the direction, for a catalogue's Language: field
};

// What a program step sees of the scan: the matched text, which it may
// shorten (the rest is scanned again), the output and the start conditions.
// The engine's scanner is one; a test's reference scan is another.
class StepContext {
 public:
  virtual ~StepContext() = default;
  virtual std::string_view text() const = 0;
  virtual void keep(size_t length) = 0;
  virtual void write(std::string_view bytes) = 0;
  virtual void push_state(int condition) = 0;
  virtual void pop_state() = 0;
};

class Transliterator {
 public:
  // The options of the runs that follow (none by default).
  void set_modes(const Modes& modes) { modes_ = modes; }

  // Where a run starts: PO_ENTRY for a catalogue, PLAIN_TEXT in text mode,
  // else the page, as -attrs and -marked read it or as HTML_TEXT.
  int start_condition(bool text_mode) const;

  // Sets the program's state as a run starts (the scanner runs from
  // start_condition()): outside every Latin block and every region.
  void start() {
    latin_depth_ = 0;
    regions_.clear();
  }

  // The steps of rules 14 to 16 and 53, and those of the options.
  void custom(uint32_t id, lex::ScannerCore& scanner, lex::Match& match);
  // The same on any scan; false for a step that is none of the program's.
  bool step(uint32_t id, StepContext& scan);

  // The user's words (word_list.h), taken where letters are converted;
  // none without a list (or with an empty one).
  void set_words(const WordList* words) {
    words_ = words != nullptr && !words->empty() ? words : nullptr;
  }
  size_t word_reach() const { return words_ != nullptr ? words_->longest() + 4 : 0; }
  const uint8_t* next_word(const uint8_t* from, const uint8_t* last, const uint8_t* end) const {
    return words_->next_start(from, last, end);
  }
  bool take_word(int condition, const uint8_t* p, const uint8_t* end, lex::WordTaken& taken) const;

 private:
  // The steps of the <lang> markers on a scanner or a step's context; false
  // for any other step.
  template <class Scan>
  bool latin_marker(uint32_t id, Scan& scan);
  void page_tag(StepContext& scan);
  void kept_tag(StepContext& scan);
  // Counts `tag` in the innermost region (a start tag only when `count`),
  // or ends the region where the tag ends it (then true: the step is done).
  bool region_tag(const TagInfo& tag, bool count, StepContext& scan);
  void attribute(StepContext& scan);
  void language_field(StepContext& scan);
  // Copies `tag` up to its first visible attribute's value, which the
  // value's condition converts, then ATTR_TAG the rest (tag_attributes).
  void scan_attributes(const TagInfo& tag, StepContext& scan);
  // The matched text of a tag from `at` on: copied up to the next visible
  // value, or to its end (`first`: in the page, not yet in ATTR_TAG).
  void tag_attributes(StepContext& scan, size_t at, bool first);
  // A region ends before the matched text, or after it when `after`.
  void end_region(StepContext& scan, bool after);
  // Where a region converted again is scanned.
  int region_condition() const { return modes_.attributes ? ATTRS_REGION : MARKED_REGION; }

  Modes modes_;
  Regions regions_;
  // Of the tag being scanned again: whether its value and content count.
  bool tag_shows_value_ = false;
  bool tag_shows_content_ = false;
  char open_quote_ = 0;  // of a value that a ">" inside did not end

  // Opening markers add one, closing markers inside a Latin block take one
  // away. 64 bits: no input can make it overflow.
  int64_t latin_depth_ = 0;
  const WordList* words_ = nullptr;
};

}  // namespace kirilex
