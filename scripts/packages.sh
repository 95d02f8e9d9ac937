# Debian packages and locales the project needs, and helpers that install the missing ones.
# Sourced by the other scripts.

# fonts-noto-cjk, fonttools and brotli make the program's font subset and its WOFF2 form; libzip,
# expat, FreeXL and libgsf read workbooks, libxlsxwriter writes them.
build_packages=(cmake ninja-build g++ pkgconf libfast-float-dev libfmt-dev qt6-base-dev libgl-dev
    fonts-noto-cjk libzip-dev libexpat1-dev libfreexl-dev libgsf-1-dev libxlsxwriter-dev
    python3-fonttools python3-brotli qt6-translations-l10n)
test_packages=(locales libgtest-dev libbenchmark-dev xvfb xauth x11-utils x11-xserver-utils imagemagick
    dbus at-spi2-core python3-pyatspi poppler-utils)
fuzz_packages=(clang libclang-rt-14-dev)
# The page: esbuild shortens its script, rsvg-convert draws its install icons; its browser tests
# drive Debian's chromium through playwright-core and firefox-esr through puppeteer-core, from npm.
web_packages=(emscripten esbuild librsvg2-bin nodejs chromium firefox-esr)
package_packages=(dpkg-dev fakeroot file desktop-file-utils appstream lintian libxml2-utils
    shared-mime-info libglib2.0-bin xdg-utils)

# Runs a command as root: directly when root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    # Passed through env, as sudo would drop it from the environment.
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The locales the locale test runs under.
test_locales=(en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8 ru_RU.UTF-8 zh_CN.UTF-8)

ensure_locales() {
    local missing=()
    for locale in "$@"; do
        locale -a 2>/dev/null | grep -qx "${locale/UTF-8/utf8}" || missing+=("$locale")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Generating locales: ${missing[*]}"
    for locale in "${missing[@]}"; do
        as_root sed -i "s/^# *\($locale UTF-8\)/\1/" /etc/locale.gen
    done
    as_root locale-gen
}

# npm for the browser tests: Debian's package, unless the installed node brings its own npm (as
# some node builds do, whose package then conflicts with Debian's npm).
ensure_npm() {
    command -v npm >/dev/null || ensure_packages npm
}
