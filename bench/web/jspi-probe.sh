#!/bin/sh
# Builds the program with its wait through JavaScript Promise Integration (WebAssembly.Suspending
# and WebAssembly.promising, components/web/jspi.js) and WebAssembly's own exceptions, in place
# of Asyncify and the JavaScript-based catching, into a folder that bench/web/bench.mjs measures
# beside the build it was made from:
#
#     bench/web/jspi-probe.sh OUT [BASE]
#
# BASE (build/web, built by `cmake --build --preset web`) gives the rest of the page: its
# window, written by running the Asyncify build under Node, which has no JSPI, and its fonts.
# The variant is linked in build/web-jspi; OUT gets site/, single/ and tests/web/fault-site (the
# browser suites' failing program) as BASE has them, each page written again for the variant's
# .js and .wasm (their version). The browser suites run on it with DEMO_WEB_SITE,
# DEMO_WEB_SINGLE and DEMO_WEB_FAULT_SITE set to OUT's (tests/web/CMakeLists.txt).
#
#     node bench/web/bench.mjs --conditions cpu6,slow4 --offsets 250,2000 \
#         --build /tmp/base --build OUT 8
#
# The variant runs only where the browser has JSPI (Chromium 137 or later); it is a probe, not
# a build the page can choose.
set -eu
out=${1:?usage: bench/web/jspi-probe.sh OUT [BASE]}
root=$(cd "$(dirname "$0")/../.." && pwd)
base=$(cd "${2:-$root/build/web}" && pwd)
variant="$root/build/web-jspi"
export NODE_PATH=/usr/share/nodejs
# Debian's Python, as the build takes it: it has the page's fontTools and rcssmin.
python=/usr/bin/python3
cmake --preset web -B "$variant" -DDEMO_WEB_JSPI=ON >/dev/null
cmake --build "$variant" --target Demoprogramm Fehlerprogramm
web="$root/components/web"
# page FOLDER NAME WORK: the base's page FOLDER with NAME's .js and .wasm the variant's, its page
# written again from the base's work files WORK (window, fonts).
page() {
    cp "$variant/$4/$2.js" "$variant/$4/$2.wasm" "$1/"
    "$python" "$web/make_page.py" folder "$web/page/page.html" "$web/page/page.css" "$3/start.js" \
        "$web/page/service-worker.js" "$1" "$2" "$3/window.json" "$3/faces.css"
}
rm -rf "$out"
mkdir -p "$out/single" "$out/tests/web"
cp -r "$base/site" "$out/site"
page "$out/site" Demoprogramm "$base/app/Demoprogramm_page" site
"$python" "$web/make_page.py" single "$out/site" Demoprogramm "$out/single/Demoprogramm.html"
# The small program whose handlers fail, for the browser suites' error boxes
# (DEMO_WEB_FAULT_SITE=OUT/tests/web/fault-site).
cp -r "$base/tests/web/fault-site" "$out/tests/web/fault-site"
page "$out/tests/web/fault-site" Fehlerprogramm "$base/tests/web/Fehlerprogramm_page" \
    tests/web/fault-site
# The protocol suite reads the joined toolkit beside the site.
mkdir -p "$out/components/web"
cp "$base/components/web/toolkit.js" "$out/components/web/"
for file in Demoprogramm.wasm Demoprogramm.js; do
    echo "$file: $(gzip -9c "$base/site/$file" | wc -c) -> $(gzip -9c "$out/site/$file" | wc -c) bytes (gzip -9)"
done
