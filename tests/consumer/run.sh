#!/usr/bin/env bash
# Installs the build folder $1 (default build/) into a temporary prefix, then builds the consumer
# of tests/consumer/ against it twice, through CMake's find_package and through pkg-config, and
# runs both and the installed kvgraphic on a picture of examples/. The prefix is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${1:-build}"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/kvo-consumer.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
picture="$PWD/examples/sample.png"

cmake --install "$build_dir" --prefix "$prefix/usr" >/dev/null

# find_package: the package's own paths, no compiler flag of ours.
cmake -S tests/consumer -B "$prefix/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix/usr" >/dev/null
cmake --build "$prefix/cmake-build" >"$prefix/cmake-build.log" || { cat "$prefix/cmake-build.log" >&2; exit 1; }
"$prefix/cmake-build/consumer" "$picture"

# pkg-config: the flags the .pc file gives, the library found through a run path.
libdir="$(PKG_CONFIG_PATH="$prefix/usr/lib/pkgconfig" pkg-config --variable=libdir kvographic)"
# shellcheck disable=SC2046
c++ tests/consumer/main.cpp -o "$prefix/pkg-consumer" \
  $(PKG_CONFIG_PATH="$prefix/usr/lib/pkgconfig" pkg-config --cflags --libs kvographic) -Wl,-rpath,"$libdir"
"$prefix/pkg-consumer" "$picture"

# The installed program finds the library through its run path relative to its own place.
"$prefix/usr/bin/kvgraphic" info "$picture"
echo "consumer: find_package, pkg-config and the installed kvgraphic work"
