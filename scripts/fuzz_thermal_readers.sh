#!/bin/sh
# Builds the libFuzzer targets of the own thermal readers (IS2, FOTRIC, side file of edits) with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer (float-cast-overflow included), seeds them
# from the fixture writer and runs each for a number of executions.
#   scripts/fuzz_thermal_readers.sh [runs] [build folder] [targets…]
# FUZZ_MAX_SECONDS, when set, also bounds each run's time.
# The build folder must hold a normal build with the make_thermal_seeds tool.
set -eu
runs=${1:-100000}
build=${2:-build}
shift 2 2>/dev/null || shift $#
targets=${*:-is2_reader_fuzz fotric_reader_fuzz edits_side_file_fuzz}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/$build/fuzz-thermal
mkdir -p "$out"
qt_flags=$(pkg-config --cflags Qt6Core Qt6Gui)
qt_libs=$(pkg-config --libs Qt6Core Qt6Gui)
json_flags=$(pkg-config --cflags nlohmann_json 2>/dev/null || true)
sources="app/services/thermal/own_thermal_image.cpp app/services/thermal/fluke_is2_image.cpp app/services/thermal/fotric_image.cpp
 app/services/thermal/fluke_edits.cpp app/services/thermal/fluke_is2_service.cpp app/models/flir_types.cpp
 app/models/record_json.cpp app/utils/file_names.cpp app/utils/json.cpp"
flags="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined,float-cast-overflow -fno-sanitize-recover=all"
"$root/$build/tests/tools/make_thermal_seeds" "$out/seeds"
for target in $targets; do
    (cd "$root" && clang++ $flags $qt_flags $json_flags -Iapp fuzz/$target.cpp $sources $qt_libs \
        -o "$out/$target")
done
run() {
    mkdir -p "$out/corpus/$1"
    cp -n "$out/seeds/$2"/* "$out/corpus/$1/" 2>/dev/null || true
    QT_QPA_PLATFORM=offscreen "$out/$1" -runs="$runs" ${FUZZ_MAX_SECONDS:+-max_total_time=$FUZZ_MAX_SECONDS} -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
        "$out/corpus/$1" 2>&1 | tail -n 3
}
for target in $targets; do
    case $target in
    is2_*) run "$target" is2 ;;
    fotric_*) run "$target" fotric ;;
    *) run "$target" edits ;;
    esac
done
