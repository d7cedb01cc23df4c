#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the host program on the sample pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
shopt -s nullglob
samples=(examples/*)
if [ ${#samples[@]} -eq 0 ]; then
  build/tools/kvgraphic --version
else
  build/tools/kvgraphic info "${samples[@]}"
fi
