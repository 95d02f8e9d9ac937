#!/usr/bin/env bash
# Screenshot of Text4's context menu with the report shown, on a virtual X screen: Qt's own entries
# in Chinese, then the sheet's. Checks that the menu opened and the picture is not blank; the
# picture itself is for a person to look at.
# Usage: context_menu_test.sh PROBE OUTPUT.png
set -euo pipefail
probe=$1
output=$2
mkdir -p "$(dirname "$output")"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash -c '
    set -euo pipefail
    probe=$1 output=$2
    ready=$(mktemp)
    rm -f "$ready"
    "$probe" "$ready" & pid=$!
    trap "kill $pid 2>/dev/null || true; rm -f \"$ready\"" EXIT
    for _ in $(seq 100); do
        [ -s "$ready" ] && break
        sleep 0.1
    done
    [ -s "$ready" ] || { echo "the context menu did not open"; exit 1; }
    import -window root "$output"
' _ "$probe" "$output"
colours=$(convert "$output" -format %k info:)
[ "$colours" -gt 16 ] || { echo "the screenshot is blank ($colours colours)"; exit 1; }
echo "Context menu screenshot: $output"
