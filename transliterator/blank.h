// SPDX-License-Identifier: MIT
// The blank shared by the markup and quotation-mark rules: a tab, space or
// line end, or the reference "&nbsp;" in small letters (not "&NBSP;"). A line
// end is a line feed, a carriage return and line feed (one blank, so that a
// page with either line ends converts alike), or a carriage return alone.
#pragma once

#include "core/rule.h"

namespace kirilex {

inline constexpr lex::Definition kBlankDefinition{"BLANK", R"([\t\n\x20]|\r\n?|&nbsp;)"};

}  // namespace kirilex
