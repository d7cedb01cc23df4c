#!/usr/bin/env bash
# Runs every fuzz target of the build folder $1 once over its seed corpus fuzz/corpus/<name>/.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:?build folder}"
status=0
for target in "$build_dir"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"; name="${name#fuzz_}"
  corpus="fuzz/corpus/$name"
  if [ ! -d "$corpus" ]; then
    echo "fuzz target $name has no seed corpus in $corpus" >&2
    status=1
    continue
  fi
  echo "replaying $name over $(find "$corpus" -type f | wc -l) inputs"
  "$target" -runs=0 "$corpus" >"$build_dir/fuzz/$name.log" 2>&1 || { cat "$build_dir/fuzz/$name.log" >&2; status=1; }
done
exit $status
