#!/usr/bin/env bash
# Packing 500 MB of photos: the package writer (exchange_tool write-zip) beside cp and zip -0 of
# the same files in the same run. Prints the medians of 3 runs, the writer's speed relative to
# both (1.0 = as fast), and the writer's peak memory, which must not grow with the photos.
# Then reading back a package of about 2 GB (IMPORT_PHOTO_COUNT photos of 3.5 MB, 600 by default)
# into fresh homes: the reader's peak memory (median of 3, goal < 150 MiB) must not grow with the
# package either.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target exchange_tool >/dev/null
TOOL="$PWD/$BUILD_DIR/tests/tools/exchange_tool"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export ROVELIN_HOME="$WORK/home"
# The writer packs only files inside the documents folder, so the photos live there.
PHOTOS="$ROVELIN_HOME/documents/bench_photos"
mkdir -p "$PHOTOS"
COUNT="${PHOTO_COUNT:-500}"
for i in $(seq 1 "$COUNT"); do head -c 1048576 /dev/urandom >"$PHOTOS/foto_$i.jpg"; done
"$TOOL" write-zip 1 "$WORK/init.zip" # creates the database
# One inspection whose defects name the photos 1..count of a folder.
add_inspection() { # database, photo folder, count
    /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
cur = db.execute("INSERT INTO inspections (created_at, updated_at) VALUES ('2024-01-01', '2024-01-01')")
iid = cur.lastrowid
for i in range(1, int(sys.argv[3]) + 1):
    db.execute("INSERT INTO defects (inspection_id, photo1_path) VALUES (?, ?)", (iid, f"{sys.argv[2]}/foto_{i}.jpg"))
db.commit()
print(iid)
PY
}
add_inspection "$ROVELIN_HOME/databases/inspections.db" "$PHOTOS" "$COUNT"
ID=1
median() { sort -n | sed -n 2p; }
seconds() { /usr/bin/python3 -c 'import sys,time,subprocess; t=time.perf_counter(); subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL); print(f"{time.perf_counter()-t:.3f}")' "$@"; }
WRITER=() CP=() ZIP=()
for run in 1 2 3; do
    rm -rf "$WORK/out.zip" "$WORK/copy" "$WORK/plain.zip"
    sync
    WRITER+=("$(seconds "$TOOL" write-zip "$ID" "$WORK/out.zip")")
    CP+=("$(seconds cp -r "$PHOTOS" "$WORK/copy")")
    ZIP+=("$(seconds zip -q -0 -r "$WORK/plain.zip" "$PHOTOS")")
done
W=$(printf '%s\n' "${WRITER[@]}" | median)
C=$(printf '%s\n' "${CP[@]}" | median)
Z=$(printf '%s\n' "${ZIP[@]}" | median)
rm -f "$WORK/out.zip"
PEAK_KB=$(/usr/bin/time -f %M "$TOOL" write-zip "$ID" "$WORK/out.zip" 2>&1 >/dev/null | tail -1)
unzip -tq "$WORK/out.zip" >/dev/null
test "$(unzip -Z1 "$WORK/out.zip" | grep -c 'foto_')" -eq "$COUNT"
echo "photos: $COUNT x 1 MiB"
echo "writer: ${W}s   cp: ${C}s   zip -0: ${Z}s   (medians of 3)"
/usr/bin/python3 -c "import sys; w,c,z=map(float,sys.argv[1:]); print(f'speed vs cp: {c/w:.2f}   speed vs zip -0: {z/w:.2f}   (goal vs cp: >= 0.50)')" "$W" "$C" "$Z"
echo "writer peak memory: $((PEAK_KB / 1024)) MiB"

# Reading a large package back.
IMPORT_COUNT="${IMPORT_PHOTO_COUNT:-600}"
BIG="$WORK/big"
BIG_PHOTOS="$BIG/home/documents/bench_photos"
mkdir -p "$BIG_PHOTOS"
for i in $(seq 1 "$IMPORT_COUNT"); do head -c 3500000 /dev/urandom >"$BIG_PHOTOS/foto_$i.jpg"; done
ROVELIN_HOME="$BIG/home" "$TOOL" write-zip 1 "$BIG/init.zip" # creates the database
add_inspection "$BIG/home/databases/inspections.db" "$BIG_PHOTOS" "$IMPORT_COUNT" >/dev/null
ROVELIN_HOME="$BIG/home" "$TOOL" write-zip 1 "$BIG/pakket.zip"
test "$(unzip -Z1 "$BIG/pakket.zip" | grep -c 'foto_')" -eq "$IMPORT_COUNT"
rm -rf "$BIG/home" "$BIG/init.zip"
PACKAGE_MB=$(( $(stat -c %s "$BIG/pakket.zip") / 1024 / 1024 ))
IMPORTS=()
for run in 1 2 3; do
    rm -rf "$BIG/home"
    IMPORTS+=("$(ROVELIN_HOME="$BIG/home" /usr/bin/time -f %M "$TOOL" import-zip "$BIG/pakket.zip" 2>&1 >/dev/null | tail -1)")
    test "$(find "$BIG/home/documents/photos" -name '*foto_*' | wc -l)" -eq "$IMPORT_COUNT"
done
IMPORT_KB=$(printf '%s\n' "${IMPORTS[@]}" | median)
echo "package of $PACKAGE_MB MiB ($IMPORT_COUNT x 3.5 MB): import peak memory $((IMPORT_KB / 1024)) MiB (median of 3; goal < 150 MiB)"
