#!/usr/bin/env bash
# Runs the same random cases through the native engine and through its WebAssembly module under
# node, and requires the same digests. On a difference, prints the first line where they part.
# usage: differential_test.sh <native program> <module .js> [conversion cases] [calculation cases]
# Without the module it skips (exit 77), unless TARNVIK_REQUIRE_WEB=1.
set -euo pipefail
native=$1
module=$2
conversions=${3:-1000000}
calculations=${4:-100000}

if [ ! -f "$module" ]; then
    echo "No WebAssembly module at $module (cmake --preset web && cmake --build --preset web)"
    [ "${TARNVIK_REQUIRE_WEB:-}" = 1 ] && exit 1
    exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
start=$(date +%s%N)
"$native" digests "$conversions" "$calculations" >"$scratch/native" &
native_run=$!
node "$module" digests "$conversions" "$calculations" >"$scratch/wasm"
wait "$native_run"
seconds=$(( ($(date +%s%N) - start) / 1000000 ))
blocks=$(wc -l <"$scratch/native")

if [ "$blocks" -gt 0 ] && cmp -s "$scratch/native" "$scratch/wasm"; then
    echo "$conversions conversion cases and $calculations calculations: native and WebAssembly" \
         "agree in all $blocks blocks ($((seconds / 1000)).$((seconds % 1000 / 100)) s)"
    exit 0
fi

first=$(diff "$scratch/native" "$scratch/wasm" | grep -m1 '^[<>]' | cut -c3- || true)
echo "Native and WebAssembly part in block: $first"
read -r section block _ <<<"$first"
"$native" lines "$section" "$block" >"$scratch/native-lines"
node "$module" lines "$section" "$block" >"$scratch/wasm-lines"
diff "$scratch/native-lines" "$scratch/wasm-lines" | head -n 4 || true
exit 1
