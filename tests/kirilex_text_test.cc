// SPDX-License-Identifier: MIT
// kirilex's transliteration, run in process through kirilex::Runner:
// markup contexts, letters and digraphs, the forms kept in Latin, quotation
// marks, in HTML mode and in text mode; input split across reads, very long
// tags and values, and deeply nested <lang> markers.
#include <gtest/gtest.h>

#include "tests/case_label.h"
#include "tests/engine_harness.h"

#include <string>

#include "transliterator/run.h"

namespace {

// Converts one input from start to end in the forward direction, Latin to Cyrillic. Each call
// builds its own runner, so an unclosed <lang> block, script or tag in one case can't change how
// the next case is read.
std::string transliterate(const std::string& input, bool text_mode) {
  // The signature is switched off because the cases compare the whole output; with it on, a
  // closing comment would follow the converted text. No read size is passed here, unlike in the
  // Latin tests, so the runner's default applies, and ReadBoundaries below depends on that being
  // 8192 bytes.
  kirilex::Runner runner({.text_mode = text_mode, .signature = false});
  return lex::testing::run_string(runner, input);
}

// Markup is recognised: tags are copied, and scripts, comments and <lang> blocks keep their Latin
// letters.
std::string html(const std::string& input) { return transliterate(input, false); }
// Markup is not recognised: the letters of a tag or of a named reference convert like any others,
// except where a form kept in Latin takes the tag or reference as its separator.
std::string text(const std::string& input) { return transliterate(input, true); }

// One input with its exact expected output. Both are plain bytes compared for equality, so a case
// may hold bytes that are not valid UTF-8, such as the lone \xFF and \xC5 in Letters.
struct Case {
  std::string input;
  // The complete output, with nothing trimmed: the <lang> markers that the conversion removes must
  // be absent here, and blanks and line ends must match.
  std::string output;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Case. Without it the framework prints a parameter as the raw bytes of the object, which for two
// strings include pointers that differ from run to run.
void PrintTo(const Case& c, std::ostream* os) { testing_support::print_label(c.input, os); }

// Cases run in HTML mode (the scan begins in HTML_TEXT).
class Html : public ::testing::TestWithParam<Case> {};
// Runs once for each Case of the suites instantiated with Html below. The input is added to the
// message because the two compared values are both outputs.
TEST_P(Html, Transliterates) {
  EXPECT_EQ(html(GetParam().input), GetParam().output) << "input: " << GetParam().input;
}

// Cases run in text mode (the scan begins in PLAIN_TEXT).
class Text : public ::testing::TestWithParam<Case> {};
// The counterpart of the Html test for the suites instantiated with Text. Several of those share a
// suite name with an Html one, which is allowed because the fixture name is part of the test's
// full name.
TEST_P(Text, Transliterates) {
  EXPECT_EQ(text(GetParam().input), GetParam().output) << "input: " << GetParam().input;
}

// ---------------------------------------------------------------- markup

INSTANTIATE_TEST_SUITE_P(
    LatinBlocks, Html,
    ::testing::Values(Case{"Dobar dan <lang>Hello</lang> svete", "Добар дан Hello свете"},
                      Case{"<lang>a <lang>b</lang> e</lang> d", "a b e д"},
                      Case{"<lang>a</lang x>b</lang>c", "a</lang x>bц"},
                      Case{"<lang>a</LANG&nbsp; >b", "aб"}, Case{"<lang>a</lang\n\t>b", "aб"},
                      Case{"<lang>a</lang\r>b", "aб"}, Case{"<lang>a</lang\r\n>b", "aб"},
                      Case{"<LANG x=1>Ana</lang>Ana<language>Ana</LANG>Ana", "AnaАнаAnaАна"},
                      Case{"</lang>a", "</lang>а"},  // no open block: an ordinary tag
                      Case{"</lang><lang>a</lang>b", "</lang>aб"},
                      Case{"<lang>Ana <b>i</b> \"x\"", "Ana <b>i</b> \"x\""},  // never closed
                      // No other markup inside a block: a closing marker in a comment counts.
                      Case{"<lang><!--</lang>-->a", "<!---->а"},
                      Case{"<lang><script>a</lang>b</script>", "<script>aб</script>"}));

// A bare value ends at a blank, at a lone "&nbsp;" or at the tag's ">", so in value=Pošalji lepo
// only the first word converts and the second is tag text again. A quotation mark inside a bare
// value does not end it: a"b gives а"б. The name is searched for without regard to what stands
// before it, which is why nvalue=Ana converts. Inside a <lang> block even the closing quotation
// mark of a quoted value is plain text, and the value goes on after </lang>.
INSTANTIATE_TEST_SUITE_P(
    InputValues, Html,
    ::testing::Values(
        Case{"<input type=\"submit\" value=\"Pošalji\" class=\"x\">",
             "<input type=\"submit\" value=\"Пошаљи\" class=\"x\">"},
        Case{"<input value=Pošalji lepo>", "<input value=Пошаљи lepo>"},
        Case{"<input value='Pošalji'>", "<input value='Пошаљи'>"},
        Case{"<INPUT TYPE=text VALUE = \"Ime\">", "<INPUT TYPE=text VALUE = \"Име\">"},
        Case{"<input value&nbsp;=&nbsp;\"Ana\">", "<input value&nbsp;=&nbsp;\"Ана\">"},
        Case{"<input\nvalue=\"Ana\">", "<input\nvalue=\"Ана\">"},
        // The last "value" followed by "=" before the first ">" is taken.
        Case{"<input value=\"a\" title=\"value=b\">", "<input value=\"a\" title=\"value=б\">"},
        Case{"<input nvalue=Ana>", "<input nvalue=Ана>"},
        Case{"<input value=>a", "<input value=>а"}, Case{"<input>a", "<input>а"},
        Case{"<input type=text>", "<input type=text>"},
        Case{"<script><input value=x></script>", "<script><input value=x></script>"},
        // A quoted value ends only at a straight double quote, even past the
        // tag's ">".
        Case{"<input value=\"a>b\">c", "<input value=\"а>б\">ц"},
        Case{"<input value=\"a> b</p>c\">d", "<input value=\"а> б</п>ц\">д"},
        // Back in the tag, a "<" before its ">" is copied on its own.
        Case{"<input value=a <b>c", "<input value=а <b>ц"},
        Case{"<input value=\"<lang>Hello</lang> svet\">", "<input value=\"Hello свет\">"},
        Case{"<input value=\"<lang>a\"b</lang>c\">", "<input value=\"a\"bц\">"},
        Case{"<input value=<lang>Ana</lang>na>", "<input value=Anaна>"},
        Case{"<input value=\"a &amp; b\">", "<input value=\"а &amp; б\">"},
        Case{"<input value=\"a&nbsp;b\">", "<input value=\"а&nbsp;б\">"},
        Case{"<input value=a&nbsp;b>", "<input value=а&nbsp;b>"},
        Case{"<input value=a\"b>", "<input value=а\"б>"}));

// The alt text of an image follows the same last-match rule as the value of an input. A title
// stays as written here because the attributes option is off; kirilex_formats_test.cc turns it on
// and expects titles to convert. The digraph rule reaches into the text too: N&nbsp;J in an alt
// text becomes the single letter Њ, and the reference goes with it.
INSTANTIATE_TEST_SUITE_P(
    ImageAltTexts, Html,
    ::testing::Values(Case{"<img src=\"a.gif\" alt=\"Slika broj jedan\">",
                           "<img src=\"a.gif\" alt=\"Слика број један\">"},
                      Case{"<IMG ALT=Slika src=a.gif>", "<IMG ALT=Слика src=a.gif>"},
                      Case{"<a title=\"Naslov\">", "<a title=\"Naslov\">"},
                      Case{"<img src=\"a.gif\">Ana", "<img src=\"a.gif\">Ана"},
                      // "salt=" holds the last "alt=": the alt text itself stays Latin.
                      Case{"<img alt=\"Slika\" src=\"a.php?salt=1\">",
                           "<img alt=\"Slika\" src=\"a.php?salt=1\">"},
                      Case{"<img alt=\"N&nbsp;J\">", "<img alt=\"Њ\">"}));

// These blocks don't nest, unlike <lang>: in <code>a<code>b</code>t</code>d the first </code> ends
// the block, so t converts. The opening name is matched only by its beginning, so <stylesheet>
// opens a style block that </style> closes. End tags match in either case and may hold a blank
// before ">". A comment needs a full "-->" after its opening: <!----> is complete, while <!--> is
// still open and runs on to the next "-->". One that never closes keeps everything to the end of
// the input.
INSTANTIATE_TEST_SUITE_P(
    VerbatimBlocks, Html,
    ::testing::Values(
        Case{"<script>var a=\"b\"; x<y && ''c''</script>d",
             "<script>var a=\"b\"; x<y && ''c''</script>д"},
        Case{"<SCRIPT type=\"text/javascript\">Ana</SCRIPT >Ana",
             "<SCRIPT type=\"text/javascript\">Ana</SCRIPT >Ана"},
        Case{"<style>p { color: red }</style>p", "<style>p { color: red }</style>п"},
        Case{"<stylesheet>a</style>a", "<stylesheet>a</style>а"},
        Case{"<code>Njegoš \"x\" &quot;</code>Njegoš", "<code>Njegoš \"x\" &quot;</code>Његош"},
        Case{"<code>a<code>b</code>t</code>d", "<code>a<code>b</code>т</code>д"},
        Case{"<applet code=\"A\">Ana «b»</applet>Ana", "<applet code=\"A\">Ana «b»</applet>Ана"},
        Case{"x <!-- a > b -->t", "x <!-- a > b -->т"},
        Case{"<!-- Ana \"x\" <lang> <b>IV</b> -->a", "<!-- Ana \"x\" <lang> <b>IV</b> -->а"},
        Case{"<!---->a", "<!---->а"}, Case{"<!-->a-->b", "<!-->a-->б"}, Case{"<!-- a", "<!-- a"}));

// A "<" opens a tag only if a ">" follows and something stands between them. In "a < b i e > d"
// the span from "<" to ">" is copied as a tag, while in "a < b" there is no ">" and the b is text.
// In the title case the tag stops after x; the y left over has no Cyrillic letter, and the
// quotation mark after it, with no letter following, becomes a closing one. References that stand
// for letters, such as &scaron;, are copied and not turned into ш.
INSTANTIATE_TEST_SUITE_P(
    TagsAndReferences, Html,
    ::testing::Values(Case{"a < b i e > d", "а < b i e > д"}, Case{"a < b", "а < б"},
                      Case{"<b", "<б"}, Case{"<>a", "<>а"},
                      Case{"<!DOCTYPE html>a", "<!DOCTYPE html>а"}, Case{"<!->a", "<!->а"},
                      // A ">" inside a quoted attribute ends the tag.
                      Case{"<a title=\"x>y\">Ana</a>", "<a title=\"x>y“>Ана</a>"},
                      Case{"<p class=\"Naslov\"\nid=a>Ana</p>",
                           "<p class=\"Naslov\"\nid=a>Ана</p>"},
                      Case{"&amp; &scaron; &AMP; &#353; &#x161; &#269; &nbsp;",
                           "&amp; &scaron; &AMP; &#353; &#x161; &#269; &nbsp;"}));

// A tag taken as the separator after a Latin form is copied with that form
// and has no effect as markup.
INSTANTIATE_TEST_SUITE_P(TagsAsSeparators, Html,
                         ::testing::Values(Case{"primer.ab<script>var a;</script>",
                                                "primer.ab<script>вар а;</script>"},
                                           Case{"primer.ab <script>var a;</script>",
                                                "primer.ab <script>var a;</script>"},
                                           Case{"slika.jpg<script>ana", "slika.jpg<script>ана"},
                                           Case{"x.ab<lang>Ana</lang>", "x.ab<lang>Ана</lang>"},
                                           Case{"<code>IV a</code>", "<code>IV а</code>"},
                                           Case{" IV<!-- a > b -->", " IV<!-- a > б -->"},
                                           Case{"10h<code>a</code>", "10h<code>а</code>"}));

// The same tag can come out both ways: <b>Ana</b> becomes <б>Ана</б>, but in <b>IV</b> both tags
// are part of the numeral's match and are copied with it. In &#269; there are no letters to
// convert, so it stays, while &scaron; becomes &сцарон;.
INSTANTIATE_TEST_SUITE_P(NoMarkup, Text,
                         ::testing::Values(Case{"<b>tekst</b> &amp;", "<б>текст</б> &амп;"},
                                           Case{"<script>Ana</script>", "<сцрипт>Ана</сцрипт>"},
                                           Case{"<lang>Ana</lang>", "<ланг>Ана</ланг>"},
                                           Case{"<!-- Ana -->", "<!-- Ана -->"},
                                           Case{"<input value=\"Ana\">", "<инпут валуе=\"Ана\">"},
                                           Case{"&scaron;&#269;", "&сцарон;&#269;"},
                                           // The running-text Latin forms still take tags and
                                           // references as separators.
                                           Case{"<b>IV</b>", "<b>IV</b>"},
                                           Case{"&nbsp;IV&nbsp;", "&nbsp;IV&nbsp;"},
                                           Case{"<b>Ana</b>", "<б>Ана</б>"}));

// ---------------------------------------------------- letters and digraphs

INSTANTIATE_TEST_SUITE_P(
    Letters, Html,
    ::testing::Values(Case{"abcčćdđefghijklmnoprsštuvzž", "абцчћдђефгхијклмнопрсштувзж"},
                      Case{"ABCČĆDĐEFGHIJKLMNOPRSŠTUVZŽ", "АБЦЧЋДЂЕФГХИЈКЛМНОПРСШТУВЗЖ"},
                      Case{"Njegoš NJEGOŠ NJegoš", "Његош ЊЕГОШ Његош"},
                      Case{"LJUBAV Ljubav ljubav", "ЉУБАВ Љубав љубав"},
                      Case{"DŽEP Džep džep", "ЏЕП Џеп џеп"}, Case{"nJ lJ dŽ", "нЈ лЈ дЖ"},
                      Case{"Đorđe Djordje DJ dj", "Ђорђе Дјордје ДЈ дј"},
                      Case{"konjunkcija injekcija nadživeti", "коњункција ињекција наџивети"},
                      Case{"njnj nnj llj ddž", "њњ нњ лљ дџ"},
                      // One "&nbsp;" (small letters) inside a digraph belongs to it.
                      Case{"N&nbsp;J n&nbsp;j L&nbsp;j d&nbsp;ž D&nbsp;Ž", "Њ њ Љ џ Џ"},
                      Case{"N&nbsp;&nbsp;J", "Н&nbsp;&nbsp;Ј"}, Case{"N&NBSP;J", "Н&NBSP;Ј"},
                      Case{"N\u00A0J", "Н\u00A0Ј"}, Case{"n&nbsp;J", "н&nbsp;Ј"},
                      Case{"n<i>j</i>", "н<i>ј</i>"}, Case{"Lju<b>b</b>av", "Љу<b>б</b>ав"},
                      Case{"n&shy;j", "н&shy;ј"}, Case{"n\u00ADj", "н\u00ADј"},
                      Case{"c\u030C", "ц\u030C"},
                      Case{"Ð é ü ð \u01C4\u01C5\u01C6\u01C7\u01C8\u01C9\u01CA\u01CB\u01CC",
                           "Ð é ü ð \u01C4\u01C5\u01C6\u01C7\u01C8\u01C9\u01CA\u01CB\u01CC"},
                      Case{"Ћирилица и latinica", "Ћирилица и латиница"}, Case{"Његош", "Његош"},
                      Case{"Šwarz", "Шwarz"},
                      Case{"a\xFF"
                           "b\xC5",
                           "а\xFF"
                           "б\xC5"},
                      // In a bare value a lone "&nbsp;" ends the value, inside a digraph
                      // it does not.
                      Case{"<input value=N&nbsp;Jo x>", "<input value=Њо x>"},
                      Case{"<input value=\"Njegoš\">", "<input value=\"Његош\">"}));

// In text mode "&nbsp;" is not part of a digraph: N&nbsp;J gives Н and Ј with the converted
// letters of the reference between them, where HTML mode gives Њ.
INSTANTIATE_TEST_SUITE_P(Letters, Text,
                         ::testing::Values(Case{"Njegoš DŽEP Dž lj nJ dŽ", "Његош ЏЕП Џ љ нЈ дЖ"},
                                           Case{"N&nbsp;J", "Н&нбсп;Ј"},
                                           Case{"&nbsp;Ana", "&нбсп;Ана"},
                                           Case{"Šwarz Ћирилица", "Шwarz Ћирилица"}));

// ------------------------------------------------ forms kept in Latin script

INSTANTIATE_TEST_SUITE_P(
    RomanNumerals, Html,
    ::testing::Values(Case{"a IV b", "а IV б"}, Case{"IV b", "ИВ б"}, Case{"a IV-b", "а ИВ-б"},
                      Case{"a IV\r\nb", "а IV\r\nб"}, Case{"a IV\nb", "а IV\nб"},
                      Case{"a IV\rb", "а IV\rб"}, Case{" IV", " ИВ"},
                      Case{" III  VII  VIII  IIV  MM  MCM  MMIII. MCMXX  MDM ",
                           " III  VII  VIII  IIV  MM  MCM  MMIII. MCMXX  MDM "},
                      Case{" I  II  V  VI  MMM  MCD  MML  MDCCC ",
                           " И  ИИ  В  ВИ  МММ  МЦД  ММЛ  МДЦЦЦ "},
                      Case{" iv  Iv ", " ив  Ив "}, Case{"IX XIV MCMXCIX", "IX XIV MCMXCIX"},
                      Case{"(IV)", "(IV)"}, Case{"<b>IV</b>", "<b>IV</b>"},
                      Case{"&nbsp;IV&nbsp;", "&nbsp;IV&nbsp;"}, Case{"III IV V", "ИИИ IV В"},
                      Case{" III, IV, V", " III, IV, В"}, Case{" IVAN DIV ", " ИВАН ДИВ "},
                      // The separator that ends one match cannot begin the next.
                      Case{" IV IV ", " IV ИВ "}, Case{" IV, IV ", " IV, IV "},
                      Case{"<code>x</code>IV ", "<code>x</code>ИВ "}));

// BACK and HOME, in whatever mixture of cases, need a separator on both sides, and the start of
// the input is not one: "BACK " converts. A straight quotation mark is not one either. The match
// takes its separators with it, so in " BACK HOME " the only blank between the words is used up
// and HOME converts; in " BACK, HOME " the comma ends the first match and the blank begins the
// second. English needs no separators, hence Englishман, but must be small after its first letter.
INSTANTIATE_TEST_SUITE_P(
    ForeignWords, Html,
    ::testing::Values(Case{" BACK  back  Back. bAcK,", " BACK  back  Back. bAcK,"},
                      Case{"BACK ", "БАЦК "}, Case{" HOMEPAGE ", " ХОМЕПАГЕ "},
                      Case{" BACK\"", " БАЦК“"}, Case{" BACK HOME ", " BACK ХОМЕ "},
                      Case{" BACK, HOME ", " BACK, HOME "}, Case{"<a>Home</a>", "<a>Home</a>"},
                      Case{"English i english", "English и english"},
                      Case{"Englishman", "Englishман"}, Case{"ENGLISH", "ЕНГЛИСХ"}));

// An unbroken run of plain letters that holds q, w, x or y is kept whole, including the letters
// before it: Njux stays although Nj is a digraph. A letter outside a to z breaks the run, so in
// Wörter the W stays, ö passes unchanged and rter converts, and in džx only the x is kept. This
// rule also keeps numerals with an X at the start of the input, where the numeral rule finds no
// separator before them.
INSTANTIATE_TEST_SUITE_P(QwxyWords, Html,
                         ::testing::Values(Case{"Njux Ljubljanax", "Njux Ljubljanax"},
                                           Case{"džx", "џx"}, Case{"Wörter", "Wöртер"},
                                           Case{"3x4 q w x y Q", "3x4 q w x y Q"}, Case{"Lj", "Љ"},
                                           Case{"IX, Wiki", "IX, Wiki"}));

INSTANTIATE_TEST_SUITE_P(
    Addresses, Html,
    ::testing::Values(Case{"www.lj.ab", "www.lj.ab"}, Case{"www.a", "www.а"},
                      Case{"www.ab", "www.ab"}, Case{"www.ab.cd, da", "www.ab.cd, да"},
                      Case{"\"http://ab.cd/e?f=g&h=i.\"", "„http://ab.cd/e?f=g&h=i.“"},
                      Case{"(www.ab.cd/a).", "(www.ab.cd/a)."},
                      Case{"\"www.ab.cd\" je", "„www.ab.cd“ је"},
                      Case{"HTTP://ab.cd ", "ХТТП://ab.cd "}, Case{"http:x", "хттп:x"},
                      Case{"http:xy", "http:xy"}, Case{"ftp://a.b/c_d", "ftp://a.b/c_d"},
                      Case{"mailto:ana@b.rs.", "mailto:ana@b.rs."}, Case{"Mailto:ab", "Маилто:аб"},
                      Case{"user@example.com.", "user@example.com."},
                      Case{"user@example.comgh", "user@example.comgх"},
                      Case{"ana.b+c@mail.pošta.rs", "ana.b+c@mail.poшта.рс"},
                      Case{"a@b.c ", "а@б.ц "}, Case{"ime@host ", "ime@host "},
                      Case{"ime@h ", "име@х "}, Case{"ime.prezime.@host,", "ime.prezime.@host,"},
                      // Of these two, only the user@host form takes the space after it.
                      Case{"user@example.com IV ", "user@example.com IV "},
                      Case{"ime@host IV ", "ime@host ИВ "}));

// A dotted name needs a last part of two or three letters and then a separator or mark, which the
// match takes. So "ab.cd" at the end of the input converts, as does a name before a hyphen. In
// "ab.cd.efgh " the second dot serves as the mark after "ab.cd", and efgh converts. "index.html "
// has four letters after the dot; its index stays only because of the x. In "file.txt IV " the
// blank is used up, so the numeral has no separator before it and converts.
INSTANTIATE_TEST_SUITE_P(
    DottedNames, Html,
    ::testing::Values(Case{"file.txt index.htm slika.jpg.", "file.txt index.htm slika.jpg."},
                      Case{"index.html ", "index.хтмл "}, Case{"slika1.jpg ", "слика1.јпг "},
                      Case{"ab.cd", "аб.цд"}, Case{"ab.cd.efgh ", "ab.cd.ефгх "},
                      Case{"a.b.cd:", "a.b.cd:"}, Case{"ab.c ", "аб.ц "},
                      Case{"ab.cd-e ", "аб.цд-е "}, Case{"file.txt IV ", "file.txt ИВ "},
                      Case{"file.txt, IV ", "file.txt, IV "}, Case{"file.txt\r\n", "file.txt\r\n"},
                      Case{"primer.rs\r", "primer.rs\r"}));

// These forms also need a separator after them, so 10h or 5MB at the very end converts, and the
// separator is used up: "10h IV " gives ИВ. Whether a blank may stand between number and unit
// differs by form: 5 m/s and 990 mb stay with one blank, while 10 h, 5 MB and 25 ºC convert. Two
// blanks are too many for m/s. The sign in 25ºC is the ordinal indicator; the true degree sign, as
// in 25°C, does not make the form. AM and PM must be all small or all capital.
INSTANTIATE_TEST_SUITE_P(
    TimesAndUnits, Html,
    ::testing::Values(Case{"10h 10:30h 1:30h 9am 9AM 12:30PM.",
                           "10h 10:30h 1:30h 9am 9AM 12:30PM."},
                      Case{"10 h 9 am 9Am 9pM ", "10 х 9 ам 9Ам 9пМ "}, Case{"10h", "10х"},
                      Case{"123h 2003h ", "123h 2003h "}, Case{"10h IV ", "10h ИВ "},
                      Case{"10:3h 1:3h ", "10:3h 1:3h "}, Case{"10h\r\n", "10h\r\n"},
                      Case{"5MB\r", "5MB\r"}, Case{"5MB 5mb 5Mb. 100KB,", "5MB 5mb 5Mb. 100KB,"},
                      Case{"5 MB ", "5 МБ "}, Case{"5MB", "5МБ"}, Case{"5GB ", "5ГБ "},
                      Case{"5m/s  5 m/s  5km/h ", "5m/s  5 m/s  5km/h "},
                      Case{"5  m/s  5 km/s  5 m/h  5M/s ", "5  м/с  5 км/с  5 м/х  5М/с "},
                      Case{"25ºC  25&ordm;C  -5ºK,", "25ºC  25&ordm;C  -5ºK,"},
                      Case{"25 ºC  25°C  25ºc ", "25 ºЦ  25°Ц  25ºц "},
                      Case{"990 mb  990mb ", "990 mb  990mb "}, Case{"990 MB ", "990 МБ "}));

// The transliterated attribute values know only some of the forms.
INSTANTIATE_TEST_SUITE_P(
    ValueForms, Html,
    ::testing::Values(
        Case{"<input value=\"user@example.com\">", "<input value=\"user@example.com\">"},
        Case{"<input value=\"http://ab.cd/e\">", "<input value=\"http://ab.cd/e\">"},
        Case{"<input value=\"5mb \">", "<input value=\"5mb \">"},
        Case{"<input value=\"10h \">", "<input value=\"10h \">"},
        Case{"<input value=\"English\">", "<input value=\"English\">"},
        Case{"<input value=\"5 m/s 25ºC \">", "<input value=\"5 m/s 25ºC \">"},
        Case{"<input value=\"www.ab.cd\">", "<input value=\"www.аб.цд\">"},
        Case{"<input value=\"file.txt ime@host \">", "<input value=\"филе.txt име@хост \">"},
        Case{"<input value=\" IV \">", "<input value=\" ИВ \">"},
        Case{"<input value=\"5MB \">", "<input value=\"5МБ \">"},
        Case{"<input value=\"HOME\">", "<input value=\"ХОМЕ\">"},
        Case{"<input value=\" HOME \">", "<input value=\" HOME \">"},
        // The mark and the b belong to the address; the value goes on.
        Case{"<input value=\"http://ab.cd/a\"b c\">", "<input value=\"http://ab.cd/a\"b ц\">"},
        Case{"<input value=http://ab.cd>", "<input value=хттп://аб.цд>"},
        Case{"<input value=a HOME b>", "<input value=а HOME б>"},
        Case{"<input value=Wax x>", "<input value=Wax x>"},
        Case{"<input value=5mb>", "<input value=5мб>"},
        Case{"<img alt=Ana&nbsp;BACK&nbsp;Ana>", "<img alt=Ана&nbsp;BACK&nbsp;Ана>"}));

// The first case runs five forms together, each separated by one blank. It works because 10h and
// 5MB need a separator only after them: ime@host has already taken the blank before 10h, which
// would have made a Roman numeral there convert. &#x161; stays because x, its only letter, has no
// Cyrillic counterpart.
INSTANTIATE_TEST_SUITE_P(LatinForms, Text,
                         ::testing::Values(Case{"www.ab.cd user@example.com ime@host 10h 5MB ",
                                                "www.ab.cd user@example.com ime@host 10h 5MB "},
                                           Case{"a IV\r\nIV b", "а IV\r\nИВ б"},
                                           Case{"Englishman", "Englishман"},
                                           Case{"&#x161;", "&#x161;"}));

// --------------------------------------------------------- quotation marks

INSTANTIATE_TEST_SUITE_P(
    QuotationMarks, Html,
    ::testing::Values(
        Case{"\"Reč\" je", "„Реч“ је"}, Case{"Rekao je: ,,Dobro''.", "Рекао је: „Добро“."},
        Case{"«Reč» »Reč« “Reč” „Reč“", "„Реч“ „Реч“ „Реч“ „Реч“"}, Case{"`Reč`", "„Реч“"},
        Case{"\"9\" 5''", "„9“ 5“"}, Case{"\"Ärger\"", "“Äргер“"}, Case{"\"Ћ\"", "“Ћ“"},
        Case{"\"Šta\" \"čak\"", "„Шта“ „чак“"}, Case{"\"<b>Naslov</b>\"", "“<b>Наслов</b>“"},
        Case{"``Tekst''", "“„Текст“"}, Case{"'''a", "“'а"}, Case{"&QUOT;x", "„x"},
        Case{"&quot;a&Quot;", "„а“"}, Case{"reč\"reč", "реч„реч"}, Case{"a\"", "а“"},
        Case{"\"-a \"_a \"\"a", "“-а “_а “„а"}, Case{"'a' ‘a’ ,a", "'а' ‘а’ ,а"},
        // A guillemet between blanks stays, and takes the blank after it.
        Case{"a » b", "а » б"}, Case{"&nbsp;»&nbsp;", "&nbsp;»&nbsp;"}, Case{"a\t«\nb", "а\t«\nб"},
        Case{"a «\r\nb", "а «\r\nб"}, Case{"« a", "“ а"}, Case{"a » IV b", "а » ИВ б"},
        Case{"a IV b", "а IV б"}, Case{"a &NBSP;»&NBSP;", "а &NBSP;“&NBSP;"},
        Case{"<a title=\"«x»\">", "<a title=\"«x»\">"},
        // In attribute values the straight quote is never a mark.
        Case{"<img alt=\"``Njegoš''\">", "<img alt=\"“„Његош“\">"},
        Case{"<img alt=\"&quot;Reč&quot;\">", "<img alt=\"„Реч“\">"},
        Case{"<img alt=\"a « b\">", "<img alt=\"а “ б\">"},
        Case{"<input value=''Reč''>", "<input value=„Реч“>"},
        Case{"<input value=«a»>", "<input value=„а“>"}));

// Text mode leaves every kind of quotation mark as written, the ",," and '' pairs and &quot;
// included; only the letters between them change.
INSTANTIATE_TEST_SUITE_P(QuotationMarks, Text,
                         ::testing::Values(Case{"\"Reč\"", "\"Реч\""},
                                           Case{"«Reč» ,,a'' “b” `c` &quot;",
                                                "«Реч» ,,а'' “б” `ц` &quot;"}));

// ------------------------------------------------------------ whole inputs

// A line end is a blank and a separator whatever its convention, and a
// carriage return and line feed are one: the separator that a Roman numeral
// takes after it is the whole pair.
TEST(Pages, CarriageReturnLineEnds) {
  // The first IV has a blank before it and takes the whole "\r\n" after it, so the second IV has
  // no separator and converts. Were only the "\r" taken, the "\n" would be left as a separator and
  // the second numeral would stay in Latin. The 10h at the end of the next line takes its line end
  // the same way, and the quotation mark that follows still opens correctly.
  EXPECT_EQ(html("<html>\r\n<p title=\"Naslov\">Dobar dan, IV\r\nIV vek, 10h\r\n"
                 "\"Reč\"\r\n</p>\r\n</html>\r\n"),
            "<html>\r\n<p title=\"Naslov\">Добар дан, IV\r\nИВ век, 10h\r\n"
            "„Реч“\r\n</p>\r\n</html>\r\n");
}

// With the signature off, an empty input must give no bytes at all, whichever state the scan
// begins in.
TEST(Pages, EmptyInput) {
  EXPECT_EQ(html(""), "");
  EXPECT_EQ(text(""), "");
}

// Padding of "ab " repeated, of the given length, and its transliteration.
std::string padding(size_t length) {
  // Whole units are added until the string is long enough, overshooting by at most two bytes.
  std::string s;
  while (s.size() < length) s += "ab ";
  // Cuts to the exact length, so the padding may end inside a unit: padding(4) builds "ab ab " and
  // returns "ab a". Neither a nor b begins a digraph, so the tail can't join with the text a test
  // puts after it.
  return s.substr(0, length);
}
// Works only on strings from padding(). The result is longer than its input, since each Cyrillic
// letter takes two bytes in UTF-8 and "ab " grows from three bytes to five; read boundaries must
// therefore be counted on the input.
std::string padding_output(const std::string& pad) {
  std::string out;
  // The letters compared are Latin and those appended are Cyrillic, though а and a look alike. Any
  // character other than a or b becomes a blank.
  for (char c : pad) out += c == 'a' ? "а" : c == 'b' ? "б" : " ";
  return out;
}

// The HTML suffix is 16 bytes long. At pad 8176 it ends exactly at byte 8192; at 8186 the boundary
// falls between the two bytes of ž; from 8179 to 8183 it falls inside "&nbsp;"; at 8191 it
// separates the first N from its j. From 8192 on the suffix lies wholly in the second block.
TEST(ReadBoundaries, DigraphsSplitAcrossReads) {
  // The input is read in blocks of 8192 bytes: every digraph form lands on
  // the boundary at one of these offsets, also "&nbsp;" inside a digraph.
  for (size_t pad = 8176; pad <= 8200; ++pad) {
    std::string p = padding(pad);
    // The final x checks that a kept letter may follow a digraph directly. The ž matters as well:
    // it breaks the run of plain letters, which would otherwise reach from Nj towards the x and be
    // open to the rule that keeps such words whole.
    EXPECT_EQ(html(p + "NjLJdžN&nbsp;jx"), padding_output(p) + "ЊЉџЊx") << "pad " << pad;
    // The "&nbsp;" form is left out because text mode does not join letters across it.
    EXPECT_EQ(text(p + "NjLJdž"), padding_output(p) + "ЊЉџ") << "pad " << pad;
  }
  // The form kept in Latin and the tag across the boundary too.
  for (size_t pad = 8180; pad <= 8196; ++pad) {
    std::string p = padding(pad);
    EXPECT_EQ(html(p + " IV <b>Nj</b>"), padding_output(p) + " IV <b>Њ</b>") << "pad " << pad;
  }
}

// Each of these inputs spans more than twelve reads of 8192 bytes, so a tag, value or comment has
// to be carried over many refills without being cut, dropped or taken for text.
TEST(LongInputs, AHundredKilobyteTagAndAltTextConvertWhole) {
  std::string tag = "<p title=\"" + std::string(100000, 'x') + "\">";
  // Ana converting after the tag shows that the scan found the tag's real end.
  EXPECT_EQ(html(tag + "Ana</p>"), tag + "Ана</p>");
  std::string alt, alt_output;
  // Builds 150000 bytes of input and 225000 of expected output, so the output outgrows the input
  // by half.
  for (int i = 0; i < 25000; ++i) {
    alt += "Njiva ";
    alt_output += "Њива ";
  }
  // The width attribute after the value must come out unchanged and Ana converted: the scan goes
  // back from the value to the tag, and then to the text.
  EXPECT_EQ(html("<img src=\"a.gif\" alt=\"" + alt + "\" width=1>Ana"),
            "<img src=\"a.gif\" alt=\"" + alt_output + "\" width=1>Ана");
  // Without quotation marks the value ends at the first blank, so only one word converts.
  // substr(6) drops that first "Njiva " and leaves the rest, which is now tag text and stays Latin
  // up to ">".
  EXPECT_EQ(html("<img src=a.gif alt=" + alt + ">Ana"),
            "<img src=a.gif alt=Њива " + alt.substr(6) + ">Ана");
  // None of the 100000 ">" signs has "--" directly before it, so only the final "-->" ends the
  // comment.
  std::string comment = "<!-- " + std::string(100000, '>') + " -->";
  EXPECT_EQ(html(comment + "a"), comment + "а");
}

// The depth of <lang> blocks is counted, so every opening needs its own closing marker. A million
// levels would exhaust a small fixed stack of states or a recursion per level.
TEST(LongInputs, AMillionNestedLatinMarkers) {
  const int depth = 1000000;
  std::string input;
  // One pair of markers takes 6 + 7 = 13 bytes, and the two texts take 10 of the 16 spare ones, so
  // the string is allocated once.
  input.reserve(depth * 13 + 16);
  for (int i = 0; i < depth; ++i) input += "<lang>";
  input += "Ana \"x\"";
  for (int i = 0; i < depth; ++i) input += "</lang>";
  // These 3 bytes and the 7 of the last </lang> are the 10 that the final check cuts off before
  // adding Ana again.
  input += "Ana";
  // All two million markers are removed, and the straight quotation marks inside the block stay.
  // The second Ana converts only if the count comes back to zero at exactly the last closing
  // marker.
  EXPECT_EQ(html(input), "Ana \"x\"Ана");
  // One closing marker fewer: the block never closes.
  EXPECT_EQ(html(input.substr(0, input.size() - 10) + "Ana"), "Ana \"x\"Ana");
}

}  // namespace
