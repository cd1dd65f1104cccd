#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the README's two set-up commands where a new user runs them: on a
# bare Debian 12 machine that has nothing but apt. debootstrap builds a fresh
# root (variant minbase) from the Debian archive, this clone's files are
# copied into it, and both commands run there as they stand in the README,
# as root without sudo and with no standard input: the first must leave the
# two converted example pages, the second must pass every test.
#
# Needs root, debootstrap and about 3 GB in the work directory; takes 10 to
# 30 minutes, mostly downloads. Not part of the test suite or of CI.
#
# Usage: tests/bare_machine.sh [WORK_DIR]   (default: a new directory in /var/tmp)
#   MIRROR=URL  the Debian archive (default http://deb.debian.org/debian)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
mirror=${MIRROR:-http://deb.debian.org/debian}
work=${1:-$(mktemp -d /var/tmp/bare-machine.XXXXXX)}
root=$work/root

if [[ $(id -u) -ne 0 ]]; then
  echo "bare_machine.sh: must run as root (debootstrap and chroot)" >&2
  exit 1
fi
command -v debootstrap >/dev/null ||
  { echo "bare_machine.sh: debootstrap is not installed (apt-get install debootstrap)" >&2; exit 1; }

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
}
trap cleanup EXIT

echo "== debootstrap bookworm into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log" >&2; exit 1; }
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian}/debian-security bookworm-security main
SOURCES
for fs in proc sys dev dev/pts; do
  mount --bind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"

echo "== copying the clone's files into /root/serbian-filters"
clone=$root/root/serbian-filters
mkdir -p "$clone"
git -C "$source_dir" ls-files -z | (cd "$source_dir" && tar --null -T - -cf -) | tar -C "$clone" -xf -

run() {
  local number=$1 command
  command=$(bash "$source_dir/tests/readme_commands.sh" "$source_dir/README.md" "$number")
  echo "== README command $number"
  echo "$command"
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /root/serbian-filters && $command" </dev/null >"$work/command-$number.log" 2>&1 || {
    tail -40 "$work/command-$number.log" >&2
    echo "FAIL: README command $number (log: $work/command-$number.log)" >&2
    exit 1
  }
  tail -5 "$work/command-$number.log"
}

run 1
for page in build/primer-utf8.html build/primer-cyr.html; do
  [[ -s $clone/$page ]] || { echo "FAIL: command 1 left no $page" >&2; exit 1; }
done
run 2
grep -q '100% tests passed' "$work/command-2.log" ||
  { echo "FAIL: command 2 did not pass every test" >&2; exit 1; }
if grep -q 'Not Run\|\*\*\*Skipped' "$work/command-2.log"; then
  echo "FAIL: command 2 skipped tests:" >&2
  grep 'Not Run\|Skipped' "$work/command-2.log" >&2
  exit 1
fi
echo "bare machine: both README commands work (logs in $work)"
