#!/usr/bin/env bash
# Runs COMMAND with Wine's screen resolution set to DPI pixels per inch in the Wine prefix
# WINEPREFIX, and DEMO_EXPECTED_DPI telling the test what it set:
#   with-logpixels.sh DPI COMMAND [ARGUMENT...]
# Wine 8 takes the resolution from LogPixels under HKCU\Control Panel\Desktop (what its
# configuration dialog writes) when a program starts.
set -euo pipefail

dpi=$1
shift
if ! env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 wine reg add 'HKCU\Control Panel\Desktop' \
        /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1; then
    echo "with-logpixels.sh: could not set LogPixels in $WINEPREFIX" >&2
    exit 1
fi
# The registry is written when the Wine server ends.
timeout 60 wineserver -w
export DEMO_EXPECTED_DPI=$dpi
"$@"
