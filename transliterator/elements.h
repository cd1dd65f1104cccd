// SPDX-License-Identifier: MIT
// What -marked and -attrs read in a tag: the element's name, whether it
// keeps its content (translate="no", a lang that is not Serbian) or gives
// it back to the conversion (translate="yes", a Serbian lang), and which of
// its attributes a reader sees. The kept and converted regions nest; each
// counts the elements opened inside it, so that it ends at its own end tag.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kirilex {

// An element's name in small letters; longer names are cut (they are
// compared by their first kMaxSize bytes).
struct ElementName {
  static constexpr size_t kMaxSize = 31;
  std::array<char, kMaxSize> bytes{};
  uint8_t size = 0;
  std::string_view view() const { return {bytes.data(), size}; }
  bool operator==(const ElementName& other) const { return view() == other.view(); }
};

// One tag as far as these options read it (up to its first ">").
struct TagInfo {
  enum Kind { kOther, kStart, kEnd };
  Kind kind = kOther;
  ElementName name;
  bool keeps = false;     // translate="no", or a lang that is not Serbian
  bool converts = false;  // translate="yes" or a Serbian lang (and not keeps)
  bool is_void = false;   // an element without content (br, img, input, meta...)
  // Which attributes a reader sees here: value on a button and on an input
  // that shows it, content on a meta element that describes the page.
  bool shows_value = false;
  bool shows_content = false;
  // Some attribute that -attrs converts is there, or a quotation mark is
  // still open where the tag's first ">" stands.
  bool has_visible = false;
};

TagInfo read_tag(std::string_view tag);

// False for a start tag whose element's visible attributes are the same on
// every element: all but button, input and meta (then read_tag has nothing
// to tell about it that the attributes do not).
bool needs_reading(std::string_view tag);

// Where, in a tag's text from `at` on, the value of the next attribute
// that -attrs converts begins (`shows_value` and `shows_content` as
// TagInfo says of the element), after its opening quotation mark, which
// `quote` receives (0 for a bare value). `quote` holds, when the call
// begins, the quotation mark of a value still open at `at` (else 0), and
// receives, when there is no such value (npos), the one still open at the
// text's end.
size_t next_visible_value(std::string_view tag, size_t at, bool shows_value, bool shows_content,
                          char& quote);

// The kept and converted regions of a run, innermost last, each with the
// elements open inside it.
class Regions {
 public:
  // At most this many regions nest; a tag that would open one more is an
  // ordinary element of the innermost.
  static constexpr size_t kMaxDepth = 256;
  // At most this many elements are counted open in all regions together;
  // one more is not counted, and its end tag ends the region.
  static constexpr size_t kMaxOpen = 512;

  enum class EndTag { kInside, kOwn, kEnclosing };
  enum class StartTag { kInside, kClosesRegion };

  Regions() { clear(); }
  // Whether a kept or converted region is open (below them lies the page,
  // whose elements are not counted).
  bool inside() const { return regions_.size() > 1; }
  bool full() const { return regions_.size() > kMaxDepth; }
  void clear();
  void open(const ElementName& name);
  void close();

  // What an end tag does to the innermost region: closes an element opened
  // inside it (and those opened inside that one), closes the region's own
  // element, or else belongs to an element around the region (which ends
  // the region first).
  EndTag end_tag(const ElementName& name);
  // What a start tag does: opens an element inside the region (unless it
  // opens a region of its own: `count` false), closing the innermost one
  // there where HTML lets it (a p before a div, an li before the next li),
  // or closes the region's own element so.
  StartTag start_tag(const TagInfo& tag, bool count);

 private:
  struct Region {
    ElementName name;
    std::vector<ElementName> open;
  };
  void close_open(Region& region, size_t from);

  std::vector<Region> regions_;
  size_t open_count_ = 0;
};

}  // namespace kirilex
