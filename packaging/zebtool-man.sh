#!/usr/bin/env bash
# Writes zebtool's man page, gzipped: help2man's page of `zebtool --help`
# and `--version`, with a section COMMANDS holding each command's own help
# (`zebtool help COMMAND`) without the paragraphs every help ends with.
#   zebtool-man.sh ZEBTOOL OUTPUT.1.gz
set -euo pipefail
zebtool=$1 out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t main < <("$zebtool" --help)
# The commands: the indented words of the list in --help, up to the options.
commands=$("$zebtool" --help | sed -n '/^Commands:/,/^  -/{s/^  \([a-z][a-z]*\)  .*/\1/p}' | grep -vx help)
roff() { sed 's/\\/\\e/g; s/^\([.'"'"']\)/\\\&\1/'; }
{
  echo "[COMMANDS]"
  for command in $commands; do
    mapfile -t own < <("$zebtool" help "$command")
    n=${#own[@]} m=${#main[@]}
    while [ "$n" -gt 0 ] && [ "$m" -gt 0 ] && [ "${own[n - 1]}" == "${main[m - 1]}" ]; do
      n=$((n - 1)) m=$((m - 1))
    done
    while [ "$n" -gt 0 ] && [ -z "${own[n - 1]}" ]; do n=$((n - 1)); done
    echo ".SS $command"
    echo ".nf"
    printf '%s\n' "${own[@]:0:n}" | roff
    echo ".fi"
  done
} >"$work/commands.h2m"

help2man --no-info --no-discard-stderr --include "$work/commands.h2m" \
  --name "read, check, export, import and edit the game's database files" \
  --output "$work/zebtool.1" "$zebtool"
gzip -9n <"$work/zebtool.1" >"$out"
