// SPDX-License-Identifier: MIT
// The transliterator's scanning contexts (start conditions) and the action
// steps of its own: the Latin-block depth counter behind the <lang> markers,
// the tags that -attrs and -marked look into, the placeholders of -formats
// and the catalogue header of -po.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kirilex {

// Numbered as the engine numbers start conditions; HTML_TEXT is the initial
// one, PLAIN_TEXT the initial one in text mode.
enum StartCondition : int {
  HTML_TEXT = 0,
  LATIN_BLOCK,
  CODE_BLOCK,
  COMMENT,
  APPLET_BLOCK,
  SCRIPT_BLOCK,
  STYLE_BLOCK,
  INPUT_TAG,
  QUOTED_VALUE,
  BARE_VALUE,
  IMG_TAG,
  PLAIN_TEXT,
  // The page as HTML_TEXT reads it, but the tags that may mark an element
  // (-marked: MARKED_PAGE) or show an attribute (-attrs: ATTRS_PAGE, where
  // input and img tags go there too, not to INPUT_TAG and IMG_TAG) go to a
  // program step; inside a region that -marked converts again, every tag
  // does (MARKED_REGION, ATTRS_REGION).
  MARKED_PAGE,
  ATTRS_PAGE,
  MARKED_REGION,
  ATTRS_REGION,
  ATTR_TAG,       // a tag after one of its visible attributes' values (-attrs)
  SQUOTED_VALUE,  // an attribute value in single quotation marks
  KEPT_ELEMENT,   // the content of an element kept as it is (-marked)
  // A catalogue (-po): all but the translations, a translation's strings,
  // the header's strings.
  PO_ENTRY,
  PO_STRING,
  PO_HEADER,
  // A tag's first visible value in double quotation marks (-attrs): read
  // as QUOTED_VALUE reads one, but its closing mark ends the tag too where
  // nothing else is left in it, and else gives the rest to ATTR_TAG.
  ATTR_VALUE,
};

inline constexpr std::array<const char*, 23> kConditionNames = {
    "HTML_TEXT",    "LATIN_BLOCK", "CODE_BLOCK",    "COMMENT",      "APPLET_BLOCK", "SCRIPT_BLOCK",
    "STYLE_BLOCK",  "INPUT_TAG",   "QUOTED_VALUE",  "BARE_VALUE",   "IMG_TAG",      "PLAIN_TEXT",
    "MARKED_PAGE",  "ATTRS_PAGE",  "MARKED_REGION", "ATTRS_REGION", "ATTR_TAG",     "SQUOTED_VALUE",
    "KEPT_ELEMENT", "PO_ENTRY",    "PO_STRING",     "PO_HEADER",    "ATTR_VALUE",
};

// The names of the conditions before MARKED_PAGE, which the rule sets
// without the options that look into tags, placeholders and catalogues
// have alone.
inline constexpr std::span<const char* const> kPageConditionNames =
    std::span(kConditionNames).first(PLAIN_TEXT + 1);

// The transliterator's own action steps. None of them writes the matched
// text: the <lang> markers are removed from the output.
enum CustomStep : uint32_t {
  kOpenLatinBlock = 1,  // depth +1; push_state(LATIN_BLOCK)
  kNestLatinBlock,      // depth +1
  kCloseLatinBlock,     // depth -1; pop_state when the depth is back to 0
  kPageTag,             // a tag of the marked or attribute page (elements.h)
  kKeptTag,             // a tag inside a kept element
  kAttribute,           // the rest of a tag after a visible attribute's value
  kPlaceholder,         // kept with -formats, else only its first byte is written
  kLanguageField,       // a catalogue header's Language: field
};

}  // namespace kirilex
