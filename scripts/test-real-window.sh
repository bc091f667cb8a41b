#!/usr/bin/env bash
# Drives the editor's real window as a person would: a virtual display with a
# window manager, keys typed with xdotool, and the file read back with zebtool
# after each step. Checks that the search text of Ctrl+Shift+F lands in the
# find box and not in a cell, that Esc puts back what a cell held, and that a
# frozen column takes the keys; then, with settings of their own, that each
# click of a flag's box is one undo step, that a hidden column stays with its
# table and field (also after a restart), and that a value chosen from an
# enum's list is written at once and one Esc puts the old one back; last,
# that Set Values from the Edit menu and Ctrl+Enter into a selection write
# every chosen cell, and Ctrl+Z gives back the file's bytes. Leaves a
# screenshot of the window in <build>/real-window.png.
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
# The menu bar's height: the window is the designer's 689 pixels high
# below it (its first start, no size remembered).
top=$(( $(xdotool getwindowgeometry --shell "$window" | awk -F= '/^HEIGHT=/{print $2}') - 689 ))

step() { sleep 0.7; }
fail() { echo "FAIL: $*"; import -window root "$build/real-window.png"; exit 1; }

# Open the demo database: Ctrl+O, the path typed into the dialog.
xdotool key ctrl+o; step
xdotool type --delay 20 "$db"; xdotool key Return; step
xdotool getwindowname "$window" | grep -q "demo-crc.db" || fail "the file did not open"
# The first table (UNIT), then the first cell of the grid.
read -r wx wy < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
xdotool mousemove $((wx + 40)) $((wy + top + 122)) click 1; step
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
xdotool mousemove --window "$window" $((168 + 100)) $((top + 112 + 8)) click 3; step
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

# Second part, with fresh settings: flags, column layouts, enum lists.
export XDG_CONFIG_HOME="$work/config2"
conf="$XDG_CONFIG_HOME/zeb/zebedit.conf"
# The settings' name of a table's layout: the hex of the file's path and of
# the table's name.
layout_key() { printf '%s\\\\%s' "$(printf '%s' "$db" | od -An -tx1 | tr -d ' \n')" "$(printf '%s' "$1" | od -An -tx1 | tr -d ' \n')"; }
hidden_of() { grep -o "$(layout_key "$1")\\\\hidden=[^$]*" "$conf" | sed 's/.*hidden=//' || true; }
start_editor() {
  "$build/zebedit/zebedit" &
  editor=$!
  pids+=($editor)
  window=$(xdotool search --sync --pid "$editor" --name "^zebedit - " | head -1)
  xdotool windowactivate --sync "$window"
  xdotool windowsize "$window" 1340 820; sleep 0.5
  xdotool key ctrl+o; step
  xdotool type --delay 20 "$db"; xdotool key Return; step
  xdotool getwindowname "$window" | grep -q "demo-crc.db" || fail "the file did not open"
  xdotool mousemove --window "$window" 40 $((top + 122)) click 1; step  # UNIT
}
close_editor() {
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key alt+F4
  for _ in $(seq 50); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
  ! kill -0 "$editor" 2>/dev/null || fail "the window did not close"
}
start_editor

# 1. Record 3's flags in the docked inspector: two boxes clicked, two undo
# steps. The boxes lie at the inspector's bottom, left; their rows are found
# by clicking up from there, each find taken back with Ctrl+Z.
click_grid() { xdotool mousemove --window "$window" $((168 + 64 + 30)) $((top + 112 + 52)) click 1; step; }
click_grid
xdotool key ctrl+Home Down Down Down F4; step
import -window "$window" "$build/real-window-flags.png"
flag0=$("$zebtool" get "$db" UNIT FLAG 3)
box_x=$((1340 - 8 - 480 + 4 + 9))
declare -A box_low=() box_high=() box_y=()
for y in $(seq $((820 - 32 - 6)) -5 $((820 - 32 - 220))); do
  xdotool mousemove --window "$window" "$box_x" "$y" click 1; sleep 0.4
  now=$("$zebtool" get "$db" UNIT FLAG 3)
  [ "$now" = "$flag0" ] && continue
  for b in 0 1 2 3 4; do
    [ $((now ^ flag0)) = $((1 << b)) ] || continue
    box_low[$b]=$y
    [ -n "${box_high[$b]:-}" ] || box_high[$b]=$y
  done
  xdotool key ctrl+z
  for _ in $(seq 20); do [ "$("$zebtool" get "$db" UNIT FLAG 3)" = "$flag0" ] && break; sleep 0.2; done
  [ "$("$zebtool" get "$db" UNIT FLAG 3)" = "$flag0" ] || fail "Ctrl+Z did not take back a flag's click"
done
# The middle of the rows where a click hit each box.
for b in 0 4; do
  [ -n "${box_low[$b]:-}" ] || fail "the box of bit $b was not found"
  box_y[$b]=$(( (box_low[$b] + box_high[$b]) / 2 ))
done
xdotool mousemove --window "$window" "$box_x" "${box_y[4]}" click 1; step
flag1=$("$zebtool" get "$db" UNIT FLAG 3)
[ "$flag1" = $((flag0 ^ 16)) ] || fail "the box of bit 4 made FLAG $flag1 of $flag0"
xdotool mousemove --window "$window" "$box_x" "${box_y[0]}" click 1; step
flag2=$("$zebtool" get "$db" UNIT FLAG 3)
[ "$flag2" = $((flag0 ^ 17)) ] || fail "the box of bit 0 made FLAG $flag2 of $flag1"
xdotool key ctrl+z; step
flag_undone=$("$zebtool" get "$db" UNIT FLAG 3)
[ "$flag_undone" = "$flag1" ] || fail "one Ctrl+Z after two flag clicks gave FLAG $flag_undone, not $flag1"
xdotool key ctrl+z; step
[ "$("$zebtool" get "$db" UNIT FLAG 3)" = "$flag0" ] || fail "the second Ctrl+Z did not give FLAG $flag0"
xdotool key F4; step

# 2. ATK hidden from NAME's header menu (Columns, its third item); ITEM,
# never shown, has WGT at ATK's place and keeps it; both stay so after a
# restart.
atk0=$("$zebtool" get "$db" UNIT ATK 0)
xdotool mousemove --window "$window" $((168 + 100)) $((top + 112 + 8)) click 3; step
xdotool key Down Right; step
xdotool key Down Down Return; step
[ "$("$zebtool" get "$db" UNIT ATK 0)" = "$atk0" ] || fail "hiding ATK changed the file"
xdotool mousemove --window "$window" 40 $((top + 122)) click 1; step
xdotool key Down; step  # ITEM: UNIT's layout is kept
[ "$(hidden_of UNIT)" = "ATK" ] || fail "UNIT's layout hides '$(hidden_of UNIT)', not ATK"
import -window "$window" "$build/real-window-layouts.png"
close_editor
# Kept for ITEM too, hiding nothing (an empty list).
[ "$(hidden_of ITEM)" = "@Invalid()" ] || fail "ITEM's layout hides '$(hidden_of ITEM)'"
start_editor
xdotool key Down; step  # ITEM again, from the settings
close_editor
[ "$(hidden_of UNIT)" = "ATK" ] || fail "after a restart UNIT's layout hides '$(hidden_of UNIT)'"
[ "$(hidden_of ITEM)" = "@Invalid()" ] || fail "after a restart ITEM's layout hides '$(hidden_of ITEM)'"

# 4. ITEM's KIND (an enum of 16 values) in record 0, its last column.
start_editor
xdotool key Down; step
click_grid
xdotool key ctrl+Home End; step
kind0=$("$zebtool" get "$db" ITEM KIND 0)
kind_is() { [ "$("$zebtool" get "$db" ITEM KIND 0)" = "$1" ] || fail "$2: KIND is $("$zebtool" get "$db" ITEM KIND 0), not $1"; }
# Typed 1, then the list's second line (10 · Potion) with the keys.
xdotool type "1"; step
kind_is 1 "typing 1"
xdotool key Down Down Return; step
kind_is 10 "choosing 10 with the keys"
xdotool key Escape; step
kind_is "$kind0" "one Esc after a choice"
# Alt+Down on the cell alone, 13 · Map chosen, then the list opened again
# and one Esc.
xdotool key alt+Down; step
xdotool key $(printf 'Down %.0s' $(seq 14)) Return; step
kind_is 13 "choosing 13 after Alt+Down"
xdotool key alt+Down; step
xdotool key Escape; step
kind_is "$kind0" "one Esc with the list open"
# Typed 1, then a click on the list's second line.
xdotool type "1"; step
kind_is 1 "typing 1 again"
list=""
for w in $(xdotool search --onlyvisible --pid "$editor" "" 2>/dev/null); do
  [ "$w" = "$window" ] && continue
  eval "$(xdotool getwindowgeometry --shell "$w")"
  [ "$HEIGHT" -gt 40 ] && [ "$HEIGHT" -lt 400 ] && list=$w && break
done
[ -n "$list" ] || fail "no list dropped down"
eval "$(xdotool getwindowgeometry --shell "$list")"
import -window root "$build/real-window-enum.png"
# Seven lines (1, 10 to 15) in the list's height: the middle of the second.
xdotool mousemove $((X + 30)) $((Y + HEIGHT * 3 / 14)) click 1; step
kind_is 10 "clicking 10 in the list"
xdotool key Escape; step
kind_is "$kind0" "one Esc after a click"
close_editor
echo "PASS: two flag clicks were two undo steps ($flag0, $flag1, $flag2), hidden ATK stayed with UNIT and ITEM showed WGT, an enum choice was written at once and one Esc gave back KIND $kind0"

# Third part, with fresh settings: Set Values from the Edit menu, and
# Ctrl+Enter after typing into a cell with several cells of a column
# selected. HP of records 0 to 2 is the selection each time.
export XDG_CONFIG_HOME="$work/config3"
start_editor
click_grid
original="$work/original.db"
cp "$db" "$original"
same_bytes() { cmp -s "$db" "$original" || fail "$1: the file's bytes are not the original ones"; }
select_hp() { xdotool key ctrl+Home Right shift+Down shift+Down; step; }
hp=()
for r in 0 1 2 3; do hp[$r]=$("$zebtool" get "$db" UNIT HP $r); done
select_hp
# Alt+E opens the Edit menu, S its Set Values...; the expression typed and
# applied with Return.
xdotool key alt+e; step
import -window root "$build/real-window-edit-menu.png"
xdotool key s; step
xdotool type --delay 30 "HP + 7"; step
import -window root "$build/real-window-set-values.png"
xdotool key Return; step
for r in 0 1 2; do
  now=$("$zebtool" get "$db" UNIT HP $r)
  [ "$now" = $((hp[r] + 7)) ] || fail "Set Values made HP of record $r $now, not $((hp[r] + 7))"
done
[ "$("$zebtool" get "$db" UNIT HP 3)" = "${hp[3]}" ] || fail "Set Values changed record 3, outside the selection"
xdotool key ctrl+z; step
same_bytes "Ctrl+Z after Set Values"

# Typed into the focused cell, Ctrl+Enter fills the selection: one step for
# the fill, one for the typing.
select_hp
xdotool type --delay 30 "321"; step
xdotool key ctrl+Return; step
for r in 0 1 2; do
  now=$("$zebtool" get "$db" UNIT HP $r)
  [ "$now" = 321 ] || fail "Ctrl+Enter left HP of record $r at $now"
done
[ "$("$zebtool" get "$db" UNIT HP 3)" = "${hp[3]}" ] || fail "Ctrl+Enter changed record 3, outside the selection"
import -window "$window" "$build/real-window-fill.png"
xdotool key ctrl+z; step
[ "$("$zebtool" get "$db" UNIT HP 0)" = "${hp[0]}" ] || fail "the first Ctrl+Z did not take back the fill"
xdotool key ctrl+z; step
same_bytes "two Ctrl+Z after Ctrl+Enter"
close_editor
echo "PASS: Set Values from the Edit menu added 7 to HP of three records and Ctrl+Enter wrote 321 into them; Ctrl+Z gave back the original bytes each time"
