#!/usr/bin/env bash
# Runs the locale probe under several locales; every text it prints must be identical to the
# output under C.UTF-8. A locale that is not installed fails the test rather than passing unseen.
set -euo pipefail
probe=$1
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
export QT_QPA_PLATFORM=offscreen

run() {
    LC_ALL=$1 LANG=$1 "$probe" >"$workdir/$1.out" 2>"$workdir/$1.err"
    grep LC_NUMERIC "$workdir/$1.err"
}

run C.UTF-8
status=0
for locale in en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8 ru_RU.UTF-8 zh_CN.UTF-8; do
    normalized=$(echo "$locale" | sed 's/UTF-8/utf8/')
    if ! locale -a | grep -qx "$normalized"; then
        echo "$locale is not installed (scripts/test.sh generates it)"
        status=1
        continue
    fi
    echo -n "$locale: "
    run "$locale"
    if ! cmp -s "$workdir/C.UTF-8.out" "$workdir/$locale.out"; then
        echo "$locale changes what the user reads:"
        diff "$workdir/C.UTF-8.out" "$workdir/$locale.out" | head -20
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "$(grep -c . "$workdir/C.UTF-8.out") lines identical in every locale"
exit "$status"
