#!/usr/bin/env bash
# Drives the editor's real window as a person would: a virtual display with a
# window manager, keys typed with xdotool, and the file read back with zebtool
# after each step. Checks that the search text of Ctrl+Shift+F lands in the
# find box and not in a cell, that Esc puts back what a cell held, and that a
# frozen column takes the keys. Leaves a screenshot of the window in
# <build>/real-window.png.
# Usage: scripts/test-real-window.sh [build folder]
set -euo pipefail
build=$(cd "${1:-build/default}" && pwd)
work=$(mktemp -d)
display=:$((90 + RANDOM % 9))
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Settings of the window under test live in the work folder, never the user's.
export XDG_CONFIG_HOME="$work/config" HOME="$work"
"$build/samples/make_demo_databases" "$work" >/dev/null
db="$work/demo-crc.db"
zebtool="$build/zebtool/zebtool"

Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

"$build/zebedit/zebedit" &
editor=$!
pids+=($editor)
window=$(xdotool search --sync --name "^zebedit - " | head -1)
xdotool windowactivate --sync "$window"
sleep 0.5

step() { sleep 0.7; }
fail() { echo "FAIL: $*"; import -window root "$build/real-window.png"; exit 1; }

# Open the demo database: Ctrl+O, the path typed into the dialog.
xdotool key ctrl+o; step
xdotool type --delay 20 "$db"; xdotool key Return; step
xdotool getwindowname "$window" | grep -q "demo-crc.db" || fail "the file did not open"
# The first table (UNIT), then the first cell of the grid.
read -r wx wy < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
xdotool mousemove $((wx + 40)) $((wy + 122)) click 1; step
xdotool key ctrl+Home; step

xdotool getwindowname "$window"
name_before=$("$zebtool" get "$db" UNIT NAME 0)
# Ctrl+Shift+F, then the search text: it goes into the find box.
xdotool key ctrl+shift+f; step
xdotool type --delay 30 "Mouse"; xdotool key Return; step
name_after=$("$zebtool" get "$db" UNIT NAME 0)
[ "$name_before" = "$name_after" ] || fail "the search text reached the cell: NAME was '$name_before', is '$name_after'"
import -window root "$build/real-window-find-all.png"
xdotool key alt+F4; step  # the window manager closes the find window

# Back to the main window; the cell right of NAME (HP) edited, then Esc.
xdotool windowactivate --sync "$window"; step
xdotool key ctrl+Home Right; step
hp_before=$("$zebtool" get "$db" UNIT HP 0)
xdotool type --delay 30 "123"; step
hp_typed=$("$zebtool" get "$db" UNIT HP 0)
[ "$hp_typed" = "123" ] || fail "typing 123 wrote '$hp_typed'"
xdotool key Escape; step
hp_after=$("$zebtool" get "$db" UNIT HP 0)
[ "$hp_after" = "$hp_before" ] || fail "Esc left HP at '$hp_after', it was '$hp_before'"

# The window larger, the record inspector docked beside the grid: the
# picture of the layout.
xdotool windowsize "$window" 1340 820; step
xdotool key ctrl+Home Down Down F4; step
import -window "$window" "$build/real-window.png"

# The window narrower, so that the grid scrolls; NAME frozen from its
# header's menu (the menu's second item), the grid scrolled to its last
# column and the focus back to NAME: the frozen cell takes the keys, and Esc
# puts it back.
xdotool windowsize "$window" 1000 820; step
xdotool mousemove --window "$window" $((168 + 100)) $((112 + 8)) click 3; step
xdotool key Down Down Return; step
xdotool key ctrl+Home End; step
xdotool key Home; step
xdotool type --delay 30 "Frost"; step
name_frozen=$("$zebtool" get "$db" UNIT NAME 0)
import -window "$window" "$build/real-window-frozen.png"
[ "$name_frozen" = "Frost" ] || fail "typing into the frozen NAME wrote '$name_frozen'"
xdotool key Escape; step
name_back=$("$zebtool" get "$db" UNIT NAME 0)
[ "$name_back" = "$name_after" ] || fail "Esc left the frozen NAME at '$name_back', it was '$name_after'"
# Closed, the window keeps the frozen column with the table's layout.
xdotool key alt+F4
for _ in $(seq 50); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
grep -q "frozen=1$" "$XDG_CONFIG_HOME/zeb/zebedit.conf" || fail "the frozen column was not remembered"
echo "PASS: the find box took the keys ('$name_after' unchanged), Esc put back HP $hp_before and the frozen NAME; screenshot $build/real-window.png"
