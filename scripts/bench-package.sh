#!/usr/bin/env bash
# Packing 500 MB of photos: the package writer (exchange_tool write-zip) beside cp and zip -0 of
# the same files in the same run. Prints the medians of 3 runs, the writer's speed relative to
# both (1.0 = as fast), and the writer's peak memory, which must not grow with the photos.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ROVELIN_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target exchange_tool >/dev/null
TOOL="$PWD/$BUILD_DIR/tests/tools/exchange_tool"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export ROVELIN_HOME="$WORK/home"
PHOTOS="$WORK/photos"
mkdir -p "$PHOTOS"
COUNT="${PHOTO_COUNT:-500}"
for i in $(seq 1 "$COUNT"); do head -c 1048576 /dev/urandom >"$PHOTOS/foto_$i.jpg"; done
"$TOOL" write-zip 1 "$WORK/init.zip" # creates the database
/usr/bin/python3 - "$ROVELIN_HOME/databases/inspections.db" "$PHOTOS" "$COUNT" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
cur = db.execute("INSERT INTO inspections (created_at, updated_at) VALUES ('2024-01-01', '2024-01-01')")
iid = cur.lastrowid
for i in range(1, int(sys.argv[3]) + 1):
    db.execute("INSERT INTO defects (inspection_id, photo1_path) VALUES (?, ?)", (iid, f"{sys.argv[2]}/foto_{i}.jpg"))
db.commit()
print(iid)
PY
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
echo "photos: $COUNT x 1 MiB"
echo "writer: ${W}s   cp: ${C}s   zip -0: ${Z}s   (medians of 3)"
/usr/bin/python3 -c "import sys; w,c,z=map(float,sys.argv[1:]); print(f'speed vs cp: {c/w:.2f}   speed vs zip -0: {z/w:.2f}   (goal vs cp: >= 0.50)')" "$W" "$C" "$Z"
echo "writer peak memory: $((PEAK_KB / 1024)) MiB"
