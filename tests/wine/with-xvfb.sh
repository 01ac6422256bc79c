#!/usr/bin/env bash
# Runs COMMAND on a virtual X display of its own, which Xvfb picks free and ends afterwards:
#   with-xvfb.sh COMMAND [ARGUMENT...]
# The screen is 1280 x 1024 pixels, or DEMO_XVFB_SCREEN (WIDTHxHEIGHTxDEPTH).
set -euo pipefail

folder=$(mktemp -d "${TMPDIR:-/tmp}/xvfb-XXXXXX")
Xvfb -displayfd 3 -screen 0 "${DEMO_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$folder/display" \
    >"$folder/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$folder"
}
trap cleanup EXIT

# Xvfb writes the display's number once it accepts connections.
for _ in $(seq 150); do
    [[ -s $folder/display ]] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$folder/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
[[ -s $folder/display ]] || { echo "with-xvfb.sh: Xvfb reported no display" >&2; exit 1; }
DISPLAY=:$(head -n1 "$folder/display")
export DISPLAY

"$@"
