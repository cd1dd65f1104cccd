// SPDX-License-Identifier: MIT
// The converter's rule set: one start condition, eight rules and the default
// rule. In the actions, table(b) is the selected code page's entry for byte b.
//
//   1  a meta tag that declares a character set -> the fixed UTF-8 declaration
//   2-4  the references of &, < and >: copied, so decoding never makes markup
//   5  &#N;   decimal reference  -> table(N) when N <= 255, else N
//   6  &#xH;  hexadecimal reference, the same with base 16
//   7  &ordm; -> U+00BA
//   8  any byte but newline -> table(byte) (copied unchanged with -utf8)
//   9  default rule (only a newline reaches it): copied
#pragma once

#include <array>

#include "core/rule.h"

namespace recodex {

enum StartCondition : int { INITIAL = 0 };
inline constexpr std::array<const char*, 1> kConditionNames = {"INITIAL"};

// The converter's own action steps.
enum CustomStep : uint32_t {
  kDecimalReference = 1,  // emit the value of "&#N;" (through the table when <= 255)
  kHexReference,          // emit the value of "&#xH;" likewise
  kMapByte,               // emit table(byte), or copy the byte in raw-byte mode
};

inline constexpr const char kUtf8MetaTag[] =
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">";

using lex::custom;
using lex::echo;
using lex::emit;
using lex::write;

// clang-format off
inline constexpr std::array<lex::Rule, 9> kRules = {{
  {1, {INITIAL}, R"(<[Mm][Ee][Tt][Aa][^>]+[Cc][Hh][Aa][Rr][Ss][Ee][Tt][\x20\t\n]*=[^>]+>)", {write(kUtf8MetaTag)}},
  {2, {INITIAL}, R"(&#38;)",              {echo()}},
  {3, {INITIAL}, R"(&#60;)",              {echo()}},
  {4, {INITIAL}, R"(&#62;)",              {echo()}},
  {5, {INITIAL}, R"(&#[0-9]{1,5};)",      {custom(kDecimalReference)}},
  {6, {INITIAL}, R"(&#x[0-9a-f]{1,4};)",  {custom(kHexReference)}},
  {7, {INITIAL}, R"(&ordm;)",             {emit(0x00BA)}},
  {8, {INITIAL}, R"(.)",                  {custom(kMapByte)}},
  {9, lex::kEveryCondition, lex::kAnyByte, {echo()}},
}};
// clang-format on

static_assert(lex::numbered_in_order(kRules));

inline constexpr lex::RuleSet kRuleSet{"recodex", kRules, {}, kConditionNames};

}  // namespace recodex
