#!/usr/bin/env bash
# Builds every bench into the build folder $1 (default build/, which must build the tests too) and
# runs each once for a moment, so that a bench that no longer builds or fails shows in CI. Figures
# from this run mean nothing; measure with a Release build and the default times.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
cmake -S . -B "$build_dir" -DKVO_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
status=0
for bench in "$build_dir"/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "running $(basename "$bench") once"
  "$bench" --benchmark_min_time=0.001 --benchmark_repetitions=1 >"$bench.log" 2>&1 || { cat "$bench.log" >&2; status=1; }
done
exit $status
