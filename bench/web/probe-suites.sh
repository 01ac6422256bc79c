#!/bin/sh
# Runs every browser suite of tests/web on a probe's folder (bench/web/jspi-probe.sh,
# bench/web/binaryen-probe.sh: site/, single/, tests/web/fault-site), as ctest runs them on
# build/web, five at a time; prints each suite's passed and failed tests, its TAP in LOG.
#
#     bench/web/probe-suites.sh OUT LOG
#
# Needs the suites' npm modules, which `ctest --preset web` installs into build/web first.
set -u
out=$(cd "${1:?usage: bench/web/probe-suites.sh OUT LOG}" && pwd)
log=${2:?usage: bench/web/probe-suites.sh OUT LOG}
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$log"
log=$(cd "$log" && pwd)
export DEMO_WEB_SITE="$out/site" DEMO_WEB_SINGLE="$out/single/Demoprogramm.html" \
    DEMO_WEB_FAULT_SITE="$out/tests/web/fault-site" \
    DEMO_WEB_NODE_MODULES="$root/build/web/tests/web/npm" NODE_PATH=/usr/share/nodejs \
    CHROMIUM="${CHROMIUM:-/usr/bin/chromium}"
cd "$root"
for suite in window boxes closing page handout restart boxkeys queued views frame conformance \
        prerender install protocol; do
    echo "$suite"
done | xargs -P 5 -I{} sh -c 'DEMO_WEB_OUTPUT="$0/{}" node --test --test-timeout=90000 \
    --test-reporter=tap tests/web/{}.test.mjs > "$0/{}.tap" 2>&1;
    echo {} $(grep -E "^# (pass|fail)" "$0/{}.tap" | tr "\n" " ")' "$log"
