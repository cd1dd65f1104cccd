// SPDX-License-Identifier: MIT
// Reading a tag for -marked and -attrs, and the nesting of kept and
// converted regions.
#include "transliterator/elements.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace kirilex {
namespace {

// Only A to Z change; bytes of a multi-byte letter pass through untouched, whatever the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_text(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes the length from a alone and would read
  // past the end of a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

bool one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return same_text(word, w); });
}

// What a byte does in a tag: blanks and "/" part attributes, ">" ends the
// tag, "=" gives a name its value.
enum ByteKind : uint8_t { kBlank = 1, kSlash = 2, kClose = 4, kEquals = 8 };
// A byte that is in none of the kinds stays 0 and belongs to a name; quotation marks are such
// bytes too. Each kind is a bit of its own, so a loop can test for two kinds with one mask.
constexpr std::array<uint8_t, 256> kByteKinds = [] {
  std::array<uint8_t, 256> kinds{};
  for (unsigned char c : {' ', '\t', '\n', '\r', '\f'}) kinds[c] = kBlank;
  kinds['/'] = kSlash;
  kinds['>'] = kClose;
  kinds['='] = kEquals;
  return kinds;
}();

// The cast matters where char is signed: a byte from 0x80 up would else give an index outside the
// table.
uint8_t kind_of(char c) { return kByteKinds[static_cast<unsigned char>(c)]; }

bool is_blank(char c) { return kind_of(c) == kBlank; }

// Names are stored in small letters, so that ElementName values and the plain == in closes() can
// compare them byte by byte. Two names that differ only after byte 31 count as the same.
ElementName name_of(std::string_view text) {
  ElementName name;
  name.size = static_cast<uint8_t>(std::min(text.size(), ElementName::kMaxSize));
  for (size_t i = 0; i < name.size; ++i) name.bytes[i] = lower(text[i]);
  return name;
}

// A lang value is Serbian when its primary subtag is one of the languages
// that are written in both scripts here: Serbian, Serbo-Croatian, Bosnian,
// Croatian and Montenegrin (with the country code "me" that pages use).
bool serbian_language(std::string_view value) {
  // Without a separator find_first_of gives npos and substr keeps the whole value. So "sr-Latn"
  // and "sr_RS" both give "sr", while "srp" stays whole and matches nothing in the list.
  const std::string_view primary = value.substr(0, value.find_first_of("-_"));
  return one_of(primary, {"sr", "sh", "bs", "hr", "cnr", "me"});
}

bool void_element(std::string_view name) {
  return one_of(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                       "param", "source", "track", "wbr"});
}

// Choosing by length first leaves at most two comparisons for a name. A name added here must stand
// under the case of its exact length, or it is never found.
bool always_visible(std::string_view name) {
  switch (name.size()) {
    case 3:
      return same_text(name, "alt");
    case 5:
      return same_text(name, "title") || same_text(name, "label");
    case 10:
      return same_text(name, "aria-label");
    case 11:
      return same_text(name, "placeholder");
    case 16:
      return same_text(name, "aria-description");
    default:
      return false;
  }
}

// One attribute of a tag: its name, its value if "=" follows (after the
// opening quotation mark, if any), and whether that mark is still open
// where the tag's text ends.
struct Attribute {
  // The name and value are views into the tag's text, so they last only as long as that text does.
  std::string_view name;
  bool has_value = false;
  char quote = 0;
  size_t value_at = 0;
  std::string_view value;
  bool open = false;
};

// The attribute at `at` or after it, with `at` moved past it; false at the
// tag's end.
bool next_attribute(std::string_view tag, size_t& at, Attribute& attribute) {
  const char* const p = tag.data();
  const size_t size = tag.size();
  while (at < size && (kind_of(p[at]) & (kBlank | kSlash)) != 0) ++at;
  if (at >= size || p[at] == '>') return false;
  attribute = Attribute{};
  const size_t start = at;
  while (at < size && kind_of(p[at]) == 0) ++at;
  // Without this step an attribute that begins with "=" would leave `at` where it was, and the
  // loops that call this function would never end.
  if (at == start) ++at;  // a stray "=" or quotation mark
  attribute.name = tag.substr(start, at - start);
  size_t look = at;
  while (look < size && kind_of(p[look]) == kBlank) ++look;
  // Blanks may stand before the "=". If none follows, `at` stays at the end of the name, so in "a
  // b=c" the name b is left for the next call.
  if (look >= size || p[look] != '=') return true;
  attribute.has_value = true;
  at = look + 1;
  while (at < size && kind_of(p[at]) == kBlank) ++at;
  if (at < size && (p[at] == '"' || p[at] == '\'')) {
    attribute.quote = p[at];
    attribute.value_at = at + 1;
    const size_t close = tag.find(attribute.quote, at + 1);
    // With no closing mark the value runs to the end of the text, the final ">" included, and `at`
    // goes there too, so the next call returns false.
    attribute.open = close == std::string_view::npos;
    at = attribute.open ? size : close + 1;
    attribute.value =
        tag.substr(attribute.value_at, at - attribute.value_at - (attribute.open ? 0 : 1));
  } else {
    // A bare value ends only at a blank or ">". A slash or "=" stays part of it, as in
    // href=/a/b?c=1.
    attribute.value_at = at;
    while (at < size && (kind_of(p[at]) & (kBlank | kClose)) == 0) ++at;
    attribute.value = tag.substr(attribute.value_at, at - attribute.value_at);
  }
  return true;
}

}  // namespace

bool needs_reading(std::string_view tag) {
  size_t end = 1;
  while (end < tag.size() && !is_blank(tag[end]) && tag[end] != '/' && tag[end] != '>') ++end;
  // This return also takes a tag with no name at all, so the substr below has at least one byte to
  // take.
  if (end == 1) return true;  // an end tag
  return one_of(tag.substr(1, end - 1), {"button", "input", "meta"});
}

TagInfo read_tag(std::string_view tag) {
  TagInfo info;
  size_t at = 1;
  if (at < tag.size() && tag[at] == '/') {
    info.kind = TagInfo::kEnd;
    ++at;
  } else {
    info.kind = TagInfo::kStart;
  }
  // Setting bit 0x20 folds capitals onto small letters for this test. A comment, a declaration or
  // "<3" fails it and is returned as kOther with an empty name.
  if (at >= tag.size() || !((tag[at] | 0x20) >= 'a' && (tag[at] | 0x20) <= 'z')) {
    info.kind = TagInfo::kOther;
    return info;
  }
  const size_t name_start = at;
  while (at < tag.size() && !is_blank(tag[at]) && tag[at] != '/' && tag[at] != '>') ++at;
  info.name = name_of(tag.substr(name_start, at - name_start));
  if (info.kind == TagInfo::kEnd) return info;
  const std::string_view element = info.name.view();
  info.is_void = void_element(element);

  // The attributes are only gathered in the loop and judged after it, because their order is free:
  // in <input value="OK" type="submit"> the type that makes the value visible comes last. If
  // translate or lang is repeated, the last one that counts wins.
  int translate = -1;  // -1 not given, 0 "no", 1 anything else
  int lang = -1;       // -1 not given or empty, 0 not Serbian, 1 Serbian
  bool value = false, content = false, open_quote = false;
  std::string_view type, meta_name, property;
  for (Attribute attribute; next_attribute(tag, at, attribute);) {
    const std::string_view name = attribute.name, text = attribute.value;
    const bool has_value = attribute.has_value;
    open_quote = open_quote || attribute.open;
    if (same_text(name, "translate") && has_value) {
      translate = same_text(text, "no") ? 0 : 1;
    } else if (same_text(name, "lang") && has_value && !text.empty()) {
      lang = serbian_language(text) ? 1 : 0;
    } else if (same_text(name, "type")) {
      type = text;
    } else if (same_text(name, "name")) {
      meta_name = text;
    } else if (same_text(name, "property")) {
      property = text;
    } else if (same_text(name, "value")) {
      value = value || has_value;
    } else if (same_text(name, "content")) {
      content = content || has_value;
    } else if (has_value && always_visible(name)) {
      info.has_visible = true;
    }
  }
  // Either reason to keep outweighs a reason to convert: lang="en" translate="yes" keeps, and so
  // does lang="sr" translate="no".
  info.keeps = translate == 0 || lang == 0;
  info.converts = !info.keeps && (translate == 1 || lang == 1);
  // An input without a type, or with an empty one, counts as a text field and shows its value; a
  // checkbox does not.
  info.shows_value =
      element == "button" ||
      (element == "input" &&
       (type.empty() || one_of(type, {"text", "search", "submit", "reset", "button"})));
  info.shows_content = element == "meta" && (one_of(meta_name, {"description", "keywords"}) ||
                                             one_of(property, {"og:title", "og:description"}));
  info.has_visible = info.has_visible || open_quote || (value && info.shows_value) ||
                     (content && info.shows_content);
  return info;
}

size_t next_visible_value(std::string_view tag, size_t at, bool shows_value, bool shows_content,
                          char& quote) {
  // The search resumes inside a value, so its closing mark must be passed before attributes can be
  // read. If it is not in this text, `quote` is left as it was for the next call. In <a title="x"
  // alt=y>, a call at 2 returns 10 with the double mark in `quote`; a call at 10 with that mark
  // passes it and returns 17 with `quote` 0.
  if (quote != 0) {
    const size_t close = tag.find(quote, at);
    if (close == std::string_view::npos) return std::string_view::npos;
    at = close + 1;
    quote = 0;
  }
  for (Attribute attribute; next_attribute(tag, at, attribute);) {
    if (!attribute.has_value) continue;
    const std::string_view name = attribute.name;
    const bool visible = always_visible(name) || (shows_value && same_text(name, "value")) ||
                         (shows_content && same_text(name, "content"));
    // An empty value counts when it is quoted, since there is a place after its mark to return; an
    // empty bare value is passed over.
    if (visible && (attribute.quote != 0 || !attribute.value.empty())) {
      quote = attribute.quote;
      return attribute.value_at;
    }
    // Only an attribute that is not converted gets here still open; its mark is handed back so
    // that the next text is not read as attributes before the value closes.
    if (attribute.open) {
      quote = attribute.quote;
      return std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

namespace {

// Whether a start tag of `next` ends an open `element` whose end tag HTML
// lets one leave out.
bool closes(std::string_view element, std::string_view next) {
  if (element == "p")
    return one_of(next, {"address", "article",  "aside",      "blockquote", "details", "div",
                         "dl",      "fieldset", "figcaption", "figure",     "footer",  "form",
                         "h1",      "h2",       "h3",         "h4",         "h5",      "h6",
                         "header",  "hgroup",   "hr",         "main",       "menu",    "nav",
                         "ol",      "p",        "pre",        "section",    "table",   "ul"});
  if (element == "li") return next == "li";
  if (element == "dt" || element == "dd") return next == "dt" || next == "dd";
  if (element == "option") return next == "option" || next == "optgroup";
  if (element == "optgroup") return next == "optgroup";
  if (element == "tr") return next == "tr";
  if (element == "td" || element == "th") return next == "td" || next == "th" || next == "tr";
  return false;
}

}  // namespace

void Regions::clear() {
  // The first entry, with an empty name, stands for the page. It must stay, as the other methods
  // use regions_.back() without a check.
  regions_.assign(1, Region{});
  open_count_ = 0;
}

// The element that opens the region is held as the region's name and not counted among its open
// elements. The limit kMaxDepth is not checked here; full() tells the caller.
void Regions::open(const ElementName& name) { regions_.push_back({name, {}}); }

void Regions::close_open(Region& region, size_t from) {
  // open_count_ is the sum of the open elements of all regions, so it is lowered before resize
  // changes the size it is worked out from. `from` must not exceed that size.
  open_count_ -= region.open.size() - from;
  region.open.resize(from);
}

// Call this only while inside() is true, or the page's own entry is removed.
void Regions::close() {
  close_open(regions_.back(), 0);
  regions_.pop_back();
}

Regions::EndTag Regions::end_tag(const ElementName& name) {
  Region& region = regions_.back();
  // The search runs from the innermost element outwards. With div, p, b open, an end tag of p
  // closes p and b and leaves div. The region's own name is tried last, so a div nested in a div
  // region takes the first end tag. For kOwn and kEnclosing nothing changes here; ending the
  // region is left to the caller.
  for (size_t i = region.open.size(); i-- > 0;) {
    if (region.open[i] == name) {
      close_open(region, i);
      return EndTag::kInside;
    }
  }
  return name == region.name ? EndTag::kOwn : EndTag::kEnclosing;
}

Regions::StartTag Regions::start_tag(const TagInfo& tag, bool count) {
  Region& region = regions_.back();
  const std::string_view next = tag.name.view();
  // Only the innermost element can be closed by a start tag, and the region's own element only
  // when nothing is open inside it. In the latter case the new tag is not counted, as it stands
  // outside the region.
  if (!region.open.empty()) {
    if (closes(region.open.back().view(), next)) close_open(region, region.open.size() - 1);
  } else if (closes(region.name.view(), next)) {
    return StartTag::kClosesRegion;
  }
  // A void element has no end tag that would take it off the list again, so it is never counted.
  if (count && !tag.is_void && open_count_ < kMaxOpen) {
    region.open.push_back(tag.name);
    ++open_count_;
  }
  return StartTag::kInside;
}

}  // namespace kirilex
