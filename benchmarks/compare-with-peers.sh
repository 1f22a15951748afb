#!/usr/bin/env bash
# The strip's CPU against the cheapest comparable chain of Debian peer plug-ins, side by side, with
# the workplace's LV2 bench (../shared/lv2bench, see its README): the voice preset with Analog on and
# off against peer chain C, rounds interleaved, pinned to one core.
#
#   benchmarks/compare-with-peers.sh [RATE] [LV2_BUNDLE]     env: ROUNDS, BLOCKS (as compare.sh)
#
# RATE is 48000 (default) or 96000. The bench always reads its voice file from its work folder
# under TMPDIR; for 96 kHz this script gives it a folder of its own holding the voice resampled.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
rate=${1:-48000}
bundle=${2:-$here/build/Quorlane_artefacts/Release/LV2/Quorlane.lv2}
bench=${QUORLANE_LV2BENCH:-$here/../shared/lv2bench}

if [ "$rate" != 48000 ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/lv2bench-build"
    original=$work/voice-48k.wav
    (cd "$work" && sh "$bench/make_test_voice.sh" "$original" >/dev/null)
    sox -R -D "$original" -r "$rate" -b 32 -e floating-point "$work/lv2bench-build/voice_sibilant_48k.wav"
    export TMPDIR=$work
fi

echo "Sample rate $rate Hz"
"$bench/compare.sh" "$bundle"
