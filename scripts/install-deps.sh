#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, only those
# that are missing, and generates the comma-decimal locale the tests use.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  qt6-base-dev libgsf-1-dev
  liblua5.4-dev
  python3 python3-xlrd
  pybind11-dev python3-dev python3-pytest python3-numpy python3-pandas
  xvfb xauth openbox xdotool imagemagick x11-utils
  locales
  mingw-w64 wine64
  openbox xdotool imagemagick x11-utils fonts-wine fonts-dejavu-core zip nsis
  sqlite3
  # git for the merge driver's tests, unzip and xz-utils for the Windows
  # packages and SDK, patch for the Lua source the Windows builds compile
  git unzip xz-utils patch
  # the Debian packages: dpkg-shlibdeps and file for their dependencies,
  # help2man for zebtool's man page, lintian, debootstrap for the root they
  # are tested in (also gio and the caches for a test on this machine)
  dpkg-dev file help2man lintian debootstrap libglib2.0-bin shared-mime-info desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The float conversions are tested under a locale whose decimal separator is
# the comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the de_DE.UTF-8 locale"
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
