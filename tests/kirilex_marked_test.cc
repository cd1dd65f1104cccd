// SPDX-License-Identifier: MIT
// kirilex -marked: an element marked translate="no", or with a lang that is
// not Serbian, keeps its content up to its own end tag; translate="yes" or
// a Serbian lang inside converts again; unclosed elements end where HTML
// ends them, and deep nesting stays within its bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kirilex_modes.h"

namespace {

using testing_support::Case;
using testing_support::convert;
using testing_support::expect_cases;
using testing_support::Settings;

const Settings kMarked{{.marked = true}};

TEST(KirilexMarked, MarkedElementsKeepTheirContent) {
  expect_cases(
      {
          {R"(Dan <span lang="en">Green day</span> dan)",
           R"(Дан <span lang="en">Green day</span> дан)"},
          {R"(<b translate="no">FakeNews <i>ja</i></b> ja)",
           R"(<b translate="no">FakeNews <i>ja</i></b> ја)"},
          {R"(<SPAN LANG=EN-us>Green</SPAN>x)", R"(<SPAN LANG=EN-us>Green</SPAN>x)"},
          {R"(<p translate='NO' class="x">Zdravo</p>)",
           R"(<p translate='NO' class="x">Zdravo</p>)"},
          // Same-name elements inside are counted.
          {R"(<span lang=en>a <span>b <span>c</span></span> d</span> e)",
           R"(<span lang=en>a <span>b <span>c</span></span> d</span> е)"},
          // The languages written in both scripts here convert, as does an
          // empty lang.
          {R"(<i lang="sr-Latn">a</i><i lang=hr>b</i><i lang=bs>c</i><i lang=sh>d</i><i lang=cnr>e</i><i lang=me>f</i><i lang="">g</i>)",
           R"(<i lang="sr-Latn">а</i><i lang=hr>б</i><i lang=bs>ц</i><i lang=sh>д</i><i lang=cnr>е</i><i lang=me>ф</i><i lang="">г</i>)"},
          // Converted again inside, and kept again inside that.
          {R"(<div translate=no>Hi <span translate=yes>svete <b lang=de>und</b> i</span> all</div> kraj)",
           R"(<div translate=no>Hi <span translate=yes>свете <b lang=de>und</b> и</span> all</div> крај)"},
          {R"(<div lang=en>Hi <p lang="sr">zdravo</p> there</div>)",
           R"(<div lang=en>Hi <p lang="sr">здраво</p> there</div>)"},
          // Comments and scripts inside hide their tags.
          {R"(<span lang=en>a <!-- </span> --> b<script>"</span>"</script> c</span> d)",
           R"(<span lang=en>a <!-- </span> --> b<script>"</span>"</script> c</span> д)"},
          // A void element has no content to keep.
          {R"(<img lang=en alt=x> tekst <br translate=no> tekst)",
           R"(<img lang=en alt=x> текст <br translate=no> текст)"},
      },
      kMarked, 3);
}

TEST(KirilexMarked, UnclosedElementsEndWhereHtmlEndsThem) {
  expect_cases(
      {
          // At the end of the element around them.
          {R"(<div><p lang="en">Hello</div> posle)", R"(<div><p lang="en">Hello</div> после)"},
          {R"(<div lang=en><p>Hello</div> posle)", R"(<div lang=en><p>Hello</div> после)"},
          // At a start tag that closes them.
          {R"(<p lang=en>Hello<p>Zdravo)", R"(<p lang=en>Hello<p>Здраво)"},
          {R"(<p lang=en>Hello<div>Zdravo</div>)", R"(<p lang=en>Hello<div>Здраво</div>)"},
          {R"(<ul><li lang=en>One<li>Dva</ul>)", R"(<ul><li lang=en>One<li>Два</ul>)"},
          {R"(<tr><td lang=en>One<td>Dva</tr>)", R"(<tr><td lang=en>One<td>Два</tr>)"},
          // At the end of the input.
          {R"(<span lang=en>Hello)", R"(<span lang=en>Hello)"},
          // An end tag of an element not opened inside ends the region, as
          // that of an element around it does (those are not counted).
          {R"(<span lang=en>a</b>b</span>c)", R"(<span lang=en>a</b>б</span>ц)"},
      },
      kMarked, 3);
}

TEST(KirilexMarked, DeepNestingStaysBounded) {
  // More regions than are counted, and more elements inside one than are
  // counted: no crash, the text inside stays, the text after converts.
  std::string deep, kept;
  for (int i = 0; i < 600; ++i) deep += "<span lang=en>";
  deep += "Hello";
  for (int i = 0; i < 600; ++i) deep += "</span>";
  EXPECT_EQ(convert(deep + "kraj", kMarked), deep + "крај");
  kept = "<div lang=en>";
  for (int i = 0; i < 3000; ++i) kept += "<b>";
  kept += "Hello";
  for (int i = 0; i < 3000; ++i) kept += "</b>";
  kept += "</div>";
  EXPECT_EQ(convert(kept + "kraj", kMarked), kept + "крај");
}

TEST(KirilexMarked, WithTheAttributesAndWithoutTheOption) {
  // A kept element keeps its attributes; a converted one inside shows its.
  Settings both{{.attributes = true, .marked = true}};
  expect_cases({{R"(<span lang=en title="Title">x <i translate=yes title="Naslov">ja</i></span>)",
                 R"(<span lang=en title="Title">x <i translate=yes title="Наслов">ја</i></span>)"}},
               both, 3);
  // In the other direction, a Russian quotation stays Cyrillic.
  Settings latin{{.marked = true, .to_latin = true}};
  expect_cases({{R"(Реч <q lang="ru">привет</q> реч)", R"(Reč <q lang="ru">привет</q> reč)"}},
               latin, 3);
  // Without -marked, lang is an attribute like any other.
  EXPECT_EQ(convert(R"(<span lang="en">Green</span>)", {}), R"(<span lang="en">Греен</span>)");
}

}  // namespace
