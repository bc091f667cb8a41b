#!/usr/bin/env bash
# scripts/test-packages.sh inside a fresh minimal Debian 12 root, so that the
# packages' dependencies are proven complete (apt installs nothing but what
# they name) and this machine is left as it was. Takes the packages of
# build/dist/ and the demo database generator of the package build.
# About 6 minutes, mostly downloads: the root, the test's tools, Qt.
set -euo pipefail
cd "$(dirname "$0")/.."
# debootstrap and chroot need root: through sudo, as the install script.
if [ "$(id -u)" -ne 0 ]; then exec sudo "$0" "$@"; fi
. scripts/lib/debian-root.sh
root_check_host
generator=build/package/samples/make_demo_databases

root=$(mktemp -d /var/tmp/zeb-packages.XXXXXX)
start=$SECONDS
root_create "$root"
trap 'root_unmount "$root"' EXIT
zeb=$root/root/zeb
mkdir -p "$zeb/scripts" "$zeb/tests/package" "$zeb/build/dist"
cp scripts/test-packages.sh "$zeb/scripts/"
cp -r tests/package/consumer "$zeb/tests/package/"
cp build/dist/*.deb "$zeb/build/dist/"
"$generator" "$zeb" >/dev/null
root_mount "$root"

# What the test calls: a C compiler, pkg-config and cmake for the programs
# built against the library; gio, the file-type database and the menu's
# cache (which a desktop has) for the file type and its application.
status=0
root_run "$root" "set -e
  apt-get update -q >/dev/null
  apt-get install -y -q --no-install-recommends gcc libc6-dev pkg-config cmake make \\
    libglib2.0-bin shared-mime-info desktop-file-utils >/dev/null
  /root/zeb/scripts/test-packages.sh /root/zeb/demo-crc.db" || status=$?
echo "test-packages-root: $((SECONDS - start)) s"
if [ "$status" -ne 0 ]; then
  root_unmount "$root"
  echo "test-packages-root: failed (the root is kept: $root)"
  exit 1
fi
root_remove "$root"
