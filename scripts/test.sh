#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, the in-process GUI tests on Qt's offscreen
# platform and the end-to-end tests, which start their own virtual X displays. The suite runs
# in the ordinary debug build (build/default) and with AddressSanitizer and
# UndefinedBehaviorSanitizer (build/sanitize); then the Windows program is cross-built
# (build/windows) and its unit and end-to-end tests run under Wine; last the program for the
# browser is built with Emscripten (build/web) and its page tested in Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
for preset in default sanitize windows; do
    echo "=== ${preset} build ==="
    cmake --preset "${preset}" -DDEMO_WARNINGS_AS_ERRORS=ON
    cmake --build --preset "${preset}"
    ctest --preset "${preset}"
done
# The program for the browser, built with Emscripten and tested in Chromium.
echo "=== web build ==="
cmake --preset web -DDEMO_WARNINGS_AS_ERRORS=ON
cmake --build --preset web
ctest --preset web
