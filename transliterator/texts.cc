// SPDX-License-Identifier: MIT
// The transliterator's fixed texts: the help text and the signature comment
// appended to the output. The signature is pure ASCII; its Cyrillic letters
// and quotation marks are decimal references "&#N;", which the reference-text
// writer turns into the characters themselves. Decoded it reads:
//
//   <!-- ===================================================================
//        Пребацивање HTML документа из латинице у ћирилицу обављено уз помоћ
//        програма „Кирилекс“ верзија 0.989, https://example.org/serbian-filters/
//        © 2003 Тим Кирилекса
//        =================================================================== -->
//
// With -latin the signature is its Latin counterpart, in the same shape:
//
//   <!-- ===================================================================
//        Prebacivanje HTML dokumenta iz ćirilice u latinicu obavljeno uz pomoć
//        programa „Kirilex“ verzija 0.989, https://example.org/serbian-filters/
//        © 2003 Tim Kirilexa
//        =================================================================== -->
//
// The address is the home page that the build was configured with
// (FILTERS_HOMEPAGE; shown here is the default).
#include "transliterator/texts.h"

namespace kirilex {

// clang-format off
const char kHelpText[] =
    "kirilex - copyright (c) 2003 the kirilex authors\n"
    "Kirilex 0.989 (2003-11-10)\n"
    "Program that transliterates Serbian HTML/TXT documents written in Latin\n"
    "alphabet to Cyrillic alphabet. Works only for pages in UTF-8 encoding!\n"
    "For HTML/TXT pages in other encodings first use program 'recodex'.\n"
    "Usage:\n"
    "kirilex [-text] [-dict] [-latin] [-words file] [-in inputfile] [-out outputfile]\n"
    "  If inputfile is omitted stdin is used.\n"
    "  If outputfile is omitted stdout is used.\n"
    "  -text\tProcess file as text, ignore HTML tags.\n"
    "         Useful for emails, agency news...\n"
    "  -dict\tKeep nj, lj and dz apart in the words of the built-in\n"
    "         dictionary where they are two letters (injekcija, nadzivo).\n"
    "  -latin\tTransliterate from Cyrillic to Latin instead.\n"
    "  -words\tWords of your own, one a line, from file: a word kept as it is\n"
    "         (Facebook), or a word, a tab and the word in Cyrillic.\n";

const char kSignature[] =
    "\n\n"
    "<!-- ===================================================================\n"
    "     &#1055;&#1088;&#1077;&#1073;&#1072;&#1094;&#1080;&#1074;&#1072;&#1114;&#1077; HTML &#1076;&#1086;&#1082;&#1091;&#1084;&#1077;&#1085;&#1090;&#1072; &#1080;&#1079; &#1083;&#1072;&#1090;&#1080;&#1085;&#1080;&#1094;&#1077; &#1091; &#1115;&#1080;&#1088;&#1080;&#1083;&#1080;&#1094;&#1091; &#1086;&#1073;&#1072;&#1074;&#1113;&#1077;&#1085;&#1086; &#1091;&#1079; &#1087;&#1086;&#1084;&#1086;&#1115;\n"
    "     &#1087;&#1088;&#1086;&#1075;&#1088;&#1072;&#1084;&#1072; &#8222;&#1050;&#1080;&#1088;&#1080;&#1083;&#1077;&#1082;&#1089;&#8220; &#1074;&#1077;&#1088;&#1079;&#1080;&#1112;&#1072; 0.989, " FILTERS_HOMEPAGE "\n"
    "     &#169; 2003 &#1058;&#1080;&#1084; &#1050;&#1080;&#1088;&#1080;&#1083;&#1077;&#1082;&#1089;&#1072;\n"
    "     =================================================================== -->\n";

const char kLatinSignature[] =
    "\n\n"
    "<!-- ===================================================================\n"
    "     Prebacivanje HTML dokumenta iz &#263;irilice u latinicu obavljeno uz pomo&#263;\n"
    "     programa &#8222;Kirilex&#8220; verzija 0.989, " FILTERS_HOMEPAGE "\n"
    "     &#169; 2003 Tim Kirilexa\n"
    "     =================================================================== -->\n";
// clang-format on

}  // namespace kirilex
