#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$RUNTIME_DIR"
export XDG_RUNTIME_DIR="$RUNTIME_DIR"
# Tests never touch the user's own data.
export ROVELIN_HOME="$(mktemp -d)"
trap 'rm -rf "$RUNTIME_DIR" "$ROVELIN_HOME"' EXIT
ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 -j "$(nproc)" "$@"
# With no selection, every test program once more as a whole, all its cases in one process.
if [ "$#" -eq 0 ]; then
    ROVELIN_BUILD_DIR="$BUILD_DIR" ./scripts/test-programs.sh
fi
