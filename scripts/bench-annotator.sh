#!/usr/bin/env bash
# The photo annotator over a 12 MP photo: the time of one drag frame (the pending annotation
# replaced and the view painted), beside painting the full photo scaled in every frame.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" -j4 --target annotator_bench >/dev/null
WORK="$(mktemp -d)"
chmod 700 "$WORK"
trap 'rm -rf "$WORK"' EXIT
python3 scripts/make-bench-photo.py "$WORK/photo.ppm"
export XDG_RUNTIME_DIR="$WORK" ROVELIN_BENCH_PHOTO="$WORK/photo.ppm"
exec "$BUILD_DIR/benchmarks/annotator_bench" "$@"
