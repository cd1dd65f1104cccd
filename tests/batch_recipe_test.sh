#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the README's recipes for a whole site, as they stand there, on a small
# site whose page names hold spaces and quotes: the xargs and the GNU
# parallel copy into site-cyr must give the expected Cyrillic page for every
# page and leave site untouched and no file in between; the in-place
# conversion must leave the UTF-8 page in place of each page. The recipe
# for several machines (--sshlogin) is not run. Without GNU parallel its
# recipe is skipped, and the test exits 77 after the others passed.
#
# Usage: batch_recipe_test.sh README RECODEX KIRILEX EXAMPLES_DIR EXPECTED_CYR
set -euo pipefail

readme=$1
examples=$4
expected_cyr=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$2" "$work/bin/recodex"
ln -s "$3" "$work/bin/kirilex"
export PATH=$work/bin:$PATH

# The sh blocks of the README's section on whole sites, one file each.
awk -v dir="$work" '
  /^## / { in_section = ($0 == "## Converting a whole site") }
  in_section && /^```sh$/ { n++; file = dir "/recipe" n ".sh"; next }
  file && /^```$/ { close(file); file = ""; next }
  file { print > file }
' "$readme"
for n in 1 2 3 4; do
  [[ -f $work/recipe$n.sh ]] || { echo "FAIL: the README has no recipe $n for whole sites" >&2; exit 1; }
done
grep -q 'xargs' "$work/recipe1.sh" && grep -q 'xargs' "$work/recipe2.sh" &&
  grep -q '^parallel' "$work/recipe3.sh" && grep -q -- '--sshlogin' "$work/recipe4.sh" ||
  { echo "FAIL: the recipes are not xargs, xargs in place, parallel, parallel --sshlogin" >&2; exit 1; }

pages=("index.html" "a dir/o'neil page.html" "sub/deeper/page.html")
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

make_site() {
  rm -rf "$work/run"
  mkdir -p "$work/run"
  for page in "${pages[@]}"; do
    mkdir -p "$work/run/site/$(dirname "$page")"
    cp "$examples/primer-cp1250.html" "$work/run/site/$page"
  done
}

# check_copy NAME: site-cyr holds the Cyrillic page of every page, and no more.
check_copy() {
  local page left
  for page in "${pages[@]}"; do
    cmp -s "$work/run/site-cyr/$page" "$expected_cyr" ||
      fail "$1: site-cyr/$page is not the expected Cyrillic page"
    cmp -s "$work/run/site/$page" "$examples/primer-cp1250.html" || fail "$1: site/$page changed"
  done
  left=$(cd "$work/run/site-cyr" && find . -type f | wc -l)
  ((left == ${#pages[@]})) || fail "$1: site-cyr holds $left files, not ${#pages[@]}"
  ! grep -q ERROR "$work/run/convert.log" || fail "$1: errors in convert.log: $(cat "$work/run/convert.log")"
}

make_site
(cd "$work/run" && bash "$work/recipe1.sh") || fail "the xargs recipe exited with status $?"
check_copy "xargs"

make_site
(cd "$work/run" && bash "$work/recipe2.sh") || fail "the in-place recipe exited with status $?"
for page in "${pages[@]}"; do
  cmp -s "$work/run/site/$page" "$examples/primer-utf8.html" ||
    fail "in place: site/$page is not the UTF-8 page"
done
[[ -z $(find "$work/run/site" -name '*.new') ]] || fail "in place: .new files are left"

if ! command -v parallel >/dev/null; then
  ((failures == 0)) || exit 1
  echo "SKIP: GNU parallel is not installed (Debian: apt-get install parallel), so its recipe was not run"
  exit 77
fi
make_site
(cd "$work/run" && bash "$work/recipe3.sh") || fail "the parallel recipe exited with status $?"
check_copy "parallel"
jobs=$(tail -n +2 "$work/run/convert.jobs" | awk -F'\t' '$7 == 0' | wc -l)
((jobs == ${#pages[@]})) || fail "parallel: convert.jobs lists $jobs successful pages, not ${#pages[@]}"

((failures == 0)) || exit 1
echo "batch recipes: xargs, xargs in place and parallel convert every page of the site"
