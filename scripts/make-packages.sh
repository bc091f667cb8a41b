#!/usr/bin/env bash
# `make package`: builds the package preset (installed under /usr, with
# Debian's hardening flags) and writes the Debian packages into build/dist/.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's compiler and linker flags (stack protector, fortify, relro, now).
# CMake reads no CPPFLAGS: they go with the compiler's flags.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
# The changelog's date is the last commit's, so that a build of one commit
# makes the same packages.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --git-dir >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi

cmake --preset package
cmake --build --preset package
rm -rf build/dist/deb
mkdir -p build/dist/deb
(cd build/package && cpack -G DEB -B "$PWD/../dist/deb")
# CPack gives a package with a library under /usr/lib a postinst and a postrm
# that call ldconfig; the library package's ldconfig trigger
# (packaging/libzebcore) does that job, so it is made again without them.
lib=(build/dist/deb/libzebcore[0-9]*_*.deb)
dpkg-deb -R "${lib[0]}" build/dist/deb/library
rm build/dist/deb/library/DEBIAN/postinst build/dist/deb/library/DEBIAN/postrm
dpkg-deb --root-owner-group -b build/dist/deb/library "${lib[0]}" >/dev/null
rm -rf build/dist/deb/library
rm -f build/dist/*.deb
mv build/dist/deb/*.deb build/dist/
rm -rf build/dist/deb
ls -l build/dist/*.deb
