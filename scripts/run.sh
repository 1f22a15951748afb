#!/usr/bin/env bash
# Installs the dependencies, builds Quorlane, installs the plug-in for the current user (VST3 in
# ~/.vst3, LV2 in ~/.lv2, the standalone application in ~/.local/bin), then renders a spoken phrase
# through the installed plug-in into <build dir>/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh

build_dir=${QUORLANE_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$(nproc)"
cmake --install "$build_dir"
echo "Installed Quorlane: ~/.vst3/Quorlane.vst3, ~/.lv2/Quorlane.lv2, ~/.local/bin/Quorlane"

# The main job: a spoken phrase through the installed plug-in, with the defaults and a voice preset.
bash scripts/demo.sh
