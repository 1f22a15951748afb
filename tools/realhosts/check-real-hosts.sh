#!/usr/bin/env bash
# The real-host check: the BUILT plug-ins and application in hosts that nobody here wrote.
#   - the Standalone on a JACK server (dummy backend): it joins the graph, and SIGTERM and SIGINT
#     end it with its settings saved, as closing its window does;
#   - the LV2 in jalv on a JACK server: a few settings made in its console and read back, a click
#     played through it and recorded with its output;
#   - the LV2 and the VST3 in Ardour 7, headless at its default buffer: inserted on a recorded track
#     with a few settings; the saved session reopened, exported twice and rolled;
#   - the LV2 in Audacity 3.2, driven through its script pipes: applied to a clip of pink noise with
#     the output level at -6 dB and exported.
# The scripts beside this one only record: takes, exports, the plug-in's renders of the same inputs,
# logs, exit statuses and gdb's reports of crashed or hung hosts, into a folder of material. The judge
# (quorlane_host judge, tools/host/judge/) reads it and gives every verdict: a line a check, "N passed,
# N failed" at the end, and a non-zero exit status when a check failed. A take or try is recorded
# again while the judge finds it spoilt by something it can put down to the host or the machine.
# Everything runs with a temporary HOME and the bundles linked from the build, so no installed copy
# is ever used.
#
#   tools/realhosts/check-real-hosts.sh [build dir] [--only standalone|jalv|ardour|audacity]
# QUORLANE_CONFIG names the build's configuration (default Release); with QUORLANE_KEEP_WORK set, the
# work folder (the material in it) is kept.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
only=${3:-}
[ "${2:-}" = "--only" ] || only=""

# The Standalone opens a window: without a display, run the whole check under a virtual one.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a "$0" "$@"
fi

config=${QUORLANE_CONFIG:-Release}
artefacts="$build/Quorlane_artefacts/$config"
host="$build/tools/host/quorlane_host_artefacts/$config/quorlane_host"
lv2_uri="https://quorlane.example/plugins/quorlane"
# The plug-in's renders, which the hosts' outputs are measured against, go in blocks of a size no host
# here uses: the plug-in gives the same samples in any blocks of 64 samples or more, so a fault tied to
# the host's blocks (a block lost, a glitch where one starts) lands elsewhere in the render, and shows.
# The VST3 renders for every host, so a fault of the LV2's wrapper shows against it too.
render_block=1000

work=$(mktemp -d /tmp/quorlane-real-hosts.XXXXXX)
material="$work/material"
export HOME="$work/home"
mkdir -p "$HOME/.lv2" "$HOME/.vst3" "$HOME/.config" "$material"
ln -s "$artefacts/LV2/Quorlane.lv2" "$HOME/.lv2/Quorlane.lv2"
ln -s "$artefacts/VST3/Quorlane.vst3" "$HOME/.vst3/Quorlane.vst3"
export LV2_PATH="$HOME/.lv2"
# JACK keeps a few server names in shared memory and frees one only for a server of the same name, so
# the name is fixed per build tree: a later run frees its predecessor's, and two trees do not meet.
export JACK_DEFAULT_SERVER="quorlane-check-$(echo "$build" | cksum | cut -d' ' -f1)"
export JACK_NO_AUDIO_RESERVATION=1

started_pids=()
cleanup() {
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    # A process that ignores the request (a stopped one, say) is killed after a few seconds.
    for pid in "${started_pids[@]}"; do
        wait_or_kill "$pid" 5
    done
    [ -n "${QUORLANE_KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

source "$here/runs.sh"
source "$here/jack.sh"
source "$here/standalone.sh"
source "$here/jalv.sh"
source "$here/ardour.sh"
source "$here/audacity.sh"

section() { [ -z "$only" ] || [ "$only" = "$1" ]; }

# record <section> <tools...>: runs record_<section> when every tool it needs is installed, and names
# the section in the material; a missing tool is named for the judge instead.
record() {
    local name=$1 tool missing=""
    shift
    section "$name" || return 0
    echo "$name" >>"$material/sections"
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing="$missing $tool"
    done
    if [ -n "$missing" ]; then
        echo "missing$missing" >"$material/$name.missing"
        return
    fi
    echo "recording $name ($SECONDS s)"
    "record_$name"
}

{
    echo "plugin-bundle $(basename "$artefacts/LV2/Quorlane.lv2")"
    echo "plugin-bundle $(basename "$artefacts/VST3/Quorlane.vst3")"
    echo "plugin-name Quorlane"
    core_dumps_work && echo "core-dumps yes" || echo "core-dumps no"
} >"$material/environment"

record standalone jackd jack_lsp jack_wait
record jalv jackd jack_lsp jack_wait jalv jack_metro jack_capture jack_connect sox gdb
record ardour ardour7-lua sox gdb
record audacity audacity xdotool lv2info sox flock gdb

echo "judging ($SECONDS s)"
"$host" judge "$material"
