#!/usr/bin/env bash
# A run-length encoded 8-bit bitmap (BI_RLE8) and the same picture uncompressed, both written by
# ImageMagick from the GIF sample. Run by hand; needs ImageMagick's convert.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
/usr/bin/convert "$here/../pixel/sample.gif" -background white -alpha remove -alpha off -type Palette -strip \
  -compress RLE "bmp3:$here/rle8-64x48.bmp"
/usr/bin/convert "$here/rle8-64x48.bmp" -strip -compress None "bmp3:$here/plain8-64x48.bmp"
