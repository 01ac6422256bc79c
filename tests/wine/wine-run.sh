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
wine "$@" | tr -d '\r'
