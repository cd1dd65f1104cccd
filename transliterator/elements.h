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
#include <string>
#include <string_view>
#include <unordered_map>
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

// True when `name` (an attribute's, any case) is one that -attrs converts
// on every element.
bool always_visible(std::string_view name);

// The kept and converted regions of a run, innermost last, below them the
// page itself: each with the elements open inside it.
class Regions {
 public:
  // At most this many regions nest; a tag that would open one more is an
  // ordinary element of the innermost.
  static constexpr size_t kMaxDepth = 256;
  // At most this many elements are counted open in all regions and the
  // page together; one more is not counted, and its end tag is taken as
  // one that closes nothing. (Each end tag then costs at most a look at
  // each, and most cost one lookup.)
  static constexpr size_t kMaxOpen = 512;

  enum class EndTag { kInside, kOwn, kEnclosing, kStray };
  enum class StartTag { kInside, kClosesRegion };

  Regions() { clear(); }
  bool full() const { return regions_.size() > kMaxDepth; }
  void clear();
  void open(const ElementName& name);
  void close();

  // What an end tag does to the innermost region: closes an element opened
  // inside it (and those opened inside that one), closes the region's own
  // element, belongs to an element around the region (which ends the
  // region first), or closes nothing open (HTML ignores it).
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
  void count(const ElementName& name, int change);
  void close_open(Region& region, size_t from);

  std::vector<Region> regions_;
  size_t open_count_ = 0;
  // How many of the open elements and regions have each name.
  std::unordered_map<std::string, uint32_t> names_;
};

}  // namespace kirilex
