#!/usr/bin/env bash
# Duplicating an inspection with 600 photos (2 GB) beside "cp -r" of the same photo folder, and
# beside "cp -r" followed by a flush of the copies (the duplication flushes its copies before its
# commit), in turn in the same run. Prints the medians of 5 rounds and the duplication's time as a
# ratio of each reference (goal: <= 1.0).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target duplication_bench >/dev/null
RESULT="$(mktemp)"
trap 'rm -f "$RESULT"' EXIT
"$BUILD_DIR/benchmarks/duplication_bench" --benchmark_filter=BM_DuplicationBesideCopy \
    --benchmark_format=json >"$RESULT" 2>/dev/null
/usr/bin/python3 - "$RESULT" <<'PY'
import json, sys
run = json.load(open(sys.argv[1]))["benchmarks"][0]
d, c, s = run["duplication_s"], run["cp_s"], run["cp_sync_s"]
print(f"duplication: {d:.2f}s   cp -r: {c:.2f}s   cp -r + sync: {s:.2f}s   (medians of 5)")
print(f"duplication / cp -r: {d / c:.2f}   duplication / (cp -r + sync): {d / s:.2f}   (goal <= 1.0)")
PY
