#!/usr/bin/env bash
# Runs every test program once as a whole, each in one process with all its cases, several
# programs at a time: cases that lean on each other's state (a shared database folder, a
# singleton left dirty) fail here even where ctest, which starts each case alone, passes.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
JOBS="${ROVELIN_TEST_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
LOG_DIR="$(mktemp -d)"
trap 'rm -rf "$LOG_DIR"' EXIT

run_one() {
    local program="$1" log_dir="$2"
    local name home runtime
    name="$(basename "$program")"
    home="$(mktemp -d)"
    runtime="$(mktemp -d)"
    chmod 700 "$runtime"
    # In a folder of its own, so that nothing a test writes beside it lands in the checkout.
    if (cd "$home" && ROVELIN_HOME="$home" XDG_RUNTIME_DIR="$runtime" timeout 900 "$program" --gtest_brief=1) \
        >"$log_dir/$name.log" 2>&1; then
        rm -f "$log_dir/$name.log"
    else
        echo "FAILED: $name"
    fi
    rm -rf "$home" "$runtime"
}
export -f run_one

mapfile -t programs < <(find "$(realpath "$BUILD_DIR")/tests" -maxdepth 1 -type f -executable -name '*_test' | sort)
if [ "${#programs[@]}" -eq 0 ]; then
    echo "no test programs under $BUILD_DIR/tests" >&2
    exit 1
fi
printf '%s\n' "${programs[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_one "$1" "$2"' _ {} "$LOG_DIR"
failed=0
for log in "$LOG_DIR"/*.log; do
    [ -e "$log" ] || continue
    failed=$((failed + 1))
    echo "=== $(basename "$log" .log)"
    tail -n 60 "$log"
done
echo "${#programs[@]} test programs run whole, $failed failed"
[ "$failed" -eq 0 ]
