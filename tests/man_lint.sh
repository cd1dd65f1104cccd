#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lints the manual pages of recodex and kirilex: groff must format each page
# without a single warning and mandoc's lint must find nothing to say, not
# even about style (lines longer than 80 bytes among it); each page must
# have the sections a user looks for, with the options right after DESCRIPTION,
# and every option a program accepts must have its own entry; and every
# option with an entry of its own must be in the program's --help.
#
# Usage: man_lint.sh DOCS_DIR RECODEX KIRILEX
#
# The pages are formatted for the terminal (-Tutf8), the device man uses
# there; the PostScript device has no Cyrillic glyphs for the examples.
set -euo pipefail

docs=$1
recodex=$2
kirilex=$3
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Option names given as item tags (the lines after .TP or .TQ), with the
# roff escapes removed: "\-iso8859\-1" reads "-iso8859-1".
item_options() {
  awk '/^\.T[PQ]/ { tag = 1; next } tag { print; tag = 0 }' "$1" |
    sed -e 's/\\-/-/g' | grep -oE -- '--?[a-z0-9?][a-z0-9-]*' | sort -u
}

check_options() {
  local page=$1
  shift
  local documented
  documented=$(item_options "$page")
  for option in "$@"; do
    grep -qxF -- "$option" <<<"$documented" ||
      fail "$(basename "$page"): option $option has no entry of its own"
  done
}

for name in recodex kirilex; do
  page=$docs/$name.1
  warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1) || fail "$name.1: groff failed"
  [[ -z $warnings ]] || fail "$name.1: groff warnings:"$'\n'"$warnings"
  if command -v mandoc >/dev/null; then
    lint=$(mandoc -T lint -W style "$page" 2>&1) || true
    [[ -z $lint ]] || fail "$name.1: mandoc -T lint:"$'\n'"$lint"
  else
    fail "mandoc is not installed (Debian: apt-get install mandoc), so $name.1 was not linted"
  fi
  sections=$(grep -E '^\.SH ' "$page" | head -4 | tr '\n' '|')
  [[ $sections =~ ^\.SH\ NAME\|\.SH\ SYNOPSIS\|\.SH\ DESCRIPTION\|\.SH\ [A-Z\ ]*OPTIONS\|$ ]] ||
    fail "$name.1: the options do not follow NAME, SYNOPSIS and DESCRIPTION: $sections"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS DIAGNOSTICS "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -qE "^\.SH \"?$section\"?\$" "$page" || fail "$name.1: no section $section"
  done
done

# The encoding options are the names that recodex's own help text lists.
mapfile -t encodings < <(
  "$recodex" -help | sed -n '/Inputencoding is one of:/,$p' | sed 's/.*one of://' |
    grep -oE '[a-z][a-z0-9-]*[0-9]|utf8|koi8-r' | sed 's/^/-/' | sort -u)
((${#encodings[@]} >= 28)) || fail "read only ${#encodings[@]} encodings from 'recodex -help'"
for encoding in "${encodings[@]}"; do
  "$recodex" "$encoding" </dev/null >/dev/null 2>&1 ||
    fail "recodex does not accept $encoding from its own help text"
done
check_options "$docs/recodex.1" "${encodings[@]}" -auto -l --list -in -out -help -h -? --help \
  --version

check_options "$docs/kirilex.1" -in -out -text -nosig -latin -help -h -? --help --version
for section in "WHAT STAYS IN LATIN" "KEEPING A REGION IN LATIN" "QUOTATION MARKS" "TEXT MODE"; do
  grep -qxF ".SH $section" "$docs/kirilex.1" || fail "kirilex.1: no section $section"
done
"$kirilex" -help | grep -qF -- -text || fail "kirilex -help does not mention -text"

# The full help knows every option the manual has an entry for.
tmp_options=$(mktemp)
trap 'rm -f "$tmp_options"' EXIT
for program in "$recodex" "$kirilex"; do
  name=$(basename "$program")
  help=$("$program" --help)
  words=$(tr ' ,()\t' '\n\n\n\n\n' <<<"$help" | sort -u)
  # The item tags of the OPTIONS section alone (others name forms, not
  # options: "E-mail addresses").
  sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$docs/$name.1" >"$tmp_options"
  for option in $(item_options "$tmp_options"); do
    grep -qxF -- "$option" <<<"$words" || fail "$name --help does not name $option of $name.1"
  done
done

if ((failures)); then
  echo "$failures problem(s) in the manual pages" >&2
  exit 1
fi
echo "manual pages: no warnings, all sections and options present"
