// SPDX-License-Identifier: MIT
// The transliterator's program steps: the <lang> markers, the tags of
// -marked and -attrs, the placeholders of -formats and a catalogue's header.
#include "transliterator/transliterator.h"

#include <algorithm>
#include <string_view>

#include "transliterator/conditions.h"
#include "transliterator/dictionary_rule_set.h"
#include "transliterator/dictionary_tables.h"
#include "transliterator/generated_tables.h"
#include "transliterator/latin_rule_set.h"
#include "transliterator/latin_tables.h"
#include "transliterator/rule_set.h"
#include "transliterator/rules_tags.h"

namespace kirilex {

RuleTables rule_tables(bool to_latin, bool dictionary, bool looks) {
  if (looks) return looks_rule_tables(to_latin);
  if (to_latin) return {latin::kTables, latin::kRules};
  if (dictionary) return {dict::kTables, dict::kRules};
  return {kTables, kRules};
}

bool Transliterator::take_word(int condition, const uint8_t* p, const uint8_t* end,
                               lex::WordTaken& taken) const {
  // Where letters are converted: the conditions of the dictionary's rules,
  // and those of the options that look into tags and catalogues.
  if (!widened(kDictionaryConditions, 0).has(condition)) return false;
  WordMatch match;
  if (!words_->match(p, end, match)) return false;
  taken.length = match.length;
  taken.written = match.written;
  taken.stays = match.stays;
  return true;
}

int Transliterator::start_condition(bool text_mode) const {
  if (modes_.catalogue) return PO_ENTRY;
  if (text_mode) return PLAIN_TEXT;
  if (modes_.attributes) return ATTRS_PAGE;
  if (modes_.marked) return MARKED_PAGE;
  return HTML_TEXT;
}

namespace {

// The engine's scanner as a step sees it.
class EngineStep final : public StepContext {
 public:
  EngineStep(lex::ScannerCore& scanner, lex::Match& match) : scanner_(scanner), match_(match) {}
  std::string_view text() const override {
    return {reinterpret_cast<const char*>(match_.text), match_.length};
  }
  void keep(size_t length) override {
    if (length < match_.length) match_.length = length;
  }
  void write(std::string_view bytes) override { scanner_.out().write(bytes.data(), bytes.size()); }
  void push_state(int condition) override { scanner_.push_state(condition); }
  void pop_state() override { scanner_.pop_state(); }

 private:
  lex::ScannerCore& scanner_;
  lex::Match& match_;
};

}  // namespace

template <class Scan>
bool Transliterator::latin_marker(uint32_t id, Scan& scan) {
  // The <lang> markers themselves are never written.
  switch (id) {
    case kOpenLatinBlock:
      ++latin_depth_;
      scan.push_state(LATIN_BLOCK);
      return true;
    case kNestLatinBlock:
      ++latin_depth_;
      return true;
    case kCloseLatinBlock:
      if (--latin_depth_ == 0) scan.pop_state();
      return true;
    default:
      return false;
  }
}

void Transliterator::custom(uint32_t id, lex::ScannerCore& scanner, lex::Match& match) {
  // A page may hold markers by the thousand: they go to the scanner
  // itself, without a step's context.
  if (latin_marker(id, scanner)) return;
  EngineStep scan(scanner, match);
  if (!step(id, scan)) scanner.fatal(lex::kNoActionFound);
}

bool Transliterator::step(uint32_t id, StepContext& scan) {
  if (latin_marker(id, scan)) return true;
  switch (id) {
    case kPageTag:
      page_tag(scan);
      break;
    case kKeptTag:
      kept_tag(scan);
      break;
    case kAttribute:
      attribute(scan);
      break;
    case kPlaceholder:
      // Without -formats, what the default rule would write: the first
      // byte, the rest scanned again (no other rule begins with it). A
      // catalogue's translations copy theirs by a rule of their own.
      if (!modes_.formats) scan.keep(1);
      scan.write(scan.text());
      break;
    case kLanguageField:
      language_field(scan);
      break;
    default:
      return false;
  }
  return true;
}

void Transliterator::page_tag(StepContext& scan) {
  // Without -marked, only a button, an input and a meta element need more
  // than their visible values found (whether their value or content shows).
  if (!modes_.marked && modes_.attributes && !needs_reading(scan.text())) {
    scan_attributes(TagInfo{}, scan);
    return;
  }
  const TagInfo tag = read_tag(scan.text());
  const bool opens_kept =
      modes_.marked && tag.kind == TagInfo::kStart && tag.keeps && !tag.is_void && !regions_.full();
  if (modes_.marked && regions_.inside() && region_tag(tag, !opens_kept, scan)) return;
  if (opens_kept) {
    scan.write(scan.text());
    regions_.open(tag.name);
    scan.push_state(KEPT_ELEMENT);
    return;
  }
  if (modes_.attributes && tag.kind == TagInfo::kStart && tag.has_visible &&
      !(modes_.marked && tag.keeps)) {
    scan_attributes(tag, scan);
    return;
  }
  scan.write(scan.text());
}

void Transliterator::kept_tag(StepContext& scan) {
  const TagInfo tag = read_tag(scan.text());
  const bool opens_converted =
      tag.kind == TagInfo::kStart && tag.converts && !tag.is_void && !regions_.full();
  if (region_tag(tag, !opens_converted, scan)) return;
  if (opens_converted) {
    regions_.open(tag.name);
    scan.push_state(region_condition());
    if (modes_.attributes && tag.has_visible) {
      scan_attributes(tag, scan);
      return;
    }
  }
  scan.write(scan.text());
}

bool Transliterator::region_tag(const TagInfo& tag, bool count, StepContext& scan) {
  if (tag.kind == TagInfo::kEnd) {
    const Regions::EndTag end = regions_.end_tag(tag.name);
    if (end == Regions::EndTag::kOwn || end == Regions::EndTag::kEnclosing) {
      end_region(scan, end == Regions::EndTag::kOwn);
      return true;
    }
  } else if (tag.kind == TagInfo::kStart) {
    if (regions_.start_tag(tag, count) == Regions::StartTag::kClosesRegion) {
      end_region(scan, false);
      return true;
    }
  }
  return false;
}

void Transliterator::scan_attributes(const TagInfo& tag, StepContext& scan) {
  tag_shows_value_ = tag.shows_value;
  tag_shows_content_ = tag.shows_content;
  open_quote_ = 0;
  // After "<" and the element's name.
  const std::string_view text = scan.text();
  size_t at = 1;
  while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\n' &&
         text[at] != '\r' && text[at] != '/' && text[at] != '>')
    ++at;
  tag_attributes(scan, at, true);
}

void Transliterator::attribute(StepContext& scan) { tag_attributes(scan, 0, false); }

void Transliterator::tag_attributes(StepContext& scan, size_t at, bool first) {
  const std::string_view text = scan.text();
  const size_t value =
      next_visible_value(text, at, tag_shows_value_, tag_shows_content_, open_quote_);
  if (value == std::string_view::npos) {
    scan.write(text);
    // The tag goes on past a ">" inside a quotation mark, or ends here.
    if (open_quote_ != 0 && first) scan.push_state(ATTR_TAG);
    if (open_quote_ == 0 && !first) scan.pop_state();
    return;
  }
  scan.keep(value);
  scan.write(text.substr(0, value));
  const char quote = open_quote_;
  open_quote_ = 0;
  // The first value in double quotation marks goes on to the tag's rest
  // by itself (ATTR_VALUE); after the others, ATTR_TAG reads it.
  if (first && quote == '"') {
    scan.push_state(ATTR_VALUE);
    return;
  }
  if (first) scan.push_state(ATTR_TAG);
  scan.push_state(quote == '"' ? QUOTED_VALUE : quote == '\'' ? SQUOTED_VALUE : BARE_VALUE);
}

void Transliterator::end_region(StepContext& scan, bool after) {
  if (after)
    scan.write(scan.text());
  else
    scan.keep(0);  // scanned again where the region was opened
  regions_.close();
  scan.pop_state();
}

void Transliterator::language_field(StepContext& scan) {
  // "Language:", blanks, then a locale name: language, country, modifier.
  const std::string_view text = scan.text();
  const size_t value_at = std::min(text.find_first_not_of(" \t", 9), text.size());
  const std::string_view head = text.substr(0, value_at);
  const std::string_view value = text.substr(value_at);
  const size_t at = value.find('@');
  const std::string_view locale = value.substr(0, at);
  const std::string_view modifier = at == std::string_view::npos ? "" : value.substr(at + 1);
  if (locale.substr(0, locale.find('_')) != "sr") {
    scan.write(text);
    return;
  }
  scan.write(head);
  scan.write(locale);
  if (modes_.to_latin) {
    scan.write("@");
    scan.write(modifier.empty() ? std::string_view("latin") : modifier);
  } else if (!modifier.empty() && modifier != "latin" && modifier != "Latn") {
    scan.write("@");
    scan.write(modifier);
  }
}

}  // namespace kirilex
