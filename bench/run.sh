#!/usr/bin/env bash
# Builds the optimised program, the two floors and the probe in build-bench, and runs the
# benchmark twice: under openbox and without a window manager. The tables go to stdout and into
# build-bench/RESULTS.md (every run's numbers into build-bench/bench-runs-<wm>.json). With
# --update-results it also replaces the tracked table bench/RESULTS.md. Other options are passed
# on to bench.py (for instance --runs 10 for a quick look).
set -euo pipefail
cd "$(dirname "$0")/.."
update=0
options=()
for argument in "$@"; do
    if [[ ${argument} == --update-results ]]; then
        update=1
    else
        options+=("${argument}")
    fi
done
scripts/install-deps.sh --bench
cmake --preset bench >/dev/null
cmake --build --preset bench
for wm in openbox none; do
    PYTHONPATH=tests /usr/bin/python3 bench/bench.py --build build-bench --wm "${wm}" \
        --results "build-bench/RESULTS-${wm}.table.md" --raw "build-bench/bench-runs-${wm}.json" \
        --command "bench/run.sh ${options[*]} (--wm ${wm})" "${options[@]}"
done
{
    echo "# Benchmark results"
    echo
    echo "Written by \`bench/run.sh --update-results\`; see bench/README.md for what is measured and how."
    echo
    echo "## Under openbox"
    echo
    cat build-bench/RESULTS-openbox.table.md
    echo
    echo "## Without a window manager"
    echo
    cat build-bench/RESULTS-none.table.md
} >build-bench/RESULTS.md
echo "Results: build-bench/RESULTS.md"
if ((update)); then
    cp build-bench/RESULTS.md bench/RESULTS.md
    echo "bench/RESULTS.md updated"
fi
