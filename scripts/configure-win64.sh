#!/usr/bin/env bash
# Configures the win64 preset: zebcore.dll and zebtool.exe always, zebedit.exe
# and its tests when the Qt SDK for Windows is found (scripts/qt-win64-sdk.sh).
# Without the SDK it says in one line that the editor is left out and why.
set -euo pipefail
cd "$(dirname "$0")/.."

mkdir -p build
if sdk=$(scripts/qt-win64-sdk.sh 2>build/.qt-win64-reason); then
  cmake --preset win64 -DZEB_BUILD_EDITOR=ON -DCMAKE_PREFIX_PATH="$sdk" -DQT_HOST_PATH=/usr
else
  echo "Windows editor stage skipped: $(cat build/.qt-win64-reason)"
  cmake --preset win64 -DZEB_BUILD_EDITOR=OFF
fi
rm -f build/.qt-win64-reason
