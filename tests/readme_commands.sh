#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints one of the README's two set-up commands, as a user pastes it: line N
# of the README's first sh block (1: build and run the example, 2: install
# what the tests need and run them all). CI and the bare-machine check run
# the commands from here, so that what they run is what the README says.
#
# Usage: readme_commands.sh README N
set -euo pipefail
command=$(awk '/^```sh$/ { block++; next } /^```/ { if (block == 1) exit } block == 1' "$1" |
  sed -n "${2}p")
[[ -n $command ]] || { echo "no command $2 in the first sh block of $1" >&2; exit 1; }
printf '%s\n' "$command"
