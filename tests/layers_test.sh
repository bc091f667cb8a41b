#!/usr/bin/env bash
# The front ends reach the data only through the front-end layer
# (docs/layers.md).
#
# layers_test.sh sources SOURCE_DIR
#   No source of the editor, the command line or the Python module names the
#   library's header or calls the library.
# layers_test.sh header CXX [INCLUDE_DIR...]
#   The library's header is not found with a front end's include folders:
#   zebtable links the library privately, so its folder is zebtable's alone.
set -euo pipefail

case $1 in
sources)
  root=$2
  found=$(grep -rnE 'zebcore\.h|\bZEB[A-Z][A-Za-z0-9_]*[[:space:]]*\(' "$root/zebedit" "$root/zebtool" "$root/python" || true)
  if [ -n "$found" ]; then
    echo "the front ends name the library's header or call the library (only zebtable may):"
    echo "$found"
    exit 1
  fi
  echo "no front end names zebcore.h or calls the library"
  ;;
header)
  compiler=$2
  shift 2
  flags=()
  for dir in "$@"; do flags+=("-I$dir"); done
  if echo '#include "zebcore.h"' | "$compiler" -x c++ -fsyntax-only "${flags[@]}" - 2>/dev/null; then
    echo "zebcore.h is found with these include folders: $*"
    exit 1
  fi
  echo "zebcore.h is not found with these include folders: $*"
  ;;
*)
  echo "usage: $0 sources SOURCE_DIR | header CXX [INCLUDE_DIR...]" >&2
  exit 2
  ;;
esac
