#!/usr/bin/env bash
# Installs the build packages that are missing, builds the optimised program without its tests
# in build/release and starts it; with --no-start it only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
[[ "${1:-}" == "--no-start" ]] && exit 0
exec build/release/app/Demoprogramm
