#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The JavaScript package as it would be published: npm pack makes its
# tarball, which holds the files that package.json lists and nothing else;
# installed into a project's node_modules, it is imported by its name and
# its entry and its core converts, at the project's version; with TSC, a
# TypeScript user of its declarations (types_check.mts) type-checks.
#
# usage: package_test.sh NODE NPM PACKAGE_DIR VERSION [TSC]
set -euo pipefail
node=$1 npm=$2 package=$3 version=$4 tsc=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$package" && "$npm" pack --offline --silent --cache "$work/cache" --pack-destination "$work" >/dev/null)
tarball=$work/serbian-filters-$version.tgz
[ -f "$tarball" ] || { echo "npm pack made no $tarball"; ls "$work"; exit 1; }
listed=$(tar -tzf "$tarball" | sort | tr '\n' ' ')
expected="package/LICENSE package/README.md package/index.d.ts package/index.js package/package.json package/serbian-filters.d.ts package/serbian-filters.js package/serbian-filters.wasm "
if [ "$listed" != "$expected" ]; then
  echo "the tarball holds: $listed"
  echo "expected:          $expected"
  exit 1
fi

mkdir -p "$work/project/node_modules/serbian-filters"
tar -xzf "$tarball" -C "$work/project/node_modules/serbian-filters" --strip-components=1
cat >"$work/project/check.mjs" <<'JS'
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { toCyrillic, version } from 'serbian-filters';
import { load, UnknownEncodingError } from 'serbian-filters/core';

assert.equal(toCyrillic('Ljubav je "sve"'), 'Љубав је „све“');
const wasm = createRequire(import.meta.url).resolve('serbian-filters/serbian-filters.wasm');
const filters = await load(await readFile(wasm));
assert.equal(filters.toLatin('Љубав'), 'Ljubav');
assert.throws(() => filters.recode(new Uint8Array(1), 'none'), UnknownEncodingError);
console.log(version);
JS
got=$(cd "$work/project" && "$node" check.mjs)
[ "$got" = "$version" ] || { echo "the package's version is '$got', not $version"; exit 1; }
if [ -n "$tsc" ]; then
  cp "$(dirname "$0")/types_check.mts" "$work/project/"
  (cd "$work/project" && "$tsc" --noEmit --strict --target es2022 --module node16 \
    --moduleResolution node16 --lib es2022,dom types_check.mts) || {
    echo "the declarations do not type-check"
    exit 1
  }
fi
echo "npm pack: $(basename "$tarball") converts, version $got${tsc:+, its declarations type-check}"
