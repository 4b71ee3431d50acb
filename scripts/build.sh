#!/usr/bin/env bash
# Configures (once) and builds the program and its tests into build/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${PAYROLL_BUILD_DIR:-$ROOT/build}"
# ccache keeps its cache in the user's cache folder, so a fresh checkout on the
# same machine builds from it; precompiled headers need the sloppiness below.
# Paths below the checkout are hashed relative to it, so clones share hits.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD" --parallel "$(nproc)" "$@"
