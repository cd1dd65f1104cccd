// SPDX-License-Identifier: MIT
// The transliterator's scanning contexts (start conditions) and the action
// steps of its own: the Latin-block depth counter behind the <lang> markers.
#pragma once

#include <array>
#include <cstdint>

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
};

inline constexpr std::array<const char*, 12> kConditionNames = {
    "HTML_TEXT",   "LATIN_BLOCK", "CODE_BLOCK",   "COMMENT",    "APPLET_BLOCK", "SCRIPT_BLOCK",
    "STYLE_BLOCK", "INPUT_TAG",   "QUOTED_VALUE", "BARE_VALUE", "IMG_TAG",      "PLAIN_TEXT",
};

// The transliterator's own action steps. None of them writes the matched
// text: the <lang> markers are removed from the output.
enum CustomStep : uint32_t {
  kOpenLatinBlock = 1,  // depth +1; push_state(LATIN_BLOCK)
  kNestLatinBlock,      // depth +1
  kCloseLatinBlock,     // depth -1; pop_state when the depth is back to 0
};

}  // namespace kirilex
