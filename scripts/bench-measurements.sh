#!/usr/bin/env bash
# Importing a generated 5,000-row measurement workbook (.xlsx and .xls) and the measurement data
# page over its groups. Writes the workbooks with the fixture script (python3-openpyxl,
# python3-xlwt), then runs the benchmark on them.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target measurement_import_bench >/dev/null
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
SCRIPT="$PWD/tests/fixtures/measurements/make_measurement_workbooks.py"
(cd "$WORK" && /usr/bin/python3 "$SCRIPT" 5000)
ROVELIN_BENCH_MEASUREMENTS="$WORK" "$BUILD_DIR/benchmarks/measurement_import_bench" "$@"
