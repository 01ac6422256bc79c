#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest:  wine-run.sh PREFIX PROGRAM.exe [ARGUMENT...]
#
# PREFIX is the Wine prefix (Wine's C: drive and registry) the program runs in. The first run
# makes it, once, while later ones wait for it; without a program, the script only makes it. Wine's output to a pipe has Windows line ends;
# they become Unix ones, so that CTest reads GoogleTest's list of tests as it does on Linux.
set -euo pipefail

prefix=$1
shift
# No messages of Wine's own, and no offer to install Mono or Gecko into the prefix.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [[ ! -f $prefix/.initialised ]]; then
        rm -rf "$prefix"
        timeout 300 wineboot --init >/dev/null 2>&1
        touch "$prefix/.initialised"
    fi
) 9>"$prefix.lock"

[[ $# -eq 0 ]] && exit 0
# On a loaded machine Wine has been seen to fail at once before the program ran: an exit status
# other than 0, nothing written, or only Wine's own "wine client error" (its server went away as
# the program connected, as an idle server does when it ends). That is Wine's failure, not the
# program's (a test program always writes its header), so it is tried once more; anything the
# program wrote ends the matter.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
    status=0
    wine "$@" >"$out" 2>"$err" || status=$?
    if ((status == 0 || attempt == 2)) || [[ -s $out ]] || grep -qv '^wine client error:' "$err"; then
        break
    fi
    echo "wine-run.sh: Wine ended with status ${status} before the program wrote anything; once more" >&2
    cat "$err" >&2
done
tr -d '\r' <"$out"
cat "$err" >&2
exit "${status}"
