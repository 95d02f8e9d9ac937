# Debian packages the project needs, and a helper that installs the missing ones. Sourced by the
# other scripts.

build_packages=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-noto-cjk)
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth x11-utils x11-xserver-utils imagemagick)
fuzz_packages=(clang libclang-rt-14-dev)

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
