#!/bin/sh
# Stand-in for the thermal-camera tool, driven by the files of the folder in FAKE_IRBRIDGE_DIR:
#   calls   every run appends its arguments, one per line, then a line "--end--"
#   delay   seconds to wait before answering
#   ppm     copied to the third argument when it names a PPM file (the picture commands)
#   stderr  written to standard error
#   stdout  written to standard output (the answer)
#   exit    the exit code (0 when missing)
dir="${FAKE_IRBRIDGE_DIR:?FAKE_IRBRIDGE_DIR not set}"
{
    for word in "$@"; do
        printf '%s\n' "$word"
    done
    echo "--end--"
} >>"$dir/calls"
[ -f "$dir/delay" ] && sleep "$(cat "$dir/delay")"
case "$3" in
*.ppm) [ -f "$dir/ppm" ] && cp "$dir/ppm" "$3" ;;
esac
[ -f "$dir/stderr" ] && cat "$dir/stderr" >&2
[ -f "$dir/stdout" ] && cat "$dir/stdout"
if [ -f "$dir/exit" ]; then
    exit "$(cat "$dir/exit")"
fi
exit 0
