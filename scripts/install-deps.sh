#!/usr/bin/env bash
# Installs every build, test and run dependency from Debian packages, only when missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config lld
    libsdl2-dev libsdl2-mixer-dev
    libbullet-dev librecast-dev
    libimgui-dev libstb-dev
    libsqlite3-dev sqlite3
    libtweeny-dev nlohmann-json3-dev libcli11-dev
    libspdlog-dev libfmt-dev libglm-dev
    libtinygltf-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri libegl-mesa0
)
# Fuzzing (scripts/fuzz.sh): clang with its libFuzzer and sanitizer runtimes.
packages+=(clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
