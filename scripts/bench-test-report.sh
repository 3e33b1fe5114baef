#!/usr/bin/env bash
# The emergency-lighting test-report reader as a whole program (tests/tools/read_test_report, start-up
# included) beside `pdftotext -raw` as a program, on generated reports of 4, 8 and 13 pages, in the
# same run, interleaved. The reader prints the pages' texts (--text); the benchmark first checks
# that the words it prints are pdftotext's. Prints the medians of 5 runs and the speed ratio per
# report (>= 1.0: the reader is at least as fast), and the time of the reader's whole parse to JSON.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target test_report_bench read_test_report >/dev/null
"$BUILD_DIR/benchmarks/test_report_bench" \
    --benchmark_filter='^(readTestReportProcess|readTestReportJsonProcess|pdftotextRaw)/(4|8|13)/' --benchmark_enable_random_interleaving=true --benchmark_format=json 2>/dev/null |
    /usr/bin/python3 -c '
import json, sys
d = json.load(sys.stdin)
bad = [b for b in d["benchmarks"] if b.get("error_occurred")]
for b in bad:
    print("%s: %s" % (b["run_name"], b["error_message"]))
med = {b["run_name"].split("/repeats")[0]: b["real_time"] for b in d["benchmarks"]
       if b.get("aggregate_name") == "median"}
for pages in (4, 8, 13):
    ours = med.get("readTestReportProcess/%d" % pages)
    theirs = med.get("pdftotextRaw/%d" % pages)
    parse = med.get("readTestReportJsonProcess/%d" % pages)
    if ours is None or theirs is None:
        print("%2d pages: no result" % pages)
        continue
    print("%2d pages: read_test_report --text %.2f ms, pdftotext -raw %.2f ms, same words; speed ratio %.2f%s"
          % (pages, ours, theirs, theirs / ours,
             "" if parse is None else "; whole parse to JSON %.2f ms (ratio %.2f)" % (parse, theirs / parse)))
sys.exit(1 if bad else 0)
'
