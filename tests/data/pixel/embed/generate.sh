#!/usr/bin/env bash
# The sample pictures as the bitmap substitute should show them at twice their size: decoded,
# put over white and scaled by ImageMagick's point filter, written as binary PPM. Run by hand;
# needs ImageMagick's convert.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
for source in ../sample.png ../sample.gif ../sample.jpg ../sample-lzw-le.tiff ../../graphic/rgb-40x30-96dpi.bmp; do
  name="$(basename "$source" | tr . -)"
  /usr/bin/convert "$here/$source" -background white -alpha remove -alpha off -filter point -resize 200% -strip \
    -depth 8 "ppm:$here/$name-2x.ppm"
done
