#!/usr/bin/env bash
# Runs the AT-SPI test against the real program: a private D-Bus session, a virtual X screen, the
# accessibility bus, the program with Qt's accessibility on, then the test as the assistive tool.
# Usage: atspi_test.sh BINARY
set -euo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

exec dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    /usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!
    # The program must find the accessibility bus up, or it stays off the bus.
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1 && break
        sleep 0.1
    done
    "$0" & program=$!
    trap "kill $program $bus 2>/dev/null || true" EXIT
    timeout 120 /usr/bin/python3 "$1"
' "$binary" "$here/atspi_test.py" 2> >(grep -v -E "fd limit|^QStandardPaths" >&2)
