#!/usr/bin/env bash
# Runs the page's browser tests on the built site, in chromium and in firefox-esr. $1: the site
# folder; $2: where the screenshots go. Exits 77 (skipped) when the page is not built, unless
# TARNVIK_REQUIRE_WEB=1.
set -euo pipefail
site=$1
screenshots=$2
if [ ! -f "$site/tarnvik.wasm" ]; then
    echo "The page is not built in $site: cmake --preset web && cmake --build --preset web"
    [ "${TARNVIK_REQUIRE_WEB:-}" = 1 ] && exit 1
    exit 77
fi
cd "$(dirname "$0")"
[ -f node_modules/.package-lock.json ] || PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
export TARNVIK_SITE=$site TARNVIK_SCREENSHOTS=$screenshots
status=0
# The cases of page.test.mjs in each browser; the service worker's, through chromium's DevTools protocol.
TARNVIK_BROWSER=chromium node --test --test-concurrency=1 page.test.mjs saved_calculation.test.mjs estate.test.mjs chromium.test.mjs || status=1
TARNVIK_BROWSER=firefox TARNVIK_SCREENSHOTS=$screenshots/firefox node --test --test-concurrency=1 page.test.mjs saved_calculation.test.mjs estate.test.mjs || status=1
exit $status
