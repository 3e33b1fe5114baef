#!/usr/bin/env bash
# The whole road on one large seeded inspection: report, duplication, ZIP package and lists
# (benchmarks/seeded_inspection_bench), then start-up with 1,000 inspections beside a bare Qt
# window (benchmarks/startup_bench). Every figure is printed beside its reference of the same run.
#
#     scripts/bench-endtoend.sh [--keep DIR]
#
# The seeded home lives in a temporary folder that is removed at the end, unless --keep names a
# folder to seed into and leave behind (about 3 GB while it runs).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target seed_inspection seeded_inspection_bench startup_bench -j "${ROVELIN_BUILD_JOBS:-6}" >/dev/null
KEEP=""
if [ "${1:-}" = "--keep" ]; then KEEP="$2"; fi
if [ -n "$KEEP" ]; then
    HOME_DIR="$KEEP"
    mkdir -p "$HOME_DIR"
else
    HOME_DIR="$(mktemp -d)"
    trap 'rm -rf "$HOME_DIR"' EXIT
fi
RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$RUNTIME_DIR"
export XDG_RUNTIME_DIR="$RUNTIME_DIR" QT_QPA_PLATFORM=offscreen ROVELIN_HOME="$HOME_DIR"
SECONDS=0
ID="$("$BUILD_DIR/tests/tools/seed_inspection" --size large)"
echo "seeded inspection $ID in ${SECONDS}s ($(du -sh "$HOME_DIR" | cut -f1))"
"$BUILD_DIR/benchmarks/seeded_inspection_bench" "$ID"
echo "start-up (10 runs each):"
unset QT_QPA_PLATFORM
"$BUILD_DIR/benchmarks/startup_bench" --benchmark_format=console 2>/dev/null
rm -rf "$RUNTIME_DIR"
