#!/usr/bin/env bash
# Installs what is missing, builds, and opens the window. With --web: builds the page instead and
# serves it on 127.0.0.1 (port TARNVIK_PORT, default 8000) until interrupted.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

if [ "${1:-}" = --web ]; then
    ensure_packages "${build_packages[@]}" "${web_packages[@]}"
    cmake --preset web
    cmake --build --preset web --target tarnvik_site
    site=build/web/web/page/site
    port=${TARNVIK_PORT:-8000}
    echo "Serving the page at http://127.0.0.1:$port/ (Ctrl+C stops it)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
ensure_packages "${build_packages[@]}"

cmake --preset default -DTARNVIK_BUILD_TESTS=OFF -DTARNVIK_BUILD_BENCH=OFF
cmake --build --preset default --target tarnvik
binary=build/default/app/tarnvik

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Built $binary, but this machine has no display to open the window on."
    if command -v xvfb-run >/dev/null; then
        echo "To run it on a virtual display:  xvfb-run -a -s '-screen 0 1024x768x24' $binary"
    else
        echo "Install xvfb to run it on a virtual display, or run it on a desktop."
    fi
    exit 0
fi
exec "$binary"
