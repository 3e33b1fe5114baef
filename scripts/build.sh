#!/usr/bin/env bash
# Configures and builds Rovelin in ./build (or $ROVELIN_BUILD_DIR). ROVELIN_BUILD_BENCHMARKS=OFF
# leaves the benchmarks out (CI, which does not run them).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
LAUNCHER=()
# A compiler cache, when the machine has one, makes rebuilds of other checkouts cheap.
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "${LAUNCHER[@]}" \
    -DROVELIN_BUILD_BENCHMARKS="${ROVELIN_BUILD_BENCHMARKS:-ON}" >/dev/null
cmake --build "$BUILD_DIR" --parallel "${ROVELIN_BUILD_JOBS:-$(nproc)}"
