#!/usr/bin/env bash
# `irbridge info` on a 640x480 radiometric JPEG, whole process: median of 20 runs; beside it
# exiftool reading the same file's metadata, when exiftool is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --parallel "${ROVELIN_BUILD_JOBS:-4}" --target irbridge make_ir_fixtures >/dev/null
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
"$BUILD_DIR/tests/make_ir_fixtures" "$WORK"
IMAGE="$WORK/large.jpg"
RUNS=20

median_ms() {
    local times=()
    for _ in $(seq "$RUNS"); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.2f", m / 1000 }'
}

IRBRIDGE_MS=$(median_ms "$BUILD_DIR/tools/irbridge/irbridge" info "$IMAGE")
echo "irbridge info 640x480: median ${IRBRIDGE_MS} ms over $RUNS runs ($(stat -c %s "$IMAGE") bytes)"
if command -v exiftool >/dev/null 2>&1; then
    EXIF_MS=$(median_ms exiftool -j "$IMAGE")
    echo "exiftool -j same file: median ${EXIF_MS} ms over $RUNS runs"
    awk -v a="$IRBRIDGE_MS" -v b="$EXIF_MS" 'BEGIN { printf "ratio irbridge/exiftool: %.2f\n", a / b }'
else
    echo "exiftool not installed: no reference run"
fi
