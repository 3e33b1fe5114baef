#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in ./build-fuzz and runs them.
#   scripts/fuzz.sh TARGET SECONDS   a campaign on one target (e.g. json 3600)
#   scripts/fuzz.sh --smoke [SECONDS] every target for SECONDS (default 10) on its seed corpus,
#                                     all at once; CI runs this
#   scripts/fuzz.sh --list           the targets
# New inputs a campaign finds go to build-fuzz/corpus/TARGET (the seed corpus in
# fuzz/corpus/TARGET is only read); a finding is written to build-fuzz/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
BUILD_DIR="${ROVELIN_FUZZ_BUILD_DIR:-build-fuzz}"
JOBS="${ROVELIN_BUILD_JOBS:-$(nproc)}"

targets() {
    sed -n 's/^rovelin_fuzz_target(\([a-z0-9_]*\))$/\1/p' fuzz/CMakeLists.txt
}

build() {
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then
        export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    local cc=clang cxx=clang++
    if command -v clang++-14 >/dev/null 2>&1; then
        cc=clang-14 cxx=clang++-14
    fi
    CC="$cc" CXX="$cxx" cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DROVELIN_BUILD_FUZZERS=ON -DROVELIN_BUILD_TESTS=OFF -DROVELIN_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$BUILD_DIR" --parallel "$JOBS" --target fuzzers
}

# run TARGET SECONDS: one libFuzzer run on the target's working corpus and seed corpus.
run() {
    local target="$1" seconds="$2"
    local work="$BUILD_DIR/corpus/$target" findings="$BUILD_DIR/findings/$target"
    mkdir -p "$work" "$findings"
    ASAN_OPTIONS="detect_leaks=1:halt_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$BUILD_DIR/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work" "fuzz/corpus/$target"
}

case "${1:-}" in
--list)
    targets
    ;;
--smoke)
    seconds="${2:-10}"
    build
    logs="$BUILD_DIR/logs"
    mkdir -p "$logs"
    pids=()
    names=()
    for target in $(targets); do
        run "$target" "$seconds" >"$logs/$target.log" 2>&1 &
        pids+=($!)
        names+=("$target")
    done
    failed=0
    for i in "${!pids[@]}"; do
        if wait "${pids[$i]}"; then
            runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/${names[$i]}.log")
            echo "fuzz ${names[$i]}: ${runs:-?} runs, no finding"
        else
            echo "fuzz ${names[$i]}: FINDING (log: $logs/${names[$i]}.log)"
            tail -40 "$logs/${names[$i]}.log"
            failed=1
        fi
    done
    exit "$failed"
    ;;
"" | -*)
    sed -n '2,8s/^# \{0,1\}//p' "$0"
    exit 2
    ;;
*)
    target="$1"
    seconds="${2:?seconds}"
    if ! targets | grep -qx "$target"; then
        echo "unknown fuzz target: $target (scripts/fuzz.sh --list)" >&2
        exit 2
    fi
    build
    run "$target" "$seconds"
    ;;
esac
