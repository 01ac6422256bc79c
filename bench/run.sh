#!/usr/bin/env bash
# Builds the optimised program, the two floors and the probe in build-bench, and runs the
# benchmark three times: under openbox with a session bus, under openbox without one, and
# without a window manager. The tables go to stdout and into
# build-bench/RESULTS.md (every run's numbers into build-bench/bench-runs-<display>.json). With
# --update-results it also replaces those tables in the tracked bench/RESULTS.md. Other options
# are passed on to bench.py (for instance --runs 10 for a quick look).
#
# With --wine it measures the Windows program instead, against floor_win32, both cross-built in
# build-bench-windows (the bench-windows preset) and run by Wine under openbox, watched by the
# same probe: the table goes to build-bench/RESULTS-wine.md, and with --update-results into its
# own section of bench/RESULTS.md, beside the Linux tables.
set -euo pipefail
cd "$(dirname "$0")/.."
update=0
wine=0
options=()
for argument in "$@"; do
    if [[ ${argument} == --update-results ]]; then
        update=1
    elif [[ ${argument} == --wine ]]; then
        wine=1
    else
        options+=("${argument}")
    fi
done
scripts/install-deps.sh --bench
cmake --preset bench >/dev/null
cmake --build --preset bench
if ((wine)); then
    cmake --preset bench-windows >/dev/null
    cmake --build --preset bench-windows
    PYTHONPATH=tests /usr/bin/python3 bench/bench.py --build build-bench --wine \
        --windows-build build-bench-windows --wm openbox \
        --results build-bench/RESULTS-wine.table.md --raw build-bench/bench-runs-wine.json \
        --command "bench/run.sh --wine ${options[*]}" "${options[@]}"
    {
        echo "# Benchmark results"
        echo
        echo "Written by \`bench/run.sh --wine --update-results\`; see bench/README.md for what is measured and how."
        echo
        echo "## The Windows program under Wine, with openbox"
        echo
        cat build-bench/RESULTS-wine.table.md
    } >build-bench/RESULTS-wine.md
    echo "Results: build-bench/RESULTS-wine.md"
    if ((update)); then
        /usr/bin/python3 bench/results.py bench/RESULTS.md build-bench/RESULTS-wine.md
        echo "bench/RESULTS.md updated (its section under Wine)"
    fi
    exit 0
fi
# Three displays: openbox with a session bus, as a desktop has; and, as the tests run the
# program, openbox and no window manager, both without a session bus.
configurations=("openbox-bus:--wm openbox --session-bus" "openbox:--wm openbox" "none:--wm none")
for configuration in "${configurations[@]}"; do
    name=${configuration%%:*}
    read -ra display <<<"${configuration#*:}"
    PYTHONPATH=tests /usr/bin/python3 bench/bench.py --build build-bench "${display[@]}" \
        --results "build-bench/RESULTS-${name}.table.md" --raw "build-bench/bench-runs-${name}.json" \
        --command "bench/run.sh ${options[*]} (${display[*]})" "${options[@]}"
done
{
    echo "# Benchmark results"
    echo
    echo "Written by \`bench/run.sh --update-results\`; see bench/README.md for what is measured and how."
    echo
    echo "## Under openbox, with a session bus"
    echo
    cat build-bench/RESULTS-openbox-bus.table.md
    echo
    echo "## Under openbox, without a session bus"
    echo
    cat build-bench/RESULTS-openbox.table.md
    echo
    echo "## Without a window manager or a session bus"
    echo
    cat build-bench/RESULTS-none.table.md
} >build-bench/RESULTS.md
echo "Results: build-bench/RESULTS.md"
if ((update)); then
    # The tables of the run under Wine stay.
    /usr/bin/python3 bench/results.py bench/RESULTS.md build-bench/RESULTS.md
    echo "bench/RESULTS.md updated (its Linux sections)"
fi
