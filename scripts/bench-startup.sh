#!/usr/bin/env bash
# Start-up to the first painted window, 10 runs with 1,000 inspections; prints the median.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$RUNTIME_DIR"
export XDG_RUNTIME_DIR="$RUNTIME_DIR"
trap 'rm -rf "$RUNTIME_DIR"' EXIT
if command -v xvfb-run >/dev/null && [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a "$BUILD_DIR/benchmarks/startup_bench" "$@"
fi
exec "$BUILD_DIR/benchmarks/startup_bench" "$@"
