#!/usr/bin/env bash
# Installs the Debian packages that building the program needs, and with --test those that
# testing it needs too. Only missing packages are installed; through sudo when not root.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libxcb1-dev fonts-liberation
    fonts-dejavu-core)
if [[ "${1:-}" == "--test" ]]; then
    # GoogleTest for the unit tests; a virtual X display, a window manager and the tools that
    # drive the program from outside for the end-to-end tests.
    packages+=(libgtest-dev xvfb xauth openbox xdotool x11-utils xclip imagemagick python3)
fi

missing=()
for package in "${packages[@]}"; do
    if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]]; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
