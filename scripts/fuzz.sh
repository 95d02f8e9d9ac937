#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time (seconds, default 30) from the seed
# corpus in fuzz/corpus. Exits non-zero on any finding; findings are kept in build/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${build_packages[@]}" "${fuzz_packages[@]}"
seconds=${1:-30}

cmake --preset fuzz
cmake --build --preset fuzz
findings=build/fuzz/findings
mkdir -p "$findings"
for target in conversions calculate strict_reading batch arguments saved_calculation workbook \
    workbook_xml; do
    corpus=build/fuzz/corpus/$target
    mkdir -p "$corpus"
    cp -n fuzz/corpus/$target/* "$corpus"/
    # A workbook's seeds are whole spreadsheets.
    max_len=4096
    [[ $target == workbook* ]] && max_len=65536
    echo "Fuzzing $target for $seconds seconds"
    if ! build/fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=$max_len \
        -artifact_prefix="$findings/$target-" "$corpus" >"$findings/$target.log" 2>&1; then
        tail -n 40 "$findings/$target.log"
        echo "fuzz_$target found a fault; see $findings"
        exit 1
    fi
    tail -n 1 "$findings/$target.log"
done
