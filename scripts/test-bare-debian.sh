#!/usr/bin/env bash
# `make test` as on a bare machine, run before each release: a fresh minimal
# Debian 12 root (debootstrap --variant=minbase, nothing added), this
# checkout's tracked files copied into it, then inside it, as root, the
# README's `apt-get install` line and `make test`.
#   test-bare-debian.sh [ROOT]
# ROOT (default: a new folder under /var/tmp) is removed when the run passes
# and kept for a look when it fails. Needs root and debootstrap; takes as
# long as `make test` itself plus the package downloads.
set -euo pipefail
cd "$(dirname "$0")/.."
# debootstrap and chroot need root: through sudo, as the install script.
if [ "$(id -u)" -ne 0 ]; then exec sudo "$0" "$@"; fi
. scripts/lib/debian-root.sh
root_check_host
# The README's prerequisites, so that the test runs what the README says.
prerequisites=$(sed -n 's/^apt-get install \(.*\)$/\1/p' README.md | head -n 1)
if [ -z "$prerequisites" ]; then
  echo "test-bare-debian: the README names no 'apt-get install' line" >&2
  exit 2
fi

root=${1:-$(mktemp -d /var/tmp/zeb-bare.XXXXXX)}
start=$SECONDS
root_create "$root"
trap 'root_unmount "$root"' EXIT
mkdir -p "$root/root/zeb"
git ls-files -z | tar --null -T - -c | tar -x -C "$root/root/zeb"
root_mount "$root"

echo "=== apt-get install $prerequisites; make test"
status=0
root_run "$root" "set -e; apt-get update -q; apt-get install -y -q $prerequisites; cd /root/zeb; make test" ||
  status=$?
echo "=== $((SECONDS - start)) s in all"
if [ "$status" -ne 0 ]; then
  root_unmount "$root"
  echo "test-bare-debian: make test failed in the bare root (kept: $root)"
  exit 1
fi
root_remove "$root"
echo "test-bare-debian: make test passed on a bare Debian 12"
