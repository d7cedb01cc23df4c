#!/usr/bin/env bash
# Rebuilds the hostile pictures of this folder with libjpeg and OpenJPEG; run by hand.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -o "$work/generate" "$here/generate.cpp" -I/usr/include/openjpeg-2.5 -ljpeg -lopenjp2
"$work/generate" "$here"
chmod 644 "$here"/*.jpg "$here"/*.jp2
