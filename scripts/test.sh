#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, the in-process GUI tests on Qt's offscreen
# platform and the end-to-end tests, which start their own virtual X displays. The suite runs
# twice: in the ordinary debug build (build/default) and with AddressSanitizer and
# UndefinedBehaviorSanitizer (build/sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
for preset in default sanitize; do
    echo "=== ${preset} build ==="
    cmake --preset "${preset}" -DDEMO_WARNINGS_AS_ERRORS=ON
    cmake --build --preset "${preset}"
    ctest --preset "${preset}"
done
