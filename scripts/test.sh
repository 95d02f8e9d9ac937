#!/usr/bin/env bash
# Installs what is missing, then configures, builds and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${build_packages[@]}" "${test_packages[@]}"
ensure_locales "${test_locales[@]}"

cmake --preset default
cmake --build --preset default
ctest --preset default
