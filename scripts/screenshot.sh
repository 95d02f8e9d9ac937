#!/usr/bin/env bash
# Starts the real program on a virtual screen and takes a screenshot of the whole screen.
# Usage: screenshot.sh BINARY OUTPUT.png [extra Xvfb screen spec, default 800x600x24]
set -euo pipefail
binary=$1
output=$2
screen=${3:-800x600x24}
xvfb-run -a -s "-screen 0 $screen ${XVFB_EXTRA:-}" bash -c '
    "$0" & pid=$!
    for _ in $(seq 50); do
        xwininfo -root -tree 2>/dev/null | grep -q "Tarnvik选型" && break
        sleep 0.2
    done
    sleep 0.5
    import -window root "$1"
    xwininfo -root -tree | grep "Tarnvik选型" || true
    kill $pid' "$binary" "$output"
