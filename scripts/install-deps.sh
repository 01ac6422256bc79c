#!/usr/bin/env bash
# Installs the Debian packages that building the program needs, with --test those that testing
# it needs too, with --web those of the program for the browser, with --dist those that make
# every download of a release (cmake --workflow --preset dist), and with --bench those of the
# benchmark. Only missing packages are installed, through sudo when not root. The build packages
# alone build the program and its Debian package; the Windows program needs the cross compiler
# of the test packages as well.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libxcb1-dev fonts-liberation
    fonts-dejavu-core python3)
# The Debian package is built from debian/ by dpkg-buildpackage with debhelper's dh;
# dpkg-buildpackage wants build-essential itself installed.
packages+=(dpkg-dev debhelper build-essential)
if [[ "${1:-}" == "--bench" ]]; then
    # The benchmark's FLTK floor, its frame probe (X DAMAGE and XTEST), and the session bus of
    # the display that stands for a desktop.
    packages+=(libfltk1.3-dev libxdamage-dev libxtst-dev libxext-dev libx11-dev xvfb openbox
        python3-xlib dbus-daemon)
    # The comparison under Wine (bench/run.sh --wine): the cross compiler, Wine and its fonts.
    packages+=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine)
fi
if [[ "${1:-}" == "--web" || "${1:-}" == "--test" || "${1:-}" == "--dist" ]]; then
    # The program for the browser: Emscripten, and Debian's Python with fontTools and brotli,
    # which cut the page's fonts from Liberation Sans 2 (SIL OFL 1.1); Node with jsdom, on which
    # the built program writes its window into the page, and terser, which shortens its script;
    # rcssmin, which writes the page's style sheet without what the browser does not need.
    packages+=(emscripten python3-fonttools python3-brotli fonts-liberation2 nodejs node-jsdom
        node-terser python3-rcssmin)
fi
if [[ "${1:-}" == "--dist" || "${1:-}" == "--test" ]]; then
    # A release: the Windows program's cross compiler; wixl, which writes the Windows installer,
    # and olefile, with which its summary is dated by the commit; msitools mends one table of it
    # and reads the installer back in the release's tests, lintian judges the package there, pefile reads the .exe.
    packages+=(g++-mingw-w64-x86-64-posix wixl msitools python3-olefile lintian python3-pefile)
fi
if [[ "${1:-}" == "--test" ]]; then
    # The page's tests: Debian's Chromium, driven from Node (npm installs playwright-core).
    packages+=(chromium nodejs)
    command -v npm >/dev/null || packages+=(npm)
    # GoogleTest for the unit tests; a virtual X display, a window manager and the tools that
    # drive the program from outside for the end-to-end tests.
    packages+=(libgtest-dev xvfb xauth openbox xclip imagemagick valgrind python3-xlib)
    # Checks of the menu entry, the AppStream file and the icons; the accessibility bus and
    # its Python client for the accessibility tests.
    packages+=(desktop-file-utils appstream librsvg2-bin file fontconfig dbus-daemon at-spi2-core
        python3-pyatspi gir1.2-atspi-2.0)
    # The Windows program: the MinGW-w64 cross compiler, and Wine with its fonts to run it under.
    packages+=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine)
    # lintian judges the Debian package; pefile reads the Windows program's resources back.
    packages+=(lintian python3-pefile)
    # The forge's workflow files are read with PyYAML for the check of what their steps call.
    packages+=(python3-yaml)
    # A minimal Debian root in which the build packages alone must build the program.
    packages+=(debootstrap)
    # The format gate over the C++ sources.
    packages+=(clang-format)
    # The description parser's fuzz target: clang with libFuzzer and the sanitizers' runtimes.
    packages+=(clang libclang-rt-dev)
    # Qt's Wayland platform, which the program must try and leave quietly where no Wayland is,
    # and weston's headless compositor for the end-to-end tests on Wayland.
    packages+=(qt6-wayland weston)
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
