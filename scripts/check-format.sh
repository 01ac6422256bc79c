#!/usr/bin/env bash
# The format gate: every C++ source git knows must be as clang-format writes it (.clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "C++ sources formatted as .clang-format says"
