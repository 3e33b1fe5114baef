#!/usr/bin/env bash
# Start-up to the first painted window with 1,000 inspections beside a bare QMainWindow, 10 runs of
# each, interleaved; prints the medians and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target startup_bench startup_bare_probe startup_app_probe >/dev/null
RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$RUNTIME_DIR"
export XDG_RUNTIME_DIR="$RUNTIME_DIR"
trap 'rm -rf "$RUNTIME_DIR"' EXIT
if command -v xvfb-run >/dev/null && [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a "$BUILD_DIR/benchmarks/startup_bench" "$@"
fi
exec "$BUILD_DIR/benchmarks/startup_bench" "$@"
