#!/usr/bin/env bash
# Renders a spoken phrase full of sibilants through the INSTALLED plug-in (~/.vst3/Quorlane.vst3),
# once with the default settings and once with a voice preset, with Quorlane's command-line host.
# Results go to <build dir>/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${QUORLANE_BUILD_DIR:-build}
host="$build_dir/tools/host/quorlane_host_artefacts/Release/quorlane_host"
plugin="$HOME/.vst3/Quorlane.vst3"
demo="$build_dir/demo"
phrase="She sells sea shells by the seashore; Sixty-six sisters sipped sweet cider silently."

for needed in "$host" "$plugin"; do
    [ -e "$needed" ] || { echo "demo: $needed is missing; run scripts/run.sh first" >&2; exit 1; }
done

mkdir -p "$demo"
espeak-ng -w "$demo/phrase-espeak.wav" "$phrase"
# 48 kHz stereo, peaking at -6 dBFS, as a voice track would arrive.
sox "$demo/phrase-espeak.wav" -r 48000 -c 2 -b 24 "$demo/phrase.wav" gain -n -6
rm "$demo/phrase-espeak.wav"

echo
echo "== Defaults"
"$host" render "$plugin" "$demo/phrase.wav" "$demo/phrase-defaults.wav" --align 2>/dev/null

echo
echo "== Voice preset: low cut at 100 Hz, presence bell, compression, de-essing, Analog on"
"$host" render "$plugin" "$demo/phrase.wav" "$demo/phrase-voice.wav" --align \
    --set lowCutFrequency=100 --set lowCutSlope=1 \
    --set bellFrequency=3500 --set bellGain=3 --set bellQ=1 \
    --set compressorThreshold=-20 --set compressorOutputGain=5 \
    --set deEsserReduction=0.2 --set analogEnabled=1 2>/dev/null

# One picture: the left channel of the input above, the left channel of the voice preset below.
sox -V1 -M "$demo/phrase.wav" "$demo/phrase-voice.wav" -n remix 1 3 \
    spectrogram -x 1200 -y 257 -t "Quorlane: input (top), voice preset (bottom)" -o "$demo/before-after.png"

echo
echo "Demo written to $(cd "$demo" && pwd):"
echo "  phrase.wav           the spoken phrase (espeak-ng, 48 kHz stereo)"
echo "  phrase-defaults.wav  through Quorlane with its default settings"
echo "  phrase-voice.wav     through Quorlane with the voice preset"
echo "  before-after.png     spectrograms of the input and the voice preset"
