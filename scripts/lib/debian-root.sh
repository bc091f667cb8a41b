# A fresh minimal Debian 12 root for the tests that need a bare machine,
# sourced by scripts/test-bare-debian.sh and scripts/test-packages-root.sh.
#   root_create ROOT     debootstrap --variant=minbase bookworm into ROOT
#   root_mount ROOT      /proc, and the system's /sys and /dev as slaves
#   root_run ROOT CMD    CMD run by bash inside ROOT as root, clean environment
#   root_remove ROOT     unmounts, then removes ROOT when nothing is mounted in it
# Needs root and debootstrap; ZEB_DEBIAN_MIRROR chooses the mirror.

root_check_host() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "$0: run as root (debootstrap and chroot)" >&2
    return 2
  fi
  if ! command -v debootstrap >/dev/null; then
    echo "$0: debootstrap not found (apt-get install debootstrap)" >&2
    return 2
  fi
}

root_create() {
  local root=$1 start=$SECONDS
  mkdir -p "$root"
  if ! debootstrap --variant=minbase bookworm "$root" "${ZEB_DEBIAN_MIRROR:-http://deb.debian.org/debian}" \
      >"$root.debootstrap.log" 2>&1; then
    echo "$0: debootstrap failed, see $root.debootstrap.log" >&2
    return 1
  fi
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  echo "debootstrap --variant=minbase bookworm: $((SECONDS - start)) s"
}

root_mount() {
  local root=$1 m
  mount -t proc proc "$root/proc"
  # Slaves: nothing mounted or unmounted inside the root reaches the machine.
  for m in /sys /dev; do
    mount --rbind "$m" "$root$m"
    mount --make-rslave "$root$m"
  done
}

root_unmount() {
  local root=$1 m
  for m in /dev /sys /proc; do
    if mountpoint -q "$root$m"; then umount -R -l "$root$m" || true; fi
  done
}

root_run() {
  local root=$1; shift
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$*"
}

root_remove() {
  local root=$1
  root_unmount "$root"
  if findmnt -rn -o TARGET | grep -q "^$root/"; then
    echo "$0: $root still has mounts; left in place" >&2
    return 1
  fi
  rm -rf "$root" "$root.debootstrap.log"
}
