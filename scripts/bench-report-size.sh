#!/usr/bin/env bash
# The size of the full report of a small seeded inspection (tests/tools/seed_inspection), against
# its photos as downscaled JPEGs plus its attachment pages at two pixels per point, and the number
# of image objects of the company logo in the file (benchmarks/seeded_inspection_bench, report step).
#
#     scripts/bench-report-size.sh [--size small|large]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
SIZE="${2:-small}"
cmake --build "$BUILD_DIR" --target seed_inspection seeded_inspection_bench -j "${ROVELIN_BUILD_JOBS:-4}" >/dev/null
HOME_DIR="$(mktemp -d)"
RUNTIME_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR" "$RUNTIME_DIR"' EXIT
chmod 700 "$RUNTIME_DIR"
export XDG_RUNTIME_DIR="$RUNTIME_DIR" QT_QPA_PLATFORM=offscreen ROVELIN_HOME="$HOME_DIR"
ID="$("$BUILD_DIR/tests/tools/seed_inspection" --size "$SIZE")"
"$BUILD_DIR/benchmarks/seeded_inspection_bench" "$ID" --only report
