// SPDX-License-Identifier: MIT
// The blank shared by the markup and quotation-mark rules: a tab, line feed
// or space, or the reference "&nbsp;" in small letters (not a carriage
// return, not "&NBSP;").
#pragma once

#include "core/rule.h"

namespace kirilex {

inline constexpr lex::Definition kBlankDefinition{"BLANK", R"([\t\n\x20]|&nbsp;)"};

}  // namespace kirilex
