#!/usr/bin/env bash
# Runs a Windows program under wine64 in the given prefix, creating the prefix
# on first use: wine-run.sh PREFIX PROGRAM.exe [ARGS...]
# CMake uses it as the cross-compiling emulator of the win64 build, so ctest
# runs the test programs through it.
set -euo pipefail

prefix=$(realpath -m "$1")
shift

wine=$(command -v wine64 || true)
if [ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64; fi
if [ -z "$wine" ]; then
  echo "wine-run.sh: wine64 not found (Debian package wine64)" >&2
  exit 127
fi

# No display, no debug channels, no offer to install .NET or a browser engine:
# the test programs are console programs.
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$prefix")"

# The first start creates the prefix; programs started at the same time wait
# for it instead of racing to create it too.
# Windows' fonts are set up once, after it (an older prefix gets them too).
fonts=$prefix/drive_c/windows/Fonts
if [ ! -f "$prefix/system.reg" ] || [ ! -f "$fonts/tahoma.ttf" ]; then
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      "$wine" wineboot -i >/dev/null 2>&1
    fi
    # This wine does not load the fonts of Debian's fonts-wine from its data
    # folder, and Qt, which matches a font against the families the system
    # lists, then takes the first family it knows (a serif) for every font
    # the editor asks for. Tahoma and the others go where Windows keeps its
    # fonts, and the families that Windows has and wine lacks are listed as
    # replacements: "MS Sans Serif" (wine's own is a bitmap font that Qt does
    # not list) and "Segoe UI" as Tahoma, "Courier New" (the system's fixed
    # font) as DejaVu Sans Mono, "Arial" as DejaVu Sans.
    if [ ! -f "$fonts/tahoma.ttf" ] && [ -d /usr/share/wine/fonts ]; then
      mkdir -p "$fonts"
      find /usr/share/wine/fonts -name '*.ttf' ! -name 'ms_sans_serif.ttf' -exec cp {} "$fonts/" \;
      replacements='HKCU\Software\Wine\Fonts\Replacements'
      for pair in "MS Sans Serif=Tahoma" "Segoe UI=Tahoma" "Courier New=DejaVu Sans Mono" "Arial=DejaVu Sans"; do
        "$wine" reg add "$replacements" /v "${pair%%=*}" /d "${pair#*=}" /f >/dev/null 2>&1
      done
    fi
  ) 9>"$prefix.lock"
fi

exec "$wine" "$@"
