#!/usr/bin/env bash
# Installs the dependencies, builds Quorlane with its tests, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh

build_dir=${QUORLANE_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUORLANE_WERROR=ON
cmake --build "$build_dir" --parallel "$(nproc)"

# Editor tests open windows, so the whole suite runs under a virtual X server.
xvfb-run -a ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
