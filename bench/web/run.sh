#!/usr/bin/env bash
# The browser rows of the benchmark: builds the program for the browser, installs the tests'
# pinned playwright-core, and measures the page against its static floor page in headless
# Chromium, unthrottled, with the CPU slowed down and on a slow network (bench/web/bench.mjs).
# Writes bench/web/RESULTS.md. An optional argument is the number of runs (12; a run takes
# about two minutes on a quiet machine); further arguments go on to bench.mjs.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh --test
cmake --preset web -DDEMO_WARNINGS_AS_ERRORS=ON
cmake --build --preset web
modules="$PWD/build/web/tests/web/npm"
cmake -DSOURCE="$PWD/tests/web" -DTARGET="${modules}" -DNPM="$(command -v npm)" \
    -P tests/web/NpmCi.cmake
runs="${1:-12}"
shift || true
DEMO_WEB_NODE_MODULES="${modules}" node bench/web/bench.mjs "$@" "${runs}" bench/web/RESULTS.md
