#!/usr/bin/env bash
# The Windows installer under wine64, silently, both ways: for all users (as
# wine runs every program elevated) and with /CurrentUser. After each install:
# every file of the package in the folder, the Start menu entry, zebedit under
# "Open with" for .db files while the extension's default stays as it was, the
# uninstall entry. Once, the installed zebedit.exe is started with a database
# in a real window (scripts/test-windows-window.sh). After each silent
# uninstall: no file, shortcut or registry key of ours is left.
#   scripts/test-windows-installer.sh SETUP.EXE PACKAGE-FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
setup=$(realpath "$1")
package=$(realpath "$2")
prefix=$PWD/build/win64/wineprefix
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX=$prefix WINEDEBUG=-all
# No prompts for components, and no menu entries on this machine for the
# shortcuts the installer makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    diff <(echo "$2") <(echo "$3") | sed 's/^/    /' || true
    failures=$((failures + 1))
  fi
}

# Wine writes its registry files once every program of the prefix is gone.
settle() { "$wineserver" -w; }

# A value of a key in one of wine's registry files (system.reg: HKLM,
# user.reg: HKCU), as the file writes it; @ is the key's default value.
reg_value() {  # FILE KEY NAME
  # Through the environment: awk would take the backslashes of -v values as escapes.
  REG_KEY="[${2//\\/\\\\}]" REG_NAME=$3 awk '
    BEGIN { key = ENVIRON["REG_KEY"]; name = ENVIRON["REG_NAME"] }
    index($0, key " ") == 1 { on = 1; next }
    on && /^\[/ { exit }
    on && name == "@" && index($0, "@=") == 1 { print substr($0, 3); exit }
    on && index($0, "\"" name "\"=") == 1 { print substr($0, length(name) + 4); exit }' "$1"
}

# Everything of ours in the prefix: registry keys and files named after the
# programs, the database class or the .db extension (temporary folders aside,
# where the uninstaller runs from).
ours() {
  {
    sed -n 's/^\[\(.*\)\] [0-9]*$/HKLM\\\1/p' "$prefix/system.reg"
    sed -n 's/^\[\(.*\)\] [0-9]*$/HKCU\\\1/p' "$prefix/user.reg"
    (cd "$prefix/drive_c" && find . -ipath '*/temp' -prune -o -print)
  } | grep -i -E 'zeb|\\\\\.db(\\|$)' | sort || true
}

scripts/wine-run.sh "$prefix" cmd.exe /c ver >/dev/null 2>&1 || true
# What an earlier run of the editor in this prefix remembered goes first:
# the uninstaller removes it too.
"$wine" reg delete 'HKCU\Software\zeb' /f >/dev/null 2>&1 || true
settle
before=$(ours)
profile=$(cd "$prefix/drive_c/users" && find . -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
profile=$prefix/drive_c/users/${profile#./}

for mode in all-users current-user; do
  echo "--- installed for $mode"
  if [ $mode == all-users ]; then
    args=(/S); reg=$prefix/system.reg
    folder=$prefix/drive_c/Program\ Files/zeb; windows_folder='C:\\Program Files\\zeb'
    menu=$prefix/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs
  else
    args=(/S /CurrentUser); reg=$prefix/user.reg
    folder=$profile/AppData/Local/Programs/zeb
    windows_folder="C:\\\\users\\\\$(basename "$profile")\\\\AppData\\\\Local\\\\Programs\\\\zeb"
    menu=$profile/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
  fi
  default_before=$(reg_value "$reg" 'Software\Classes\.db' @)
  "$wine" "$setup" "${args[@]}" || { echo "FAILED: the installer exited with $?"; failures=$((failures + 1)); }
  settle

  check "every file of the package is installed, and the uninstaller" \
    "$( (cd "$package" && find . -type f; echo ./uninstall.exe) | sort)" \
    "$( (cd "$folder" 2>/dev/null && find . -type f) | sort)"
  check "the Start menu entry" "zebedit.lnk" "$(cd "$menu" 2>/dev/null && ls zebedit.lnk)"
  command="\"\\\"$windows_folder\\\\zebedit.exe\\\" \\\"%1\\\"\""
  check "zebedit is among the programs of .db files" '""' \
    "$(reg_value "$reg" 'Software\Classes\.db\OpenWithProgids' zeb.Database)"
  check "the database class opens a file with zebedit.exe" "$command" \
    "$(reg_value "$reg" 'Software\Classes\zeb.Database\shell\open\command' @)"
  check "zebedit.exe is known as a program for .db files" '""' \
    "$(reg_value "$reg" 'Software\Classes\Applications\zebedit.exe\SupportedTypes' .db)"
  check "the default program of .db files is left as it was" "$default_before" \
    "$(reg_value "$reg" 'Software\Classes\.db' @)"
  check "the uninstall entry runs the uninstaller silently" "\"\\\"$windows_folder\\\\uninstall.exe\\\" /S\"" \
    "$(reg_value "$reg" 'Software\Microsoft\Windows\CurrentVersion\Uninstall\zeb' QuietUninstallString)"

  if [ $mode == all-users ] && [ -f "$folder/zebedit.exe" ]; then
    echo "--- the installed editor in a real window"
    if ! scripts/test-windows-window.sh "$folder"; then failures=$((failures + 1)); fi
    # Every process of the editor gone before its files are removed.
    settle
  fi

  "$wine" "$folder/uninstall.exe" /S || { echo "FAILED: the uninstaller exited with $?"; failures=$((failures + 1)); }
  settle
  check "uninstalled: no file, shortcut or registry key of ours is left" "$before" "$(ours)"
done

exit "$failures"
