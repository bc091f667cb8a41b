#!/usr/bin/env bash
# Prints the folder of the Qt 6 SDK for 64-bit Windows that the Windows
# editor is built with: ZEB_QT_WIN64 (the SDK's folder, or its tarball), else
# ../shared/windows/qt6-mingw64.tar.xz beside this repository. A tarball is
# unpacked once into build/qt-win64/. Without an SDK it prints why on
# standard error and exits with 1. scripts/build-qt6-mingw64.sh makes one.
set -euo pipefail
cd "$(dirname "$0")/.."

source=${ZEB_QT_WIN64:-}
if [ -z "$source" ] && [ -f ../shared/windows/qt6-mingw64.tar.xz ]; then
  source=$(realpath ../shared/windows/qt6-mingw64.tar.xz)
fi
if [ -z "$source" ]; then
  echo "no Qt SDK for Windows: set ZEB_QT_WIN64 to its folder or tarball (scripts/build-qt6-mingw64.sh makes one)" >&2
  exit 1
fi

if [ -d "$source" ]; then
  sdk=$(realpath "$source")
elif [ -f "$source" ]; then
  dest=build/qt-win64
  want="$(realpath "$source") $(stat -c %s-%Y "$source")"
  if [ "$(cat "$dest/.unpacked-from" 2>/dev/null)" != "$want" ]; then
    rm -rf "$dest"
    mkdir -p "$dest"
    tar -xJf "$source" -C "$dest"
    echo "$want" >"$dest/.unpacked-from"
  fi
  top=$(find "$dest" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  sdk=$(realpath "$top")
else
  echo "ZEB_QT_WIN64=$source is neither a folder nor a file" >&2
  exit 1
fi

if [ ! -f "$sdk/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "$sdk holds no Qt 6 SDK (lib/cmake/Qt6/Qt6Config.cmake is missing)" >&2
  exit 1
fi
echo "$sdk"
