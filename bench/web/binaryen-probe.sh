#!/bin/sh
# Builds the program with WebAssembly's own exceptions (-fwasm-exceptions) and Asyncify, its
# Asyncify pass run by npm's binaryen (bench/web/binaryen, its version pinned by the lock file),
# which instruments `try`, where Debian's binaryen 108 stops at the first one. Into a folder that
# bench/web/bench.mjs measures beside the build it was made from, with site/, single/ and
# tests/web/fault-site (the browser suites' failing program) as build/web has them:
#
#     bench/web/binaryen-probe.sh OUT
#     node bench/web/bench.mjs --conditions cpu6,slow4 --offsets 250,2000 \
#         --build /tmp/base --build OUT 8
#
# Only wasm-opt is npm's; the rest of the toolchain stays Debian's. The variant is built in
# build/web-binaryen, its binaryen installed there (npm ci).
set -eu
out=${1:?usage: bench/web/binaryen-probe.sh OUT}
root=$(cd "$(dirname "$0")/../.." && pwd)
variant="$root/build/web-binaryen"
mkdir -p "$variant/npm/bin"
cp "$root/bench/web/binaryen/package.json" "$root/bench/web/binaryen/package-lock.json" "$variant/npm/"
npm ci --prefix "$variant/npm" --no-audit --no-fund >/dev/null
cp "$root/bench/web/binaryen/wasm-opt" "$variant/npm/bin/"
# Emscripten calls binaryen's tools by their names.
export PATH="$variant/npm/bin:$PATH" NODE_PATH=/usr/share/nodejs
echo "$(wasm-opt --version)"
cmake --preset web -B "$variant" -DDEMO_WEB_WASM_EXCEPTIONS=ON >/dev/null
cmake --build "$variant"
rm -rf "$out"
mkdir -p "$out/tests/web" "$out/components/web"
cp -r "$variant/site" "$variant/single" "$out/"
cp -r "$variant/tests/web/fault-site" "$out/tests/web/"
# The protocol suite reads the joined toolkit beside the site.
cp "$variant/components/web/toolkit.js" "$out/components/web/"
