#!/usr/bin/env bash
# Checks that no layer of app/ reaches up:
#   core (models, utils, data, l10n) includes no service, widget, screen or Qt widget header;
#   services include no widget, screen or Qt widget header;
#   utils include no record (models, domain);
#   widgets include no screen and no service;
#   a wing of services/ or screens/ includes only the wings its line of scripts/wings.txt names;
#   a screen wing includes of the shell (the files at app/screens' root) only the services it is
#   handed and the root component, never the router (screen_targets.h, module_pages.h,
#   main_window.h, app_startup.h: what puts the wings together);
#   the wing table has no cycle.
# Usage: check-layers.sh [SOURCE_ROOT]   prints each offending file:line and exits 1 when there is one.
#        check-layers.sh --cycles TABLE   prints each cycle of a wing table and exits 1 when there is one.
#        check-layers.sh --self-test      proves that the check catches a wrong include and a cycle.
set -euo pipefail

# The cycles of a wing table: each printed once as "a -> b -> ... -> a", starting at the wing that
# comes first in the table.
table_cycles() { # table_cycles TABLE
    local -A deps=() state=() # state: 1 on the path being walked, 2 done
    local order=() wing rest
    while read -r wing rest; do
        [[ -z "$wing" || "$wing" == \#* ]] && continue
        wing=${wing%:}
        order+=("$wing")
        deps[$wing]=$rest
    done <"$1"
    local found=0 path=()
    visit() {
        local at=$1 next i
        state[$at]=1
        path+=("$at")
        for next in ${deps[$at]:-}; do
            if [ "${state[$next]:-0}" = 1 ]; then
                # The cycle is the part of the path from the earlier visit of next.
                for ((i = 0; i < ${#path[@]}; i++)); do [ "${path[$i]}" = "$next" ] && break; done
                echo "${path[*]:$i} $next" | sed 's/ / -> /g'
                found=1
            elif [ "${state[$next]:-0}" = 0 ]; then
                visit "$next"
            fi
        done
        unset 'path[${#path[@]}-1]'
        state[$at]=2
    }
    for wing in "${order[@]}"; do
        [ "${state[$wing]:-0}" = 0 ] && visit "$wing"
    done
    return $found
}

if [ "${1:-}" = "--cycles" ]; then
    table_cycles "$2"
    exit $?
fi

if [ "${1:-}" = "--self-test" ]; then
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/app/models" "$tmp/app/services" "$tmp/app/widgets" "$tmp/app/screens"
    # The wings of the real table, without the service wings' dependencies, so that the include
    # cases are judged by a table without a cycle.
    sed -E 's/^(services\/[a-z0-9_]+:).*/\1/' "$(cd "$(dirname "$0")" && pwd)/wings.txt" >"$tmp/wings.txt"
    export LAYERS_WING_TABLE="$tmp/wings.txt"
    printf '#include "models/a.h"\n' >"$tmp/app/models/fine.cpp"
    "$0" "$tmp" >/dev/null || { echo "self-test: a clean tree was refused"; exit 1; }
    cases=(
        'app/models/bad.cpp|#include "services/database/database_service.h"'
        'app/utils/bad.h|#include <QWidget>'
        'app/l10n/bad.cpp|#include <QtWidgets/QLabel>'
        'app/services/bad.cpp|#include "widgets/snack_bar.h"'
        'app/services/bad.h|#include <QPdfView>'
        'app/widgets/bad.cpp|#include "screens/home/home_page.h"'
        'app/widgets/bad.h|#include "services/photos/photo_service.h"'
        'app/utils/bad.cpp|#include "models/defect.h"'
        'app/services/readers/bad.cpp|#include "services/report/report_engine.h"'
        'app/screens/solar/bad.cpp|#include "screens/defects/defect_detail_page.h"'
        'app/screens/nowhere/bad.cpp|#include "models/defect.h"'
        'app/screens/solar/bad.cpp|#include "screens/screen_targets.h"'
        'app/screens/home/bad.h|#include "screens/module_pages.h"'
        'app/screens/shared/bad.cpp|#include "screens/main_window.h"'
    )
    for c in "${cases[@]}"; do
        file=${c%%|*}
        line=${c#*|}
        mkdir -p "$(dirname "$tmp/$file")"
        printf '// first line\n%s\n' "$line" >"$tmp/$file"
        if out=$("$0" "$tmp"); then
            echo "self-test: '$line' in $file was not caught"
            exit 1
        fi
        grep -qE "^($file:2:|$(dirname "$file")/ )" <<<"$out" || { echo "self-test: $file:2 not named in: $out"; exit 1; }
        rm "$tmp/$file"
        rmdir "$(dirname "$tmp/$file")" 2>/dev/null || true
    done
    printf 'a: b\nb: c\nc:\nd: a\n' >"$tmp/acyclic.txt"
    "$0" --cycles "$tmp/acyclic.txt" >/dev/null || { echo "self-test: an acyclic table was refused"; exit 1; }
    printf 'a: b\nb: c\nc: a d\nd:\ne: e\n' >"$tmp/cyclic.txt"
    out=$("$0" --cycles "$tmp/cyclic.txt") && { echo "self-test: a cyclic table was not caught"; exit 1; }
    [ "$out" = $'a -> b -> c -> a\ne -> e' ] || { echo "self-test: wrong cycles: $out"; exit 1; }
    echo "self-test passed"
    exit 0
fi

wing_table=${LAYERS_WING_TABLE:-"$(cd "$(dirname "$0")" && pwd)/wings.txt"}
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

# Every header of Qt's widget modules, as <Name> or <Module/Name>.
qt_include=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
widget_headers=$(for m in QtWidgets QtPdfWidgets QtSvgWidgets QtOpenGLWidgets; do
    [ -d "$qt_include/$m" ] && ls "$qt_include/$m"
done | sed 's/\.h$//' | sort -u | paste -sd'|' -)
qt_widgets="#include *<((QtWidgets|QtPdfWidgets|QtSvgWidgets|QtOpenGLWidgets)/[^>]*|(${widget_headers:-QWidget}))>"

status=0
check() { # check DIRS... -- REGEX DESCRIPTION
    local dirs=() regex desc
    while [ "$1" != "--" ]; do dirs+=("$1"); shift; done
    shift
    regex=$1 desc=$2
    local existing=()
    for d in "${dirs[@]}"; do [ -d "$d" ] && existing+=("$d"); done
    [ ${#existing[@]} -eq 0 ] && return 0
    local hits
    hits=$(grep -rnE --include='*.h' --include='*.cpp' "$regex" "${existing[@]}" || true)
    if [ -n "$hits" ]; then
        while IFS= read -r hit; do echo "$hit   <- $desc"; done <<<"$hits"
        status=1
    fi
}

core=(app/models app/domain app/utils app/data app/l10n)
check "${core[@]}" -- '#include *"(services|widgets|screens)/' "the core includes no service or user interface"
check app/utils -- '#include *"(models|domain)/' "utils are pure: no record (domain rules live in app/domain)"
check "${core[@]}" app/services -- "$qt_widgets" "no Qt widget header below the user interface"
check app/services -- '#include *"(widgets|screens)/' "services include no user interface"
check app/widgets -- '#include *"(screens|services)/' "shared controls include no screen and no service (data-bound parts live in the screens' wings)"

# The wings: each folder of app/services and app/screens holds one feature. A wing includes its own
# files, the layers below it and the wings its line names; the files at app/screens' root are the
# shell (start-up, main window, navigation targets, the module registry), which every screen wing may
# reach through their headers and which alone puts the wings together. A new wing needs its line.
declare -A allowed=()
while read -r wing deps; do
    [[ -z "$wing" || "$wing" == \#* ]] && continue
    allowed[${wing%:}]=" $deps "
done <"$wing_table"
for layer in services screens; do
    [ -d "app/$layer" ] || continue
    for dir in app/$layer/*/; do
        [ -d "$dir" ] || continue
        wing="$layer/$(basename "$dir")"
        if [ -z "${allowed[$wing]+x}" ]; then
            echo "$dir   <- wing $wing is not in $(basename "$wing_table")"
            status=1
            continue
        fi
        while IFS= read -r hit; do
            [ -z "$hit" ] && continue
            target=$(sed -E 's/.*#include *"((services|screens)\/[a-z0-9_]+)\/.*/\1/' <<<"$hit")
            [ "$target" = "$wing" ] && continue
            [[ "$layer" == screens && "$target" == services/* ]] && continue
            [[ "${allowed[$wing]}" == *" $target "* ]] && continue
            echo "$hit   <- $wing may not include $target (scripts/$(basename "$wing_table"))"
            status=1
        done < <(grep -rnE --include='*.h' --include='*.cpp' '#include *"(services|screens)/[a-z0-9_]+/' "$dir" || true)
    done
done

# Of the shell a page is handed its services and may reach the root component; the router (every
# other file at app/screens' root) puts the wings together and opens pages for them, so a wing
# that included it would depend on every other wing. A page reaches other pages through the
# PageTargets it is handed.
shell_for_pages='screen_services|vidurir_app'
if [ -d app/screens ]; then
    while IFS= read -r hit; do
        [ -z "$hit" ] && continue
        [[ "$hit" =~ \#include\ *\"screens/($shell_for_pages)\.h\" ]] && continue
        echo "$hit   <- a wing does not include the shell's router (it is handed PageTargets)"
        status=1
    done < <(find app/screens -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) -print0 |
        xargs -0r grep -HnE '#include *"screens/[a-z0-9_]+\.h"' || true)
fi

# The wings depend on each other in one direction only.
if ! cycles=$(table_cycles "$wing_table"); then
    while IFS= read -r cycle; do echo "$(basename "$wing_table"): $cycle   <- the wing table has a cycle"; done <<<"$cycles"
    status=1
fi
exit $status
