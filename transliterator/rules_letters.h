// SPDX-License-Identifier: MIT
// Letter rules: every letter of the Serbian Latin alphabet becomes its
// Cyrillic letter, one code point per match. The digraphs dž, lj and nj (a
// capital first letter makes a capital digraph) come first, so that a pair
// wins over its first letter by the longer match; in an HTML page one
// "&nbsp;" may stand between the two letters of a digraph. q, w, x and y
// have no rule: the Latin-preserving rules copy the words that hold them.
#pragma once

#include <array>

#include "core/rule.h"
#include "transliterator/conditions.h"

namespace kirilex {

// clang-format off
inline constexpr std::array<lex::Rule, 72> kLetterRules = {{
  // Digraphs in a page and in transliterated attribute values.
  {54, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE}, R"(D(&nbsp;)?Ž)", {lex::emit(0x040F)}},  // Џ
  {55, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE}, R"(D(&nbsp;)?ž)", {lex::emit(0x040F)}},  // Џ
  {56, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE}, R"(d(&nbsp;)?ž)", {lex::emit(0x045F)}},  // џ
  {57, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE}, R"(N(&nbsp;)?J)", {lex::emit(0x040A)}},  // Њ
  {58, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE}, R"(N(&nbsp;)?j)", {lex::emit(0x040A)}},  // Њ
  {59, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE}, R"(n(&nbsp;)?j)", {lex::emit(0x045A)}},  // њ
  {60, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE}, R"(L(&nbsp;)?J)", {lex::emit(0x0409)}},  // Љ
  {61, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE}, R"(L(&nbsp;)?j)", {lex::emit(0x0409)}},  // Љ
  {62, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE}, R"(l(&nbsp;)?j)", {lex::emit(0x0459)}},  // љ
  // The same digraphs in text mode, where "&nbsp;" is ordinary text.
  {63, {PLAIN_TEXT}, R"(DŽ)", {lex::emit(0x040F)}},  // Џ
  {64, {PLAIN_TEXT}, R"(Dž)", {lex::emit(0x040F)}},  // Џ
  {65, {PLAIN_TEXT}, R"(dž)", {lex::emit(0x045F)}},  // џ
  {66, {PLAIN_TEXT}, R"(NJ)", {lex::emit(0x040A)}},  // Њ
  {67, {PLAIN_TEXT}, R"(Nj)", {lex::emit(0x040A)}},  // Њ
  {68, {PLAIN_TEXT}, R"(nj)", {lex::emit(0x045A)}},  // њ
  {69, {PLAIN_TEXT}, R"(LJ)", {lex::emit(0x0409)}},  // Љ
  {70, {PLAIN_TEXT}, R"(Lj)", {lex::emit(0x0409)}},  // Љ
  {71, {PLAIN_TEXT}, R"(lj)", {lex::emit(0x0459)}},  // љ
  // Single letters: small ones, then capitals.
  {72, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(a)", {lex::emit(0x0430)}},  // а
  {73, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(b)", {lex::emit(0x0431)}},  // б
  {74, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(c)", {lex::emit(0x0446)}},  // ц
  {75, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(č)", {lex::emit(0x0447)}},  // ч
  {76, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(ć)", {lex::emit(0x045B)}},  // ћ
  {77, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(d)", {lex::emit(0x0434)}},  // д
  {78, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(đ)", {lex::emit(0x0452)}},  // ђ
  {79, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(e)", {lex::emit(0x0435)}},  // е
  {80, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(f)", {lex::emit(0x0444)}},  // ф
  {81, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(g)", {lex::emit(0x0433)}},  // г
  {82, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(h)", {lex::emit(0x0445)}},  // х
  {83, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(i)", {lex::emit(0x0438)}},  // и
  {84, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(j)", {lex::emit(0x0458)}},  // ј
  {85, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(k)", {lex::emit(0x043A)}},  // к
  {86, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(l)", {lex::emit(0x043B)}},  // л
  {87, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(m)", {lex::emit(0x043C)}},  // м
  {88, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(n)", {lex::emit(0x043D)}},  // н
  {89, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(o)", {lex::emit(0x043E)}},  // о
  {90, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(p)", {lex::emit(0x043F)}},  // п
  {91, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(r)", {lex::emit(0x0440)}},  // р
  {92, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(s)", {lex::emit(0x0441)}},  // с
  {93, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(š)", {lex::emit(0x0448)}},  // ш
  {94, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(t)", {lex::emit(0x0442)}},  // т
  {95, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(u)", {lex::emit(0x0443)}},  // у
  {96, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(v)", {lex::emit(0x0432)}},  // в
  {97, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(z)", {lex::emit(0x0437)}},  // з
  {98, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(ž)", {lex::emit(0x0436)}},  // ж
  {99, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(A)", {lex::emit(0x0410)}},  // А
  {100, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(B)", {lex::emit(0x0411)}},  // Б
  {101, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(C)", {lex::emit(0x0426)}},  // Ц
  {102, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(Č)", {lex::emit(0x0427)}},  // Ч
  {103, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(Ć)", {lex::emit(0x040B)}},  // Ћ
  {104, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(D)", {lex::emit(0x0414)}},  // Д
  {105, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(Đ)", {lex::emit(0x0402)}},  // Ђ
  {106, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(E)", {lex::emit(0x0415)}},  // Е
  {107, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(F)", {lex::emit(0x0424)}},  // Ф
  {108, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(G)", {lex::emit(0x0413)}},  // Г
  {109, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(H)", {lex::emit(0x0425)}},  // Х
  {110, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(I)", {lex::emit(0x0418)}},  // И
  {111, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(J)", {lex::emit(0x0408)}},  // Ј
  {112, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(K)", {lex::emit(0x041A)}},  // К
  {113, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(L)", {lex::emit(0x041B)}},  // Л
  {114, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(M)", {lex::emit(0x041C)}},  // М
  {115, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(N)", {lex::emit(0x041D)}},  // Н
  {116, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(O)", {lex::emit(0x041E)}},  // О
  {117, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(P)", {lex::emit(0x041F)}},  // П
  {118, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(R)", {lex::emit(0x0420)}},  // Р
  {119, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(S)", {lex::emit(0x0421)}},  // С
  {120, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(Š)", {lex::emit(0x0428)}},  // Ш
  {121, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(T)", {lex::emit(0x0422)}},  // Т
  {122, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(U)", {lex::emit(0x0423)}},  // У
  {123, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(V)", {lex::emit(0x0412)}},  // В
  {124, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(Z)", {lex::emit(0x0417)}},  // З
  {125, {HTML_TEXT, QUOTED_VALUE, BARE_VALUE, PLAIN_TEXT}, R"(Ž)", {lex::emit(0x0416)}},  // Ж
}};
// clang-format on

}  // namespace kirilex
