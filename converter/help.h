// SPDX-License-Identifier: MIT
// The converter's help text, written by -help, -h and -?.
#pragma once

namespace recodex {

// Supplies the usage text that main.cc hands to lex::run_filter, as adjacent literals joined into
// one string, so each line needs its own \n. The encoding list is plain text, separate from
// kEncodings: an option added there must be added here too. Names appear without the dash that
// take_encoding's exact, case-sensitive comparison expects, as in "-cp1250".
inline constexpr const char kHelpText[] =
    "recodex - copyright (c) 2003 the recodex authors\n"
    "recodex 0.801 (2003-10-26)\n"
    "Program that converts HTML file from given encoding to UTF-8 encoding replacing\n"
    "HTML decimal and hex unicode encoded characters to single unicode character.\n"
    "Usage:\n"
    "recodex -inputencoding [-in inputfile] [-out outputfile]\n"
    "  If inputfile is omitted stdin is used.\n"
    "  If outputfile is omitted stdout is used.\n"
    "  Inputencoding is one of: cp850, cp852, cp855, cp866, cp1250, cp1251,\n"
    "    cp1252,iso8859-1 (latin1), iso8859-2 (latin2), iso8859-3 (latin3),\n"
    "    iso8859-4, iso8859-5, iso8859-6, iso8859-7, iso8859-8, iso8859-9,\n"
    "    iso8859-10, iso8859-11, iso8859-13, iso8859-14, iso8859-15 (latin9),\n"
    "    iso8859-16, koi8-r, utf8.\n";

}  // namespace recodex
