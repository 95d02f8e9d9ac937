#!/usr/bin/env bash
# Builds the Debian package and checks it: the .desktop file and the AppStream metainfo validate,
# the package holds exactly the expected files, lintian finds no error, and, under CI as root, it
# installs, opens its window and removes cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${build_packages[@]}" "${test_packages[@]}" "${package_packages[@]}"

cmake --preset default
cmake --build --preset default --target package
deb=$(ls build/default/tarnvik_*_amd64.deb)
echo "Built $deb"

desktop-file-validate app/org.tarnvik.Tarnvik.desktop
xmllint --noout packaging/tarnvik.xml
appstreamcli validate --no-net build/default/packaging/org.tarnvik.Tarnvik.metainfo.xml

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch"
(cd "$scratch" && find . -type f | sort) >"$scratch.files"
cat >"$scratch.expected" <<'LIST'
./usr/bin/tarnvik
./usr/share/applications/org.tarnvik.Tarnvik.desktop
./usr/share/doc/tarnvik/changelog.gz
./usr/share/doc/tarnvik/copyright
./usr/share/icons/hicolor/64x64/apps/tarnvik.png
./usr/share/icons/hicolor/scalable/apps/tarnvik.svg
./usr/share/man/man1/tarnvik.1.gz
./usr/share/man/zh_CN/man1/tarnvik.1.gz
./usr/share/metainfo/org.tarnvik.Tarnvik.metainfo.xml
./usr/share/mime/packages/tarnvik.xml
LIST
if ! diff -u "$scratch.expected" "$scratch.files"; then
    echo "The package's files are not the expected ones"
    exit 1
fi
rm -f "$scratch.expected" "$scratch.files"
# The program carries its own font.
if dpkg-deb -f "$deb" Depends | grep -q fonts-; then echo "A font package among the dependencies"; exit 1; fi
grep -q "License: OFL-1.1" packaging/copyright || { echo "The font's license is missing"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q qt6-translations-l10n ||
    { echo "Qt's translations are not among the dependencies"; exit 1; }

lintian_output=$(lintian --allow-root "$deb" 2>&1 || true)
echo "$lintian_output"
if echo "$lintian_output" | grep -q '^E:'; then
    echo "lintian reports errors"
    exit 1
fi

if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
    apt-get install -y -qq "./$deb"
    tests/screenshot_test.sh /usr/bin/tarnvik build/default/screenshots/installed.png
    # The desktop knows a calculation file and what opens it. The type is asked of GLib, which
    # reads the shared MIME database as file managers do; xdg-mime outside a desktop asks file(1).
    printf '{}' >"$scratch/3号楼.tarnvik"
    [ "$(gio info -a standard::content-type "$scratch/3号楼.tarnvik" |
        sed -n 's/^ *standard::content-type: //p')" = application/x-tarnvik ] ||
        { echo "the calculation file's type is not installed"; exit 1; }
    [ "$(xdg-mime query default application/x-tarnvik)" = org.tarnvik.Tarnvik.desktop ] ||
        { echo "the calculation file does not open with the program"; exit 1; }
    dpkg -r tarnvik
    if dpkg-query -W -f='${Status}' tarnvik 2>/dev/null | grep -q "install ok installed" ||
        [ -e /usr/bin/tarnvik ]; then
        echo "the package did not remove cleanly"
        exit 1
    fi
    echo "Installed, opened and removed cleanly"
fi
