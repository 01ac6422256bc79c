#!/usr/bin/env bash
# Builds the optimised program, the two floors and the probe in build-bench, and runs the
# benchmark; the table goes to stdout and into bench/RESULTS.md. Options are passed on to
# bench.py (for instance --runs 10 for a quick look).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --bench
cmake --preset bench >/dev/null
cmake --build --preset bench
PYTHONPATH=tests /usr/bin/python3 bench/bench.py --build build-bench --results bench/RESULTS.md.new \
    --raw build-bench/bench-runs.json --command "bench/run.sh $*" "$@"
{
    echo "# Benchmark results"
    echo
    echo "Written by \`bench/run.sh\`; see bench/README.md for what is measured and how."
    echo
    cat bench/RESULTS.md.new
} >bench/RESULTS.md
rm -f bench/RESULTS.md.new
