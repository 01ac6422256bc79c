#!/usr/bin/env bash
# Takes the pictures for the course script: the main window and every box and dialog its buttons
# open, at scale factors 1 and 2, into build/default/screenshots; then refreshes docs/window.png,
# the README's picture, from the window's (64 colours keep it small).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
cmake --preset default
cmake --build --preset default --target screenshots
mkdir -p docs
convert build/default/screenshots/window.png -strip -dither None -colors 64 PNG8:docs/window.png
echo "docs/window.png refreshed"
