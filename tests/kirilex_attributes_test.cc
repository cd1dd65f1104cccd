// SPDX-License-Identifier: MIT
// kirilex -attrs: the visible attributes of a page are converted, in every
// way HTML lets one write them, and nothing else of a tag is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kirilex_modes.h"

namespace {

using testing_support::Case;
using testing_support::convert;
using testing_support::expect_cases;
using testing_support::Settings;

const Settings kAttrs{{.attributes = true}};

TEST(KirilexAttributes, FormsOfTheVisibleAttributes) {
  expect_cases(
      {
          // Double, single and no quotation marks; any case; blanks and
          // line ends around "="; a tag over several lines.
          {R"(<a title="Naslov">x</a>)", R"(<a title="Наслов">x</a>)"},
          {R"(<a title='Naslov'>x</a>)", R"(<a title='Наслов'>x</a>)"},
          {R"(<a title=Naslov href=x>)", R"(<a title=Наслов href=x>)"},
          {R"(<A TiTlE = "Naslov">)", R"(<A TiTlE = "Наслов">)"},
          {"<a\n  title=\n'Naslov'\n>", "<a\n  title=\n'Наслов'\n>"},
          {R"(<img src="a.png" alt="Slika"/>)", R"(<img src="a.png" alt="Слика"/>)"},
          // Empty values end at once.
          {R"(<a title='' alt="">Da</a>)", R"(<a title='' alt="">Да</a>)"},
          // References are kept; a ">" inside quotation marks is text, in a
          // visible value and in any attribute after one.
          {R"(<a title="Ljubav &amp; nada &#353;">)", R"(<a title="Љубав &amp; нада &#353;">)"},
          {R"(<a title="a > b">c</a>)", R"(<a title="а > б">ц</a>)"},
          {R"(<a title="Naslov" data-x="1>2" alt="Slika">)",
           R"(<a title="Наслов" data-x="1>2" alt="Слика">)"},
          {R"(<a data-x='"' title="Naslov">)", R"(<a data-x='"' title="Наслов">)"},
          // Where the tag's first ">" stands inside an attribute before the
          // first visible one, the tag ends there, as without the option.
          {R"(<a data-x="1>2" title="Naslov">)", R"(<a data-x="1>2“ титле=„Наслов“>)"},
          // Names that only begin or end like a visible one, and other
          // attributes, are copied.
          {R"(<a titles="Naslov" data-title="Naslov" subtitle=Naslov href="Naslov">)",
           R"(<a titles="Naslov" data-title="Naslov" subtitle=Naslov href="Naslov">)"},
          {R"(<a title>Naslov</a>)", R"(<a title>Наслов</a>)"},
          // Every visible attribute, alt on any element.
          {R"(<input placeholder="Ime" aria-label="Ime" aria-description="Opis">)",
           R"(<input placeholder="Име" aria-label="Име" aria-description="Опис">)"},
          {R"(<area alt="Mapa"><option label="Jedan">)",
           R"(<area alt="Мапа"><option label="Један">)"},
          // Quotation marks inside values, and the single quotation mark
          // that ends a value.
          {R"(<a title='Film ,,Rat&quot;' alt="Film ''Rat''">)",
           R"(<a title='Филм „Рат“' alt="Филм „Рат“">)"},
          // Addresses and words with q, w, x, y stay Latin in values too.
          {R"(<a title="Piši na pera@example.org, Wikipedia">)",
           R"(<a title="Пиши на pera@example.org, Wikipedia">)"},
      },
      kAttrs, 1);
}

TEST(KirilexAttributes, ValueAndContentWhereTheElementShowsThem) {
  expect_cases(
      {
          {R"(<button value="Dugme">)", R"(<button value="Дугме">)"},
          {R"(<input type="submit" value="Pošalji">)", R"(<input type="submit" value="Пошаљи">)"},
          {R"(<input value=Pretraga>)", R"(<input value=Претрага>)"},
          {R"(<input value="Reset" TYPE=RESET>)", R"(<input value="Ресет" TYPE=RESET>)"},
          // What a reader never sees, or sends as data, is copied.
          {R"(<input type="hidden" value="kljuc">)", R"(<input type="hidden" value="kljuc">)"},
          {R"(<input type=password value=tajna>)", R"(<input type=password value=tajna>)"},
          {R"(<input type="email" value="a@b.rs" title="Adresa">)",
           R"(<input type="email" value="a@b.rs" title="Адреса">)"},
          {R"(<option value="beograd">Beograd</option>)",
           R"(<option value="beograd">Београд</option>)"},
          // The content of meta elements that describe the page, the name
          // before or after it.
          {R"(<meta name="description" content="Opis strane">)",
           R"(<meta name="description" content="Опис стране">)"},
          {R"(<meta content='kljucne reci' NAME=Keywords>)",
           R"(<meta content='кљуцне реци' NAME=Keywords>)"},
          {R"(<meta property="og:title" content="Naslov"><meta property="og:description" content=Opis>)",
           R"(<meta property="og:title" content="Наслов"><meta property="og:description" content=Опис>)"},
          {R"(<meta name="robots" content="index"><meta name=author content="Pera">)",
           R"(<meta name="robots" content="index"><meta name=author content="Pera">)"},
      },
      kAttrs, 1);
}

TEST(KirilexAttributes, WithoutTheOptionOnlyInputValuesAndImgAltTextsConvert) {
  const std::string page =
      R"(<a title="Naslov">Tekst</a><img alt="Slika"><input type=hidden value=kljuc>)";
  EXPECT_EQ(convert(page, {}),
            R"(<a title="Naslov">Текст</a><img alt="Слика"><input type=hidden value=кљуц>)");
  EXPECT_EQ(convert(page, kAttrs),
            R"(<a title="Наслов">Текст</a><img alt="Слика"><input type=hidden value=kljuc>)");
}

TEST(KirilexAttributes, OtherDirectionAndBlocksAroundTags) {
  Settings latin{{.attributes = true, .to_latin = true}};
  expect_cases({{R"(<a title="Наслов" alt='Слика' href="Наслов">Текст</a>)",
                 R"(<a title="Naslov" alt='Slika' href="Наслов">Tekst</a>)"}},
               latin, 1);
  // Tags inside scripts, comments and Latin blocks stay as they were.
  expect_cases({{R"(<script>x='<a title="Naslov">'</script><!-- <a title=Naslov> -->)",
                 R"(<script>x='<a title="Naslov">'</script><!-- <a title=Naslov> -->)"},
                {R"(<lang><a title="Naslov"></lang><a title="Naslov">)",
                 R"(<a title="Naslov"><a title="Наслов">)"}},
               kAttrs, 1);
}

}  // namespace
