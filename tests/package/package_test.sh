#!/usr/bin/env bash
# The library as a distribution packages it: the components zebcore and
# zebcore-dev of a build installed into a temporary prefix, which is then
# moved elsewhere (the package is relocatable), and used from there by a C
# program through the CMake package and through pkg-config.
#   package_test.sh BUILD_DIR LIBDIR GENERATOR MAKE_PROGRAM READELF SOURCE_DIR
# BUILD_DIR is the build to install, LIBDIR its CMAKE_INSTALL_LIBDIR, SOURCE_DIR
# this folder. The C compiler and its flags come from CC, CFLAGS and LDFLAGS
# (those of the build, so that a sanitizer build's library can be linked).
set -euo pipefail
build=$1 libdir=$2 generator=$3 make_program=$4 readelf=$5 here=$6
: "${CC:?the C compiler}"
pkg_config=$(command -v pkg-config || true)
if [ -z "$pkg_config" ]; then
  echo "package_test.sh: pkg-config not found (Debian package pkg-config)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}
soname_of() { "$readelf" -d "$1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p'; }
needed_by() { "$readelf" -d "$1" | sed -n 's/.*(NEEDED).*\[\(libzebcore[^]]*\)\]/\1/p'; }

for component in zebcore zebcore-dev; do
  cmake --install "$build" --component "$component" --prefix "$work/installed" >/dev/null
done
mv "$work/installed" "$work/prefix"
prefix=$work/prefix
lib=$prefix/$libdir

echo "=== what is installed"
check "the headers are the public header only" "zebcore.h" "$(ls "$prefix/include")"
check "no static library is installed" "" "$(cd "$prefix" && find . -name '*.a')"
check "the installed library's SONAME" "libzebcore.so.1" "$(soname_of "$lib/libzebcore.so")"
check "libzebcore.so and libzebcore.so.1 are links to one real file" \
  "link link $(readlink -f "$lib/libzebcore.so.1")" \
  "$([ -L "$lib/libzebcore.so" ] && echo link) $([ -L "$lib/libzebcore.so.1" ] && echo link) $(readlink -f "$lib/libzebcore.so")"

echo "=== find_package(zebcore 1) and zebcore::zebcore"
configure() {  # configure PROJECT: a project of this folder against the moved prefix
  cmake -S "$here/$1" -B "$work/$1" -G "$generator" -DCMAKE_MAKE_PROGRAM="$make_program" \
    -DCMAKE_PREFIX_PATH="$prefix" >"$work/$1.log" 2>&1
}
if configure consumer && cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1; then
  "$work/consumer/zebcore_consumer" "$work/no-such-folder/missing.db" || failures=$((failures + 1))
  check "the CMake consumer records the library by its SONAME" "libzebcore.so.1" \
    "$(needed_by "$work/consumer/zebcore_consumer")"
else
  echo "FAILED: the CMake consumer was not built:"; cat "$work/consumer.log"
  failures=$((failures + 1))
fi
if configure version; then
  sed -n 's/^-- ok/ok/p' "$work/version.log"
else
  echo "FAILED: find_package(zebcore VERSION):"; cat "$work/version.log"
  failures=$((failures + 1))
fi

echo "=== pkg-config zebcore"
export PKG_CONFIG_PATH=$lib/pkgconfig
check "pkg-config finds the library inside the moved prefix" "$lib" \
  "$(realpath -m "$("$pkg_config" --variable=libdir zebcore)")"
# shellcheck disable=SC2046 # the flags are words
$CC ${CFLAGS:-} $("$pkg_config" --cflags zebcore) "$here/consumer/consumer.c" -o "$work/pc_consumer" \
  ${LDFLAGS:-} $("$pkg_config" --libs zebcore)
LD_LIBRARY_PATH=$lib "$work/pc_consumer" "$work/no-such-folder/missing.db" || failures=$((failures + 1))
check "the pkg-config consumer records the library by its SONAME" "libzebcore.so.1" "$(needed_by "$work/pc_consumer")"

if [ "$failures" -ne 0 ]; then
  echo "package_test: $failures check(s) failed"
  exit 1
fi
echo "package_test: all checks passed"
