#!/usr/bin/env bash
# Fetches Debian's source of Lua 5.4 into DEST (default build/lua-source)
# once, for the Windows builds, which compile its library themselves (Debian
# ships no Lua for mingw-w64). apt-get reads a sources list of its own here,
# so the system's apt configuration and lists stay as they are. Debian's
# patches to the library's code are applied; those of its packaging (build
# system, module paths, C++ linkage) are not, as no library build here needs
# them.
set -euo pipefail
cd "$(dirname "$0")/.."

dest=$(realpath -m "${1:-build/lua-source}")
if [ -f "$dest/.fetched" ]; then exit 0; fi

work=$dest.tmp
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/download"
echo 'deb-src http://deb.debian.org/debian bookworm main' >"$work/apt/sources.list"
apt_options=(
  -o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
)
echo "Fetching Debian's source of Lua 5.4 into $dest"
apt-get "${apt_options[@]}" -qq update
(cd "$work/download" && apt-get "${apt_options[@]}" -qq source --download-only lua5.4 2>&1 |
  grep -v 'Download is performed unsandboxed' || true)

orig=$(find "$work/download" -maxdepth 1 -name 'lua5.4_*.orig.tar.gz' | head -n 1)
debian=$(find "$work/download" -maxdepth 1 -name 'lua5.4_*.debian.tar.xz' | head -n 1)
if [ -z "$orig" ] || [ -z "$debian" ]; then
  echo "fetch-lua-source: apt-get source lua5.4 gave no source tarballs" >&2
  exit 1
fi
mkdir -p "$work/unpacked"
tar -xzf "$orig" -C "$work/unpacked" --strip-components=1
tar -xJf "$debian" -C "$work/unpacked"
while IFS= read -r patch; do
  case "$patch" in
    '' | '#'*) continue ;;
    *build-system* | *modules-paths* | *extern_C*) echo "  not applied (packaging): $patch" ;;
    *)
      echo "  applied: $patch"
      patch -s -p1 -d "$work/unpacked" <"$work/unpacked/debian/patches/$patch"
      ;;
  esac
done <"$work/unpacked/debian/patches/series"
if [ ! -f "$work/unpacked/src/lapi.c" ] || [ ! -f "$work/unpacked/src/lua.hpp" ]; then
  echo "fetch-lua-source: the unpacked source has no src/lapi.c or src/lua.hpp" >&2
  exit 1
fi

basename "$orig" >"$work/unpacked/.fetched"
rm -rf "$dest"
mv "$work/unpacked" "$dest"
rm -rf "$work"
