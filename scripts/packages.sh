# Debian packages the project needs, and a helper that installs the missing ones. Sourced by the
# other scripts.

build_packages=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-noto-cjk)
test_packages=(locales libgtest-dev libbenchmark-dev xvfb xauth x11-utils x11-xserver-utils imagemagick
    dbus at-spi2-core python3-pyatspi)
fuzz_packages=(clang libclang-rt-14-dev)
package_packages=(dpkg-dev fakeroot file desktop-file-utils appstream lintian)

ensure_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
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
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    for locale in "${missing[@]}"; do
        "${sudo[@]}" sed -i "s/^# *\($locale UTF-8\)/\1/" /etc/locale.gen
    done
    "${sudo[@]}" locale-gen
}
