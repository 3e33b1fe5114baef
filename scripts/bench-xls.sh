#!/usr/bin/env bash
# Reading a 50,000-row .xls: the application's reader beside python3-xlrd and beside FreeXL on the
# same file in the same run. Prints the times and the ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target sheet_read_bench >/dev/null
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
/usr/bin/python3 - "$WORK/metingen.xls" <<'PY'
import sys, xlwt
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Metingen")
for r in range(50000):
    ws.write(r, 0, r % 40 + 1)
    ws.write(r, 1, r)
    ws.write(r, 2, "Groep %d" % (r % 500))
    ws.write(r, 3, "Isolatieweerstand")
    ws.write(r, 4, r * 0.25 + 0.1)
    ws.write(r, 5, "MΩ")
    ws.write(r, 6, 230.5)
    ws.write(r, 7, "V")
wb.save(sys.argv[1])
PY
XLRD_MS=$(/usr/bin/python3 - "$WORK/metingen.xls" <<'PY'
import sys, time, xlrd
best = None
for _ in range(5):
    t = time.perf_counter()
    book = xlrd.open_workbook(sys.argv[1])
    cells = 0
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            cells += len(sheet.row_values(r))
    t = time.perf_counter() - t
    best = t if best is None else min(best, t)
print("%.2f" % (best * 1000))
PY
)
OURS_MS=$(ROVELIN_BENCH_XLS="$WORK/metingen.xls" "$BUILD_DIR/benchmarks/sheet_read_bench" \
    --benchmark_filter=BM_DecodeXlsFile --benchmark_repetitions=5 --benchmark_format=json 2>/dev/null |
    /usr/bin/python3 -c 'import json,sys; d=json.load(sys.stdin); print("%.2f" % min(b["real_time"] for b in d["benchmarks"] if b.get("run_type")=="iteration"))')
echo "file: 50,000 rows x 8 columns, $(stat -c %s "$WORK/metingen.xls") bytes"
echo "XlsBiffDecoder: ${OURS_MS} ms"
echo "python3-xlrd:   ${XLRD_MS} ms"
/usr/bin/python3 -c "print('ratio xlrd / ours: %.1f' % ($XLRD_MS / $OURS_MS))"

# FreeXL (Debian's C reader, libfreexl-dev; a reference for this benchmark only): both read the
# file and every cell, in the same process, interleaved; the benchmark first checks that both give
# the same cells. Medians of 9 runs.
ROVELIN_BENCH_XLS="$WORK/metingen.xls" "$BUILD_DIR/benchmarks/sheet_read_bench" \
    --benchmark_filter='BM_ReadXlsFile|BM_FreeXlFile' --benchmark_repetitions=9 \
    --benchmark_enable_random_interleaving=true --benchmark_format=json 2>/dev/null |
    /usr/bin/python3 -c '
import json, sys
d = json.load(sys.stdin)
errors = [b for b in d["benchmarks"] if b.get("error_occurred")]
for b in errors:
    print("%s: %s" % (b["run_name"], b["error_message"]))
med = {b["run_name"].split("/")[0]: b["real_time"] for b in d["benchmarks"] if b.get("aggregate_name") == "median"}
ours, theirs = med.get("BM_ReadXlsFile"), med.get("BM_FreeXlFile")
if ours is None or theirs is None:
    print("FreeXL: no comparison (not installed, or the cells differ)")
    sys.exit(0 if not errors else 1)
print("read file + all cells, median of 9: XlsBiffDecoder %.2f ms, FreeXL %.2f ms (identical cells)" % (ours, theirs))
print("speed ratio ours / FreeXL: %.2f (>= 1.0: at least as fast)" % (theirs / ours))
'
