#!/usr/bin/env bash
# Runs every fuzz target of the build folder $1 once over its inputs: the seeds of
# fuzz/corpus/<name>/, the test fixtures that fuzz/corpus/<name>.list names (one path from the
# repository's root a line), and the inputs that once failed, fuzz/crashers/<name>/.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:?build folder}"
status=0
for target in "$build_dir"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"; name="${name#fuzz_}"
  inputs="$build_dir/fuzz/inputs/$name"
  rm -rf "$inputs"
  mkdir -p "$inputs"
  for folder in "fuzz/corpus/$name" "fuzz/crashers/$name"; do
    [ -d "$folder" ] || continue
    for file in "$folder"/*; do
      [ -f "$file" ] && ln -s "$PWD/$file" "$inputs/$(basename "$folder")-$(basename "$file")"
    done
  done
  if [ -f "fuzz/corpus/$name.list" ]; then
    while read -r file; do
      [ -n "$file" ] || continue
      if [ ! -f "$file" ]; then
        echo "fuzz/corpus/$name.list names $file, which does not exist" >&2
        status=1
        continue
      fi
      ln -s "$PWD/$file" "$inputs/fixture-$(echo "$file" | tr / _)"
    done <"fuzz/corpus/$name.list"
  fi
  if [ -z "$(ls -A "$inputs")" ]; then
    echo "fuzz target $name has no seeds in fuzz/corpus/$name/ or fuzz/corpus/$name.list" >&2
    status=1
    continue
  fi
  echo "replaying $name over $(ls "$inputs" | wc -l) inputs"
  "$target" -runs=0 "$inputs" >"$build_dir/fuzz/$name.log" 2>&1 || { cat "$build_dir/fuzz/$name.log" >&2; status=1; }
done
exit $status
