#!/usr/bin/env bash
# Renders the programs' icon from icons/zebedit.svg: the PNGs the editor sets
# as its window icon and zebedit.ico for the programs' resources. Run by hand
# after changing the drawing (rsvg-convert from librsvg2-bin, ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/icons"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 24 32 48 64 256; do rsvg-convert -w $size -h $size zebedit.svg -o "$work/$size.png"; done
for size in 16 32 48 256; do cp "$work/$size.png" "zebedit-$size.png"; done
convert "$work"/{16,24,32,48,64,256}.png zebedit.ico
