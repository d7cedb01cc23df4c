#!/usr/bin/env bash
# Rebuilds the sample pictures of this folder with the reference encoders and copies them to
# examples/. Needs libpng, libjpeg, giflib, libtiff and OpenJPEG development files; run by hand.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -o "$work/generate" "$here/generate.cpp" -I/usr/include/openjpeg-2.5 \
  -lpng -ljpeg -lgif -ltiff -lopenjp2
"$work/generate" "$here"
chmod 644 "$here"/*.png "$here"/*.jpg "$here"/*.gif "$here"/*.tiff "$here"/*.jp2 "$here"/*.autoshape
cp "$here"/sample.* "$here"/sample-lzw-le.tiff "$here"/stencil.png "$here/../../../examples/"
