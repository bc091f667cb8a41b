#!/usr/bin/env bash
# Checks that every C and C++ file of the project is laid out as
# .clang-format says (clang-format from Debian). With --fix, lays them out.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.c' '*.h' '*.cpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/zeb-format.$$; then
  head -40 /tmp/zeb-format.$$
  echo "Files not laid out as .clang-format says; run scripts/check-format.sh --fix"
  rm -f /tmp/zeb-format.$$
  exit 1
fi
rm -f /tmp/zeb-format.$$
echo "format: every file as .clang-format says"
