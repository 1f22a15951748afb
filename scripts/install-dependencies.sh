#!/usr/bin/env bash
# Installs everything Quorlane needs to build, test and run on Debian 12.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git ccache
    juce-modules-source
    libxsimd-dev
    libfftw3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libjack-jackd2-dev
    jackd2 jack-capture jalv ardour audacity xdotool gdb
    lv2-dev lilv-utils liblilv-dev sordi
    xvfb xauth fonts-dejavu-core
    sox espeak-ng
    clang-format
    clang libclang-rt-14-dev
)

run_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    run_as_root apt-get update
    run_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
