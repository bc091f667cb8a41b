#!/usr/bin/env bash
# zebtool beside sqlite3 on the same values, side by side in one run: the
# CSV export of a 65,535 x 100 table of integers, its import (every cell
# changed, and nothing changed), and the check of a 100 MB file. Each
# command runs several times; the script prints the median and the fastest
# wall-clock time of each and the ratio of the medians (zebtool / sqlite3).
#
#   bench/zebtool_vs_sqlite.sh [BUILD_FOLDER] [RUNS]    (default build/default, 5)
#
# Needs the Debian package sqlite3 (scripts/install-deps.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
runs=${2:-5}
tool=$build/zebtool/zebtool
for needed in "$tool" "$build/bench/make_tool_bench_data"; do
  [ -x "$needed" ] || { echo "missing $needed: build the default preset first" >&2; exit 2; }
done
command -v sqlite3 >/dev/null || { echo "sqlite3 not found (Debian package sqlite3)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Making the data in $work ..."
"$build/bench/make_tool_bench_data" "$work"
# The table's values as CSV, and a CSV of other values for every cell.
"$tool" export "$work/wide.db" WIDE >"$work/wide.csv"
"$tool" export "$work/wide-other.db" WIDE >"$work/other.csv"
# The same values in SQLite: one INTEGER column per field, after the record
# number's (SQLite's column names cannot hold "REC #" unquoted).
columns=$(head -1 "$work/wide.csv" | tr -d '\r' | sed 's/^REC #/REC/')
schema="create table t($(sed 's/,/ INTEGER,/g' <<<"$columns") INTEGER)"
sqlite3 "$work/wide.sqlite" "$schema"
sqlite3 "$work/wide.sqlite" ".import --csv --skip 1 $work/wide.csv t"
if ! cmp -s <(tail -n +2 "$work/wide.csv" | tr -d '\r') \
            <(sqlite3 -csv "$work/wide.sqlite" "select * from t" | tr -d '\r'); then
  echo "the SQLite table does not hold the same values" >&2
  exit 1
fi
echo "table: 65,535 records x 100 integer fields; CSV $(stat -c %s "$work/wide.csv") bytes"
echo

# Runs PREPARE (untimed) then COMMAND $runs times; prints "median fastest"
# in seconds.
measure() {
  local prepare=$1 command=$2 times=()
  for ((i = 0; i < runs; i++)); do
    eval "$prepare"
    local start end
    start=$(date +%s.%N)
    eval "$command" >/dev/null
    end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { printf "%.3f %.3f\n", t[int((NR + 1) / 2)], t[1] }'
}

row() {  # row NAME ZEBTOOL_RESULT SQLITE_RESULT
  read -r zm zf <<<"$2"
  read -r sm sf <<<"$3"
  printf '%-34s %8s %8s   %8s %8s   %6.2fx\n' "$1" "$zm" "$zf" "$sm" "$sf" "$(awk -v z="$zm" -v s="$sm" 'BEGIN { print z / s }')"
}

printf '%-34s %17s   %17s   %s\n' "" "zebtool (s)" "sqlite3 (s)" "ratio of"
printf '%-34s %8s %8s   %8s %8s   %s\n' "" median fastest median fastest medians

row "export as CSV" \
  "$(measure : "'$tool' export '$work/wide.db' WIDE --format csv >'$work/out.csv'")" \
  "$(measure : "sqlite3 -csv -header '$work/wide.sqlite' 'select * from t' >'$work/out.csv'")"

fresh_db="cp '$work/wide.db' '$work/w.db'"
fresh_table="rm -f '$work/e.sqlite'; sqlite3 '$work/e.sqlite' '$schema'"
row "import, every cell changed" \
  "$(measure "$fresh_db" "'$tool' import '$work/w.db' WIDE '$work/other.csv'")" \
  "$(measure "$fresh_table" "sqlite3 '$work/e.sqlite' '.import --csv --skip 1 $work/other.csv t'")"
row "import, nothing changed" \
  "$(measure "$fresh_db" "'$tool' import '$work/w.db' WIDE '$work/wide.csv'")" \
  "$(measure "$fresh_table" "sqlite3 '$work/e.sqlite' '.import --csv --skip 1 $work/wide.csv t'")"

read -r cm cf <<<"$(measure : "'$tool' check '$work/hundred-mb.db'")"
printf '%-34s %8s %8s   (file of %s bytes; one second allowed)\n' "check of a 100 MB file" "$cm" "$cf" \
  "$(stat -c %s "$work/hundred-mb.db")"
