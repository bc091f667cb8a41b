#!/usr/bin/env bash
# Runs the Windows editor under wine64 in a real window: a virtual X display
# (Xvfb) with a window manager (openbox), the demo database, in a folder and
# under a name in Cyrillic as a Windows user's profile may have them, named on
# the command line, a value typed into a cell with xdotool, then read back by the
# Linux command line with the file's check words verified. A screenshot of
# the window is left in build/win64/window-test/zebedit-window.png.
#   scripts/test-windows-window.sh FOLDER-WITH-ZEBEDIT.EXE
set -euo pipefail
cd "$(dirname "$0")/.."
app=$(realpath "$1")
work=$PWD/build/win64/window-test
prefix=$PWD/build/win64/wineprefix
linux=build/default
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

rm -rf "$work" && mkdir -p "$work"
if [ ! -x "$linux/zebtool/zebtool" ] || [ ! -x "$linux/samples/make_demo_databases" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target zebtool make_demo_databases
fi
"$linux/samples/make_demo_databases" "$work" >/dev/null
mkdir -p "$work/Дмитрий/Документы"
db=$work/Дмитрий/Документы/База.db
mv "$work/demo-crc.db" "$db"
zebtool=$linux/zebtool/zebtool
value=4321
before=$("$zebtool" get "$db" UNIT HP 0)

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
}
trap cleanup EXIT

# The prefix exists before the window program starts, and no wine process
# started without a display (the tests') is left: the program's windows
# would go to that process's invisible desktop.
scripts/wine-run.sh "$prefix" cmd.exe /c ver >/dev/null 2>&1 || true
WINEPREFIX=$prefix "$wineserver" -w

Xvfb -displayfd 5 -screen 0 1280x900x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)

windows_db="Z:$(echo "$db" | tr / '\\')"
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  "$wine" "$app/zebedit.exe" "$windows_db" >"$work/zebedit.log" 2>&1 &
editor=$!
pids+=($editor)

# The title names the file once it is open.
window=$(timeout 180 xdotool search --sync --name '^zebedit - База\.db$' | head -n 1) || {
  echo "FAILED: no window titled after База.db appeared"
  import -window root "$work/zebedit-window.png" || true
  exit 1
}
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
# The menu bar's height: the window is the designer's 689 pixels high below
# it (a fresh prefix remembers no size).
top=$(( $(xdotool getwindowgeometry --shell "$window" | awk -F= '/^HEIGHT=/{print $2}') - 689 ))

# The first table (UNIT) from the list, then record 0's HP cell, at their
# places in the window's fixed layout below the menu bar; typed and confirmed.
# A window still busy drops nothing: keys wait for the load; the whole
# sequence is repeated only if the file did not change.
written=""
for attempt in 1 2 3; do
  xdotool mousemove --window "$window" 60 $((top + 122)) click 1
  sleep 2
  xdotool mousemove --window "$window" 328 $((top + 171)) click 1
  xdotool type --window "$window" --delay 100 "$value"
  xdotool key --window "$window" Return
  for _ in $(seq 40); do
    if [ "$("$zebtool" get "$db" UNIT HP 0)" == "$value" ]; then written=yes; break; fi
    sleep 0.5
  done
  [ -n "$written" ] && break
done
# The record inspector (F4) shows the record's bytes in the fixed font.
xdotool key --window "$window" F4
sleep 2
import -window root "$work/zebedit-window.png"

failures=0
if [ -n "$written" ]; then
  echo "ok: the value typed into the window ($value, was $before) is in the file, read by the Linux zebtool"
else
  echo "FAILED: the typed value did not reach the file (HP of record 0 is $("$zebtool" get "$db" UNIT HP 0))"
  failures=1
fi
if [ "$("$zebtool" check "$db")" == ok ]; then
  echo "ok: the file's check words are right (zebtool check)"
else
  echo "FAILED: zebtool check: $("$zebtool" check "$db")"
  failures=1
fi
echo "screenshot: $work/zebedit-window.png"

# Closed as a user closes it: the window manager's Alt+F4.
# (The window is gone once it closes; xdotool's complaint about that is noise.)
xdotool key --window "$window" alt+F4 2>/dev/null || true
for _ in $(seq 60); do kill -0 "$editor" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$editor" 2>/dev/null; then
  echo "FAILED: the editor did not close"
  failures=1
fi
exit "$failures"
