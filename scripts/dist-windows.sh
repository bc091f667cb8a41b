#!/usr/bin/env bash
# Writes build/dist/zeb-<version>-windows-x64.zip: the editor, the command
# line and the library for 64-bit Windows with everything they need beside
# them (Qt's DLLs and plugins, the compiler's runtime, stripped), a README,
# the licence texts that shipping Qt asks for, and the 32-bit DLL in win32/;
# and build/dist/zeb-<version>-windows-x64-setup.exe, which installs the same
# folder (scripts/windows/installer.nsi, compiled with Debian's makensis).
# Needs the Qt SDK for Windows (scripts/qt-win64-sdk.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! scripts/qt-win64-sdk.sh >/dev/null; then
  echo "dist-windows: the editor cannot be built without the Qt SDK for Windows" >&2
  exit 1
fi
cmake --preset win32
cmake --build --preset win32 --target zebcore
scripts/configure-win64.sh
cmake --build --preset win64 --target zebcore zebtool zebedit

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win64/CMakeCache.txt)
name=zeb-$version-windows-x64
stage=build/dist/$name
bin=build/win64/bin
rm -rf "$stage" "build/dist/$name.zip"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/win32" "$stage/licences"

cp "$bin/zebedit.exe" "$bin/zebtool.exe" "$bin/zebcore.dll" "$stage/"
cp "$bin/Qt6Core.dll" "$bin/Qt6Gui.dll" "$bin/Qt6Widgets.dll" "$stage/"
cp "$bin/platforms/qwindows.dll" "$stage/platforms/"
cp "$bin/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$bin/libstdc++-6.dll" "$bin/libgcc_s_seh-1.dll" "$bin/libwinpthread-1.dll" "$stage/"
cp build/win32/bin/zebcore.dll zebcore/zebcore.def include/zebcore.h "$stage/win32/"
find "$stage" -name '*.exe' -o -name '*.dll' | grep -v '/win32/' | xargs x86_64-w64-mingw32-strip --strip-unneeded
i686-w64-mingw32-strip --strip-unneeded "$stage/win32/zebcore.dll"

cp scripts/windows/README.txt "$stage/README.txt"
# Qt is under the LGPL 3 (which builds on the GPL 3); Debian's copyright file
# of qt6-base lists every licence of its source, the bundled libraries'
# included. The compiler's runtime: GCC's runtime exception and winpthreads.
cp scripts/windows/QT-SOURCE.txt scripts/build-qt6-mingw64.sh "$stage/licences/"
cp /usr/share/common-licenses/LGPL-3 "$stage/licences/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$stage/licences/GPL-3.txt"
cp /usr/share/doc/libqt6core6/copyright "$stage/licences/qt6-base-copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64-copyright.txt"
# Windows editors show these files: lines end in CR LF there.
for text in "$stage/README.txt" "$stage"/licences/*.txt; do sed -i 's/\r*$/\r/' "$text"; done

(cd build/dist && zip -q -X -r "$name.zip" "$name")
echo "dist-windows: build/dist/$name.zip ($(du -k "build/dist/$name.zip" | cut -f1) KB)"

# The installer takes every file of the folder by name, and its uninstaller
# removes exactly those: nothing else that lies in the folder is touched.
nsis=build/dist/installer
rm -rf "$nsis" && mkdir -p "$nsis"
stage_abs=$(realpath "$stage")
windows() { echo "${1//\//\\}"; }
(
  cd "$stage"
  find . -mindepth 1 -type d | sed 's|^\./||' | sort | while read -r d; do echo "CreateDirectory \"\$INSTDIR\\$(windows "$d")\""; done
  find . -type f | sed 's|^\./||' | sort | while read -r f; do
    echo "File \"/oname=\$INSTDIR\\$(windows "$f")\" \"$stage_abs/$f\""
  done
) >"$nsis/files.nsh"
(
  cd "$stage"
  find . -type f | sed 's|^\./||' | sort | while read -r f; do echo "Delete \"\$INSTDIR\\$(windows "$f")\""; done
  find . -mindepth 1 -type d | sed 's|^\./||' | sort -r | while read -r d; do echo "RMDir \"\$INSTDIR\\$(windows "$d")\""; done
) >"$nsis/removals.nsh"
setup=build/dist/$name-setup.exe
makensis -V2 -NOCD -DVERSION="$version" -DFILES="$(realpath "$nsis/files.nsh")" \
  -DREMOVALS="$(realpath "$nsis/removals.nsh")" -DICON="$(realpath resources/icons/zebedit.ico)" \
  -DOUTFILE="$(realpath -m "$setup")" scripts/windows/installer.nsi
echo "dist-windows: $setup ($(du -k "$setup" | cut -f1) KB)"
