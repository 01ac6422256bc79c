#!/usr/bin/env bash
# Builds everything and runs every test. First the C++ sources must pass the format gate
# (scripts/check-format.sh), and the README's first command is run in a minimal
# Debian 12 root with only the build packages (scripts/check-fresh-build.sh). Then the suite —
# unit tests, the in-process GUI tests on Qt's offscreen platform and the end-to-end tests,
# which start their own virtual X displays — runs in the ordinary debug build (build/default)
# and with AddressSanitizer and UndefinedBehaviorSanitizer (build/sanitize); then the Windows
# program is cross-built (build/windows) and its unit and end-to-end tests run under Wine; then
# the program for the browser is built with Emscripten (build/web) and its page tested in Chromium,
# and the description parser's fuzz target is built with clang and run for a minute (build/fuzz).
# Last every download of a release is made (cmake --workflow --preset dist, into build/dist) and
# checked: the files themselves, the installer and the zip under Wine, and a second release from
# a copy of the sources in another folder that must give the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
echo "=== format of the C++ sources ==="
scripts/check-format.sh
echo "=== the README's first command in a minimal Debian 12 root ==="
scripts/check-fresh-build.sh
for preset in default sanitize windows web fuzz; do
    echo "=== ${preset} build ==="
    cmake --preset "${preset}" -DDEMO_WARNINGS_AS_ERRORS=ON
    cmake --build --preset "${preset}"
    ctest --preset "${preset}"
done
echo "=== the release's downloads ==="
cmake --workflow --preset dist
ctest --preset dist
