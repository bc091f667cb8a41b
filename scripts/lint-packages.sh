#!/usr/bin/env bash
# lintian over the Debian packages of build/dist/: fails on any error or
# warning. A warning we keep is overridden inside its package, with the
# reason (packaging/lintian/<package>).
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
debs=(build/dist/*.deb)
if [ ${#debs[@]} -eq 0 ]; then
  echo "lint-packages: no packages in build/dist (make package)" >&2
  exit 2
fi
lintian --fail-on error,warning --display-info --show-overrides "${debs[@]}"
echo "lint-packages: lintian found no error and no warning in ${#debs[@]} packages"
