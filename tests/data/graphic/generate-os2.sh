#!/usr/bin/env bash
# Writes the OS/2 1.x bitmaps (12-byte BITMAPCOREHEADER) of the BMP reader's tests with
# ImageMagick; run by hand, the outputs are committed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
convert -size 20x10 xc:red -type truecolor -define bmp:format=bmp2 "$here/os2-20x10-24bit.bmp"
convert -size 300x2 xc:black -type bilevel -define bmp:format=bmp2 "$here/os2-300x2-1bit.bmp"
