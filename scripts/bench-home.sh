#!/usr/bin/env bash
# The home screen with 1,000 inspections: time from opening to the first paint of the list and
# of the cards' texts (10 runs each), and the time per page while scrolling.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$RUNTIME_DIR"
export XDG_RUNTIME_DIR="$RUNTIME_DIR"
trap 'rm -rf "$RUNTIME_DIR"' EXIT
if command -v xvfb-run >/dev/null && [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a "$BUILD_DIR/benchmarks/home_page_bench" "$@"
fi
exec "$BUILD_DIR/benchmarks/home_page_bench" "$@"
