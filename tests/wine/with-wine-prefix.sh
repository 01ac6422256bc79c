#!/usr/bin/env bash
# Runs COMMAND with a Wine prefix of its own, made for this run in a temporary folder and removed
# afterwards:  with-wine-prefix.sh COMMAND [ARGUMENT...]
# Each end-to-end test module runs this way, so that no run sees what an earlier one left in
# Wine's registry or C: drive.
set -euo pipefail

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/wine-prefix-XXXXXX")
# No messages of Wine's own, and no offer to install Mono or Gecko into the prefix.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# Made without a display; the Wine server then ends, so that the program's first start brings
# up Wine's desktop process on the test's display. On a loaded machine wineboot has been seen to
# fail now and then while many prefixes are made at once; a second try starts from an empty one.
made=false
for attempt in 1 2; do
    if env -u DISPLAY -u WAYLAND_DISPLAY timeout 300 wineboot --init >/dev/null 2>&1; then
        made=true
        break
    fi
    wineserver -k >/dev/null 2>&1 || true
    find "$WINEPREFIX" -mindepth 1 -delete
done
if ! $made; then
    echo "with-wine-prefix.sh: wineboot could not make the Wine prefix" >&2
    exit 1
fi
timeout 60 wineserver -w

"$@"
