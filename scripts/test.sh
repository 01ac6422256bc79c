#!/usr/bin/env bash
# Builds everything in build/ and runs every test: unit tests, the in-process GUI tests on Qt's
# offscreen platform and the end-to-end tests, which start their own virtual X displays.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
cmake --preset default -DDEMO_WARNINGS_AS_ERRORS=ON
cmake --build --preset default
ctest --preset default
