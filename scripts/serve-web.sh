#!/usr/bin/env bash
# Serves the program for the browser (build/web/site, from `cmake --build --preset web`) on this
# machine only: open http://127.0.0.1:8000/Demoprogramm.html. An optional argument is the port.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=build/web/site
if [[ ! -f "${folder}/Demoprogramm.wasm" ]]; then
    echo "Nothing built yet: cmake --preset web && cmake --build --preset web" >&2
    exit 1
fi
port="${1:-8000}"
echo "http://127.0.0.1:${port}/Demoprogramm.html"
exec python3 -m http.server --bind 127.0.0.1 --directory "${folder}" "${port}"
