// SPDX-License-Identifier: MIT
// kirilex -formats: placeholders stay as they are, in text and page, in
// values and in both directions; the letters around them still convert;
// without the option they are text like any other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kirilex_modes.h"

namespace {

using testing_support::Case;
using testing_support::convert;
using testing_support::Settings;

const Settings kText{{.formats = true}, true};
const Settings kPage{{.formats = true}};

TEST(KirilexFormats, EveryPlaceholderFormStays) {
  const std::vector<Case> cases = {
      {"%s fajl", "%s фајл"},
      {"%d, %i, %u, %x, %X, %o, %c, %p, %e, %g, %m", "%d, %i, %u, %x, %X, %o, %c, %p, %e, %g, %m"},
      {"%5.2f %-10s %+d %#x %05d %.3s %*d %'d %Id", "%5.2f %-10s %+d %#x %05d %.3s %*d %'d %Id"},
      {"%ld %lld %lu %zu %hhd %jd %td %Lf", "%ld %lld %lu %zu %hhd %jd %td %Lf"},
      {"%1$s i %2$d", "%1$s и %2$d"},
      {"%(name)s i %(count)d", "%(name)s и %(count)d"},
      {"{name}, {0}, {}, {count:d}, {0:.2f}, {user.name}, {items[0]}, {x!r}",
       "{name}, {0}, {}, {count:d}, {0:.2f}, {user.name}, {items[0]}, {x!r}"},
      {"$(ARG1) i $(name)", "$(ARG1) и $(name)"},
      {"%HOME% i %user_name%", "%HOME% и %user_name%"},
      {"%1 od %2", "%1 од %2"},
      // "%%" is a percent sign: the letter after it is text.
      {"%%s i 50%% popusta", "%%с и 50%% попуста"},
      // A placeholder written against a word: the tool keeps the
      // placeholder and converts the word.
      {"%sfajlova", "%sфајлова"},
      // A percent sign before a blank, at the end, or before what no
      // placeholder continues with is text.
      {"50% popusta, 10%", "50% попуста, 10%"},
      {"% s %y {a b} $(a b) %a b%", "% с %y {а б} $(а б) %a б%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert(c.input, kText), c.output) << c.input;
    EXPECT_EQ(convert(c.input, kPage), c.output) << c.input << " (page)";
  }
}

TEST(KirilexFormats, InValuesAndTheOtherDirection) {
  EXPECT_EQ(convert(R"(<input value="%s fajlova"> %d)", kPage), R"(<input value="%s фајлова"> %d)");
  Settings attrs{{.attributes = true, .formats = true}};
  EXPECT_EQ(convert(R"(<a title='{count} fajlova'>)", attrs), R"(<a title='{count} фајлова'>)");
  // A tag's first value in double quotation marks, and one after it.
  EXPECT_EQ(convert(R"(<a title="%s fajlova" alt="%d slika">)", attrs),
            R"(<a title="%s фајлова" alt="%d слика">)");
  // A region converted again inside a kept one, with and without -attrs.
  for (const Settings& settings : {Settings{{.marked = true, .formats = true}},
                                   Settings{{.attributes = true, .marked = true, .formats = true}}})
    EXPECT_EQ(convert(R"(<p translate="no">%s <b translate="yes">%s fajl {ime}</b></p>)", settings),
              R"(<p translate="no">%s <b translate="yes">%s фајл {ime}</b></p>)");
  Settings latin{{.formats = true, .to_latin = true}, true};
  EXPECT_EQ(convert("%s фајлова, {count} од %(n)d", latin), "%s fajlova, {count} od %(n)d");
}

TEST(KirilexFormats, WithoutTheOptionPlaceholdersAreText) {
  EXPECT_EQ(convert("%s {name} $(ARG) %(x)s %HOME%", Settings{{}, true}),
            "%с {наме} $(АРГ) %(x)с %ХОМЕ%");
  EXPECT_EQ(convert("%s {name}", Settings{}), "%с {наме}");
}

}  // namespace
