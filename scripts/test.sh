#!/usr/bin/env bash
# Installs what is missing, then configures, builds and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${build_packages[@]}" "${test_packages[@]}" "${web_packages[@]}"
ensure_locales "${test_locales[@]}"

# The WebAssembly build first: the differential test compares the native engine with it.
cmake --preset web
cmake --build --preset web
cmake --preset default
cmake --build --preset default
TARNVIK_REQUIRE_WEB=1 ctest --preset default
