#!/usr/bin/env bash
# Checks that no layer of app/ reaches up:
#   core (models, utils, data, l10n) includes no service, widget, screen or Qt widget header;
#   services include no widget, screen or Qt widget header;
#   utils include no record (models, domain);
#   widgets include no screen and no service;
#   a wing of services/ or screens/ includes only the wings its line of scripts/wings.txt names.
# Usage: check-layers.sh [SOURCE_ROOT]   prints each offending file:line and exits 1 when there is one.
#        check-layers.sh --self-test      proves that the check catches a wrong include.
set -euo pipefail

if [ "${1:-}" = "--self-test" ]; then
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/app/models" "$tmp/app/services" "$tmp/app/widgets" "$tmp/app/screens"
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
    echo "self-test passed"
    exit 0
fi

wing_table="$(cd "$(dirname "$0")" && pwd)/wings.txt"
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
exit $status
