#!/usr/bin/env bash
# The estate's PDF: times `tarnvik --batch FILE --pdf OUT` on generated estates of 100 and 1,000
# buildings, on one core, and prints the time per page and the peak memory of each.
# Usage: estate_bench.sh TARNVIK [WORK_DIR]
set -euo pipefail
binary=$1
work=${2:-$(mktemp -d)}
mkdir -p "$work"
for buildings in 100 1000; do
    file=$work/estate-$buildings.csv
    {
        echo "label,class,total,structure,groundwater"
        for i in $(seq 1 "$buildings"); do
            echo "楼$i,$((i % 4 + 1)),$(( (i * 37) % 1990 + 10 )),$([ $((i % 3)) -eq 0 ] && echo concrete-low || echo brick),$([ $((i % 2)) -eq 0 ] && echo yes || echo no)"
        done
    } >"$file"
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/memory" taskset -c 1 "$binary" --batch "$file" \
        --pdf "$work/estate-$buildings.pdf" --output /dev/null 2>/dev/null || true
    end=$(date +%s%N)
    pages=$(pdfinfo "$work/estate-$buildings.pdf" | awk '/^Pages:/ {print $2}')
    milliseconds=$(( (end - start) / 1000000 ))
    echo "$buildings buildings: $pages pages in $milliseconds ms," \
        "$(awk -v t="$milliseconds" -v p="$pages" 'BEGIN {printf "%.2f", t / p}') ms a page," \
        "peak memory $(cat "$work/memory") kB"
done
