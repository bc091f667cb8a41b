#!/usr/bin/env bash
# The Debian packages of build/dist/ as a user gets them: installed with apt,
# used, then purged, after which the system holds exactly the packages and
# none of the files it held before. `make test-package` runs it inside a
# fresh Debian root (scripts/test-packages-root.sh); it runs as well on a
# machine of one's own.
#   test-packages.sh DEMO_DATABASE
# DEMO_DATABASE is a database of the CRC layout (make_demo_databases'
# demo-crc.db). Needs root or sudo, a C compiler, pkg-config and cmake, and
# refuses to start while any of the packages is installed, so that it never
# removes an installation it did not make.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=$(realpath "${1:?usage: test-packages.sh DEMO_DATABASE}")
packages=(libzebcore1 libzebcore-dev zebtool zebedit python3-zeb)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

debs=()
for p in "${packages[@]}"; do
  deb=$(ls build/dist/"${p}"_*.deb 2>/dev/null || true)
  if [ "$(echo "$deb" | wc -w)" -ne 1 ]; then
    echo "test-packages: expected one build/dist/${p}_*.deb (make package)" >&2
    exit 2
  fi
  debs+=("$PWD/$deb")
done
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' 2>/dev/null | awk '$1 ~ /^.i/ {print $2}' | sort; }
for p in "${packages[@]}"; do
  if installed | grep -qx "$p\(:.*\)\?"; then
    echo "test-packages: $p is installed already; remove it first" >&2
    exit 2
  fi
done

work=$(mktemp -d)
failures=0
check() {  # check WHAT COMMAND...: runs COMMAND, which must succeed
  local what=$1; shift
  if "$@" >"$work/out" 2>&1; then
    echo "ok: $what"
  else
    echo "FAILED: $what"; sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
  fi
}
equal() {  # equal WHAT EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

installed >"$work/before"
# Every file and folder the packages put in place; afterwards none of the
# files, and none of the folders that did not exist before, may be left.
for deb in "${debs[@]}"; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$\|^\.$'
done | sort -u >"$work/paths"
while read -r path; do [ -e "$path" ] || echo "$path"; done <"$work/paths" >"$work/new-paths"

purge() {
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$@" >"$work/purge.log" 2>&1
}
cleanup() {
  local ours=()
  for p in "${packages[@]}"; do installed | grep -qx "$p" && ours+=("$p"); done
  if [ ${#ours[@]} -gt 0 ]; then purge "${ours[@]}" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "=== install"
check "apt-get installs the five packages and what they depend on" \
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${debs[@]}"

echo "=== use"
cp "$demo" "$work/demo.db"
chmod -R a+rX "$work"
equal "zebtool is on the path" /usr/bin/zebtool "$(command -v zebtool)"
check "zebtool -V" /usr/bin/zebtool -V
check "zebtool info on a demo database" /usr/bin/zebtool info "$work/demo.db"
equal "the info names the tables" 1 "$(/usr/bin/zebtool info "$work/demo.db" | grep -c '^UNIT\b' || true)"
check "man zebtool is there" test -s /usr/share/man/man1/zebtool.1.gz
check "its man page lists the commands" sh -c "zcat /usr/share/man/man1/zebtool.1.gz | grep -q 'merge BASE OURS THEIRS'"

# The editor opens the file on the offscreen platform and is then closed:
# alive after the file is loaded, ended by the signal sent, not by a fault.
editor_runs() {
  QT_QPA_PLATFORM=offscreen /usr/bin/zebedit "$work/demo.db" &
  local pid=$!
  sleep 3
  kill -0 "$pid" || return 1
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq $((128 + 15)) ]
}
check "zebedit starts offscreen with a database and is closed" editor_runs

check "the system's python3 imports zeb" /usr/bin/python3 -c "import zeb"
equal "and reads the demo database through it: UNIT's records as zebtool counts them" \
  "$(/usr/bin/zebtool info "$work/demo.db" | awk '$1 == "UNIT" {print $3}')" \
  "$(cd "$work" && /usr/bin/python3 -c "import zeb
with zeb.open('demo.db', readonly=True) as db: print(len(db['UNIT']))" 2>&1)"

cc_program() {
  # shellcheck disable=SC2046 # the flags are words
  cc tests/package/consumer/consumer.c -o "$work/consumer" $(pkg-config --cflags --libs zebcore) &&
    "$work/consumer" "$work/no-such-folder/missing.db"
}
check "a C program built with pkg-config --cflags --libs zebcore runs" cc_program
check "a CMake project finds zebcore::zebcore" sh -c \
  "cmake -S tests/package/consumer -B '$work/cmake-consumer' && cmake --build '$work/cmake-consumer' &&
   '$work/cmake-consumer/zebcore_consumer' '$work/no-such-folder/missing.db'"

if command -v gio >/dev/null; then
  equal "a database file is known by its first bytes" application/x-zeb-database \
    "$(gio info -a standard::content-type "$work/demo.db" | sed -n 's/.*standard::content-type: //p')"
  check "the editor opens that file type" sh -c "gio mime application/x-zeb-database | grep -q zebedit.desktop"
  printf 'SQLite format 3\0' >"$work/other.db"
  head -c 4096 /dev/zero >>"$work/other.db"
  equal "another program's .db stays its own" application/vnd.sqlite3 \
    "$(gio info -a standard::content-type "$work/other.db" | sed -n 's/.*standard::content-type: //p')"
fi

echo "=== remove"
check "apt-get purges the five packages" purge "${packages[@]}"
installed >"$work/after-ours"
# What apt installed for them alone goes too.
mapfile -t pulled < <(comm -13 "$work/before" "$work/after-ours")
if [ ${#pulled[@]} -gt 0 ]; then
  check "apt-get purges what was installed for them: ${pulled[*]}" purge "${pulled[@]}"
fi
installed >"$work/after"
equal "the installed packages are those of before" "" "$(diff "$work/before" "$work/after" || true)"
left=$(while read -r path; do [ -e "$path" ] && echo "$path"; done <"$work/new-paths" || true)
equal "no file or folder of the packages is left" "" "$left"
check "the file type is gone" sh -c "! grep -rqs x-zeb-database /usr/share/mime/types"

if [ "$failures" -ne 0 ]; then
  echo "test-packages: $failures check(s) failed"
  exit 1
fi
echo "test-packages: all checks passed"
