#!/usr/bin/env bash
# Builds zebcore.dll and zebtool.exe for 32-bit and 64-bit Windows with
# mingw-w64, runs the 64-bit test programs under wine64 (zebtool.exe's main
# commands among them) and checks the 32-bit library by its export table and
# import library (this kind of machine cannot run 32-bit Windows code).
# With the Qt SDK for Windows (scripts/qt-win64-sdk.sh) also the editor: its
# Qt suites under wine64 on the offscreen platform, the package and the
# installer of `make dist-windows`, the installer run both ways, and one run
# of the installed editor in a real window.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each call, the twenty and the extensions, with the bytes its arguments take
# on the 32-bit stack (stdcall): one 4-byte slot per handle, integer, flag,
# float and pointer, two for a 64-bit integer.
calls="ZEBOpen@4 ZEBClose@4 ZEBSave@4 ZEBDatabaseCompact@4 ZEBDatabaseGetTableCount@4
ZEBTableGetProperties@12 ZEBTableRecordAdd@12 ZEBTableRecordChangeDeleted@16
ZEBTableRecordDeleted@12 ZEBTableRecordRemove@12 ZEBQueryFindUnsignedInt@16 ZEBQueryGetResult@4
ZEBQueryGetResultSize@0 ZEBFieldGetProperties@16 ZEBFieldGetValueAsFloat@16
ZEBFieldGetValueAsInteger@16 ZEBFieldGetValueAsString@20 ZEBFieldSetValueAsFloat@20
ZEBFieldSetValueAsInteger@20 ZEBFieldSetValueAsString@20
ZEBFieldGetLayout@16 ZEBTableRecordRead@20 ZEBDatabaseCheck@12 ZEBDatabaseGetLayout@4 ZEBGetLastError@8
ZEBDatabaseCheckReportSize@4 ZEBFieldGetValueAsInt64@16 ZEBFieldSetValueAsInt64@24
ZEBFieldReadValues@24 ZEBFieldReadTexts@28"
plain_names=$(echo $calls | tr ' ' '\n' | sed 's/@.*//' | sort)
decorated_names=$(echo $calls | tr ' ' '\n' | sed 's/^/_/' | sort)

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

# The names in a PE file's export table.
exports_of() {
  "$1" -p "$2" | awk '/\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
                      on && NF == 0 { exit }
                      on { print $NF }' | sort
}

# The DLLs a PE file imports, and the names it imports from one of them.
imported_dlls() { "$1" -p "$2" | awk '/DLL Name:/ { print $3 }' | sort; }
imports_from() {
  "$1" -p "$2" | awk -v dll="$3" '/DLL Name:/ { on = ($3 == dll); next }
                                  on && /Hint\/Ord/ { next }
                                  on && NF == 0 { on = 0 }
                                  on { print $NF }' | sort
}

# Only system DLLs: the compiler's runtime (libgcc, libstdc++, winpthread) is
# linked in, so nothing needs to be shipped beside zebcore.dll.
check_only_system_dlls() {
  local extra
  extra=$(imported_dlls "$1" "$2" | grep -v -i -x -E 'kernel32\.dll|msvcrt\.dll' || true)
  check "$3 imports only system DLLs" "" "$extra"
}

echo "=== preset win32"
cmake --preset win32
cmake --build --preset win32
echo "=== preset win64"
scripts/configure-win64.sh
cmake --build --preset win64
editor=$(sed -n 's/^ZEB_BUILD_EDITOR:BOOL=//p' build/win64/CMakeCache.txt)

echo "=== 32-bit zebcore.dll, checked statically"
objdump32=i686-w64-mingw32-objdump
nm32=i686-w64-mingw32-nm
dll32=build/win32/bin/zebcore.dll
check "32-bit export table: exactly the calls' plain names" "$plain_names" "$(exports_of $objdump32 $dll32)"
check "32-bit import library: stdcall names with their argument sizes" "$decorated_names" \
  "$($nm32 --defined-only build/win32/bin/libzebcore.dll.a | awk '$2 == "T" { print $3 }' | sort)"
check "32-bit program built with the header binds every call's name through the import table" "$plain_names" \
  "$(imports_from $objdump32 build/win32/tests/windows/import_table_client.exe zebcore.dll)"
check_only_system_dlls $objdump32 $dll32 "32-bit zebcore.dll"
# The command-line tool needs zebcore.dll beside it and nothing else that
# Windows lacks; the 32-bit one is built and checked like the library.
check "32-bit zebtool.exe imports zebcore.dll and system DLLs only" "" \
  "$(imported_dlls $objdump32 build/win32/zebtool/zebtool.exe | grep -v -i -x -E 'zebcore\.dll|kernel32\.dll|msvcrt\.dll' || true)"
# The build itself asserted sizeof(TableProperties) == 24,
# sizeof(FieldProperties) == 12 and sizeof(FieldLayout) == 16
# (zebcore/zebcore_DllMain_win.cpp).
echo "ok: 32-bit records are 24, 12 and 16 bytes (static assertions of the build)"

echo "=== 64-bit zebcore.dll"
objdump64=x86_64-w64-mingw32-objdump
dll64=build/win64/bin/zebcore.dll
check "64-bit export table: exactly the calls' plain names" "$plain_names" "$(exports_of $objdump64 $dll64)"
check_only_system_dlls $objdump64 $dll64 "64-bit zebcore.dll"
check "64-bit zebtool.exe imports zebcore.dll and system DLLs only" "" \
  "$(imported_dlls $objdump64 build/win64/bin/zebtool.exe | grep -v -i -x -E 'zebcore\.dll|kernel32\.dll|msvcrt\.dll' || true)"
# Lua, compiled from Debian's source for the expressions of bulk edits,
# links into the front-end layer: the programs carry it and export nothing,
# and zebcore.dll holds none of it.
nm64=x86_64-w64-mingw32-nm
for dll in $dll32 $dll64; do
  check "$dll holds none of Lua's code" "" "$($nm64 "$dll" | awk '$3 == "lua_newstate" || $3 == "_lua_newstate"')"
done
for program in build/win32/zebtool/zebtool.exe build/win64/bin/zebtool.exe; do
  check "$program carries Lua's code" "1" "$($nm64 "$program" | awk '$3 == "lua_newstate" || $3 == "_lua_newstate"' | wc -l)"
  check "$program exports nothing" "" "$(exports_of $objdump64 "$program")"
done

# Explorer shows a program's icon and version from its resources, and the
# manifest makes UTF-8 its code page, so that file names in any script work.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win64/CMakeCache.txt)
resources_of() {  # the version it tells, its code page, and whether it has an icon group
  echo "$(strings -el -n 3 "$1" | grep -A1 -x -m1 FileVersion | tail -n 1)" \
       "$(grep -a -o -m1 '<activeCodePage[^<]*' "$1" | sed 's/.*>//')" \
       "$(x86_64-w64-mingw32-objdump -p "$1" | grep -c -m1 -E '^0[0-9a-f]+ +Entry: ID: 0x00000e,')"
}
programs=(build/win64/bin/zebtool.exe)
[ "$editor" == ON ] && programs+=(build/win64/bin/zebedit.exe)
for program in "${programs[@]}"; do
  check "$(basename "$program") carries its version, the UTF-8 code page and its icon" "$version UTF-8 1" \
    "$(resources_of "$program")"
done

echo "=== 64-bit tests under wine64$([ "$editor" == ON ] && echo ", the editor's on the offscreen platform")"
prefix=$PWD/build/win64/wineprefix
started=$(date +%s)
# One wineserver serves every test program of the run: the prefix is created
# first, then a server that stays until it is stopped. Without it a program
# started just as the last one's server times out finds that server gone
# ("recvmsg: Connection reset by peer") and fails before it runs.
# The server's system processes (services, devices) are started here too,
# with no output: started by a test they would keep that test's output pipe
# open, and ctest would wait for it until the server is stopped.
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
scripts/wine-run.sh "$prefix" cmd.exe /c ver </dev/null >/dev/null 2>&1 || true
WINEPREFIX=$prefix "$wineserver" -w
WINEPREFIX=$prefix "$wineserver" -p </dev/null >/dev/null 2>&1
scripts/wine-run.sh "$prefix" cmd.exe /c ver </dev/null >/dev/null 2>&1 || true
if ! ctest --preset win64; then failures=$((failures + 1)); fi
WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
echo "wine tests took $(($(date +%s) - started)) s (the first run also creates the wine prefix)"

if [ "$editor" == ON ]; then
  echo "=== the Windows package"
  scripts/dist-windows.sh
  zip=$(ls -t build/dist/zeb-*-windows-x64.zip | head -n 1)
  unpacked=build/win64/dist-test
  rm -rf "$unpacked" && mkdir -p "$unpacked" && unzip -q "$zip" -d "$unpacked"
  app=$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d)
  # Every DLL a program or plugin of the package imports is in the package
  # or is one of the system's own (as wine's system folder has them).
  system32=$prefix/drive_c/windows/system32
  missing=""
  while IFS= read -r pe; do
    for dll in $(imported_dlls $objdump64 "$pe"); do
      # API sets (api-ms-win-*, ext-ms-*) name parts of the system that its
      # loader resolves; they are no files to ship.
      case "${dll,,}" in api-ms-win-*|ext-ms-*) continue ;; esac
      if [ -z "$(find "$app" -maxdepth 1 -iname "$dll")" ] && [ -z "$(find "$system32" -maxdepth 1 -iname "$dll")" ]; then
        missing+="${pe#$app/} needs $dll"$'\n'
      fi
    done
  done < <(find "$app" -path "$app/win32" -prune -o \( -iname '*.exe' -o -iname '*.dll' \) -print)
  check "the package holds every DLL its programs and plugins need" "" "${missing%$'\n'}"
  check "the package's 32-bit zebcore.dll exports the calls' plain names" "$plain_names" \
    "$(exports_of $objdump32 "$app/win32/zebcore.dll")"

  echo "=== the installer both ways, and the installed editor in a real window (Xvfb, openbox)"
  setup=$(ls -t build/dist/zeb-*-windows-x64-setup.exe | head -n 1)
  if ! scripts/test-windows-installer.sh "$setup" "$app"; then failures=$((failures + 1)); fi
fi
# Let the prefix's wineserver finish before returning.
WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true

if [ "$failures" -ne 0 ]; then
  echo "test-windows: $failures check(s) failed"
  exit 1
fi
echo "test-windows: all checks passed"
