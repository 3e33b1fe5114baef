#!/usr/bin/env bash
# Runs the tests under the sanitizers, each in a build of its own next to ./build:
#   build-asan  AddressSanitizer with leak checking and UndefinedBehaviorSanitizer
#               (plus the real-to-integer overflow check that GCC's "undefined" leaves out):
#               the whole suite.
#   build-tsan  ThreadSanitizer: the database and service tests (label "services") and the tests of
#               the screens and widgets that run background work (label "background"), which the
#               target tsan_tests builds; ROVELIN_TSAN_LABELS='^services$' runs the first alone.
# Any report fails the test that caused it, and so this script. The compiler cache of the
# normal build is shared, so a second run rebuilds only what changed.
# Usage: scripts/test-sanitizers.sh [asan|tsan]...   (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
JOBS="${ROVELIN_BUILD_JOBS:-$(nproc)}"
KINDS=("$@")
[ ${#KINDS[@]} -eq 0 ] && KINDS=(asan tsan)

LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
    LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$RUNTIME_DIR"
HOME_DIR="$(mktemp -d)"
trap 'rm -rf "$RUNTIME_DIR" "$HOME_DIR"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$RUNTIME_DIR" ROVELIN_HOME="$HOME_DIR"

# Optimised lightly and with line tables only: the sanitizers' reports keep file and line,
# and the builds cost far less than full debug information at -O2.
configure() { # dir flags
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize "${LAUNCHER[@]}" \
        -DROVELIN_BUILD_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS="-O1 -g1 $2 -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS="$2" -DCMAKE_SHARED_LINKER_FLAGS="$2" >/dev/null
}

run_asan() {
    local flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all"
    configure build-asan "$flags"
    cmake --build build-asan --parallel "$JOBS"
    # allocator_may_return_null: an impossible size fails as the system's malloc does (Qt then
    # gives a null image) instead of stopping the process. print_suppressions=0: a tool that ends
    # with a suppressed leak keeps its standard error as the tests read it.
    ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:allocator_may_return_null=1:verify_asan_link_order=0:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1" \
    LSAN_OPTIONS="suppressions=$ROOT/scripts/sanitizers/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        ctest --test-dir build-asan --output-on-failure --timeout 600 -j "${ROVELIN_TEST_JOBS:-$(nproc)}" \
        -E '^IrbridgeCamera(Get|Watch)[.]'
    # The camera download and watch tests of the thermal tool measure real time limits of the
    # tool's own waits; slowed down by the sanitizer they answer late, so they run in the normal
    # build only (the tool's other tests run here).
}

run_tsan() {
    configure build-tsan "-fsanitize=thread"
    local labels="${ROVELIN_TSAN_LABELS:-^(services|background)\$}"
    # Only what the run needs: the service tests, and with the label "background" the tests of the
    # screens and widgets that hand work to background threads (see tests/CMakeLists.txt).
    local targets=()
    if [[ "$labels" == *background* ]]; then
        targets=(tsan_tests)
    else
        for src in $(find tests/services -name "*_test.cpp"); do
            targets+=("services_$(basename "$src" .cpp)")
        done
    fi
    cmake --build build-tsan --parallel "$JOBS" --target "${targets[@]}"
    # Qt and GLib are not built with ThreadSanitizer: their own synchronisation is invisible to it,
    # so what they do inside is not checked (ignore_noninstrumented_modules), nor the result
    # hand-over of Qt's future templates and map kernels (scripts/sanitizers/tsan.supp); our code,
    # every worker lambda included, is.
    TSAN_OPTIONS="halt_on_error=1:die_after_fork=0:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$ROOT/scripts/sanitizers/tsan.supp" \
        ctest --test-dir build-tsan -L "$labels" --output-on-failure --timeout 600 -j "${ROVELIN_TEST_JOBS:-$(nproc)}"
}

for kind in "${KINDS[@]}"; do
    case "$kind" in
    asan) run_asan ;;
    tsan) run_tsan ;;
    *) echo "unknown sanitizer run: $kind (asan or tsan)" >&2; exit 2 ;;
    esac
done
