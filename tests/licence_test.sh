#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file names its licence in its first comment: an SPDX line
# within its first three lines. The files are found by name under the
# source tree, so a new file without one fails here.
#
# Usage: licence_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

[[ -f LICENSE ]] || { echo "FAIL: no LICENSE file" >&2; exit 1; }
missing=0
while IFS= read -r -d '' file; do
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
    echo "FAIL: $file has no SPDX line in its first comment" >&2
    missing=$((missing + 1))
  fi
done < <(find . -path './build*' -prune -o -path './.git' -prune -o -type f \
  \( -name '*.cc' -o -name '*.c' -o -name '*.h' -o -name '*.sh' -o -name '*.py' -o -name '*.cmake' \
  -o -name CMakeLists.txt -o -name '*.1' -o -path ./.ci/run -o -path ./bench/run -o -name '*.mjs' \
  -o -path './web/*' \( -name '*.js' -o -name '*.ts' -o -name '*.html' -o -name '*.css' \) \) -print0)
((missing == 0)) || exit 1
echo "licence: every source file has its SPDX line"
