#!/usr/bin/env bash
# Starts the real program on a virtual X screen, takes a screenshot of its window and checks what
# needs no judgement: the window's size and that it is not blank.
# Usage: screenshot_test.sh BINARY OUTPUT.png [QT_SCALE_FACTOR, default 1] [screen dpi, default 96]
set -euo pipefail
binary=$1
output=$2
scale=${3:-1}
dpi=${4:-96}
mkdir -p "$(dirname "$output")"

# The window is 518 x 295 device-independent pixels; Qt scales it by the factor and by dpi / 96.
ratio=$(awk -v s="$scale" -v d="$dpi" 'BEGIN { print s * d / 96 }')
expected_width=$(awk -v r="$ratio" 'BEGIN { printf "%d", 518 * r + 0.5 }')
expected_height=$(awk -v r="$ratio" 'BEGIN { printf "%d", 295 * r + 0.5 }')

export QT_SCALE_FACTOR=$scale
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1920x1080x24 -dpi $dpi -noreset" bash -c '
    set -euo pipefail
    binary=$1 output=$2 dpi=$3
    echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
    "$binary" & pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    window=
    for _ in $(seq 100); do
        window=$(xwininfo -root -tree 2>/dev/null | awk "/Tarnvik选型/ { print \$1; exit }")
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "the window did not appear"; exit 1; }
    sleep 1
    import -window "$window" "$output"
' screenshot "$binary" "$output" "$dpi"

read -r width height < <(identify -format '%w %h\n' "$output")
echo "screenshot $output: ${width}x${height} (expected ${expected_width}x${expected_height})"
within_one() { [ $(($1 - $2)) -le 1 ] && [ $(($2 - $1)) -le 1 ]; }
within_one "$width" "$expected_width" && within_one "$height" "$expected_height" ||
    { echo "the window has the wrong size"; exit 1; }

# A blank window would have one colour; the real one has text, frames and a selection.
colours=$(convert "$output" -format '%k' info:)
echo "distinct colours: $colours"
[ "$colours" -gt 50 ] || { echo "the window looks blank"; exit 1; }
