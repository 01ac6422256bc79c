#!/usr/bin/env bash
# Builds the program in build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target Demoprogramm
exec build/default/app/Demoprogramm
