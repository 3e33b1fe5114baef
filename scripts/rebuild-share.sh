#!/usr/bin/env bash
# Prints how many compile units of a build depend on a header (directly or through other headers),
# read from the dependency log ninja keeps, and their share of all compile units: what touching
# that header rebuilds.
# Usage: rebuild-share.sh BUILD_DIR HEADER [HEADER...]
#        e.g. scripts/rebuild-share.sh build app/models/defect.h
#        rebuild-share.sh --list BUILD_DIR HEADER   also lists the dependent compile units.
set -euo pipefail

list=0
if [ "${1:-}" = "--list" ]; then
    list=1
    shift
fi
if [ $# -lt 2 ]; then
    sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
build=$(realpath "$1")
shift
[ -f "$build/build.ninja" ] || { echo "no ninja build in $build" >&2; exit 2; }

deps=$(mktemp)
trap 'rm -f "$deps"' EXIT
ninja -C "$build" -t deps >"$deps"

# A relative header names a file of the build's source tree.
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
[ -n "$source" ] || source=$PWD

for header in "$@"; do
    case $header in
        /*) target=$(realpath -m "$header") ;;
        *) target=$(realpath -m "$source/$header") ;;
    esac
    # Each record starts with "OBJECT: #deps N, ..." and lists its inputs indented, relative to the
    # build dir or absolute; an input names the header when it resolves to the same path.
    awk -v build="$build" -v target="$target" -v list="$list" '
        function resolve(p,    n, i, parts, out, k) {
            if (substr(p, 1, 1) != "/")
                p = build "/" p
            n = split(p, parts, "/")
            k = 0
            for (i = 1; i <= n; i++) {
                if (parts[i] == "" || parts[i] == ".")
                    continue
                if (parts[i] == "..") {
                    if (k > 0) k--
                    continue
                }
                out[++k] = parts[i]
            }
            p = ""
            for (i = 1; i <= k; i++)
                p = p "/" out[i]
            return p
        }
        /^[^ \t].*: #deps / {
            unit = $0
            sub(/: #deps .*/, "", unit)
            units++
            hit = 0
            next
        }
        /^[ \t]+/ {
            if (hit)
                next
            dep = $1
            # Cheap name test first; resolve only paths ending in the same file name.
            n = split(dep, d, "/")
            m = split(target, t, "/")
            if (d[n] != t[m])
                next
            if (resolve(dep) == target) {
                hit = 1
                hits++
                if (list)
                    print "  " unit
            }
        }
        END {
            if (units == 0) {
                print "no compile units in the dependency log (build first)" > "/dev/stderr"
                exit 1
            }
            printf "%s: %d of %d compile units (%.1f %%)\n", FILE_LABEL, hits, units, 100.0 * hits / units
        }
    ' FILE_LABEL="$header" "$deps"
done
