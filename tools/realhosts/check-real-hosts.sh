#!/usr/bin/env bash
# The real-host check: the BUILT plug-ins and application in hosts that nobody here wrote.
#   - the Standalone on a JACK server (dummy backend): it joins the graph, and SIGTERM and SIGINT
#     end it with its settings saved, as closing its window does;
#   - the LV2 in jalv on the same server: a few settings made in its console and read back, the output
#     level measured, the delay equal to the latency the host reports;
#   - the LV2 and the VST3 in Ardour 7, headless at its default buffer: inserted on a recorded track
#     with a few settings, the values the host reads checked; the saved session reopened, exported
#     twice and rolled, each measured against the dry track and quorlane_host's render;
#   - the LV2 in Audacity 3.2, driven through its script pipes: applied to a clip of pink noise with
#     the output level at -6 dB, exported and measured against quorlane_host's render and the clip.
# Everything runs with a temporary HOME and the bundles linked from the build, so no installed copy
# is ever used. Prints one line per check and "N passed, N failed" at the end; exits non-zero when a
# check failed, which only a fault of the plug-in may cause: faults of the hosts themselves, described
# in the README, are listed as KNOWN, and a take that xruns spoiled is recorded again (see retake).
#
#   tools/realhosts/check-real-hosts.sh [build dir] [--only standalone|jalv|ardour|audacity]
# QUORLANE_CONFIG names the build's configuration (default Release).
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

work=$(mktemp -d /tmp/quorlane-real-hosts.XXXXXX)
export HOME="$work/home"
mkdir -p "$HOME/.lv2" "$HOME/.vst3" "$HOME/.config"
ln -s "$artefacts/LV2/Quorlane.lv2" "$HOME/.lv2/Quorlane.lv2"
ln -s "$artefacts/VST3/Quorlane.vst3" "$HOME/.vst3/Quorlane.vst3"
export LV2_PATH="$HOME/.lv2"
# JACK keeps a few server names in shared memory and frees one only for a server of the same name, so
# the name is fixed per build tree: a later run frees its predecessor's, and two trees do not meet.
export JACK_DEFAULT_SERVER="quorlane-check-$(echo "$build" | cksum | cut -d' ' -f1)"
export JACK_NO_AUDIO_RESERVATION=1

passed=0
failed=0
known=0
started_pids=()

cleanup() {
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    [ -n "${QUORLANE_KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

# While a take is tried (see retake), checks print nothing and only note a failure in tried_failed.
trying=""
tried_failed=""
# What disturbed the take being judged, when every take was disturbed: its failures are the host's or
# the machine's, listed as KNOWN.
excuse=""

pass() {
    [ -z "$trying" ] || return 0
    passed=$((passed + 1))
    echo "PASS  $*"
}
fail() {
    if [ -n "$trying" ]; then
        tried_failed=yes
    elif [ -n "$excuse" ]; then
        known_fault "$* (every take recorded while $excuse)"
    else
        failed=$((failed + 1))
        echo "FAIL  $*"
    fi
}
check() { # check <description> <command...>
    local description=$1
    shift
    if "$@"; then pass "$description"; else fail "$description"; fi
}

known_fault() { # known_fault <description>: a host's own fault, described in the README
    [ -z "$trying" ] || return 0
    known=$((known + 1))
    echo "KNOWN $*"
}

# A recording in real time is only as good as the cycles the host and the machine kept: a take during
# which JACK or Ardour reported xruns may have lost or repeated audio, whatever the plug-in did.
retakes=4
# retake <what> <take> <checks>: runs the command <take> (its words split at spaces), which records
# and sets $disturbance to what the host reported during it that can spoil a take (empty for none),
# and $disturbance_elsewhere when that came from a part without the plug-in; then <checks>, which
# judge the take. A disturbed take that misses its checks is recorded again, up to $retakes takes,
# each retry listed as KNOWN; the checks then judge the last take, KNOWN where it was disturbed too by
# a part without the plug-in. A take that misses its checks otherwise fails: the plug-in may be the
# cause. Returns <take>'s failure.
retake() {
    local what=$1 take=$2 checks=$3 try
    for ((try = 1; ; try++)); do
        disturbance=""
        disturbance_elsewhere=""
        $take || return 1
        [ -n "$disturbance" ] && [ "$try" -lt "$retakes" ] || break
        trying=yes tried_failed=""
        $checks
        trying=""
        [ -n "$tried_failed" ] || break
        known_fault "$what: take $try of $retakes recorded while $disturbance, and off: recorded again"
    done
    excuse=${disturbance_elsewhere:+$disturbance}
    $checks
    excuse=""
}

# "key value" lines of quorlane_host compare, as key=value for the checks below.
compare() {
    "$host" compare "$1" "$2" | awk '{ print $1 "=" $2 }'
}
field() { echo "$1" | sed -n "s/^$2=//p"; }
# Whether two numbers lie within a tolerance; never when one is missing.
near() { # near <a> <b> <tolerance>
    [ -n "$1" ] && [ -n "$2" ] && awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; exit !(d <= t && -d <= t) }'
}
# Windows in which outputs are compared: 100 ms at 48 kHz.
window=4800

# A host's output with the output level at -6 dB against quorlane_host's render of the same input
# with the same settings at 0 dB (latency kept): finite, in time with the render, 6 dB below it.
check_against_render() { # check_against_render <host> <reference.wav> <output.wav>
    local result
    result=$(compare "$2" "$3")
    check "$1: the output is finite" test "$(field "$result" finite)" = yes
    check "$1: the output lines up with the plug-in's own render (lag $(field "$result" lag))" \
        test "$(field "$result" lag)" = 0
    check "$1: the output level setting is heard ($(field "$result" gain_db) dB against the same settings at 0 dB, -6 wanted)" \
        near "$(field "$result" gain_db)" -6 0.1
}

wanted() { # wanted <tool...>: fails the section when one is missing
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { fail "$tool is not installed (scripts/install-dependencies.sh)"; return 1; }
    done
}

section() { [ -z "$only" ] || [ "$only" = "$1" ]; }

# Reads "READ <key> <value>" or "<key> = <value>" lines and checks each expected "key=value".
expect_values() { # expect_values <what> <file with the host's lines> <key=value>...
    local what=$1 lines=$2
    shift 2
    local pair key value got
    for pair in "$@"; do
        key=${pair%%=*}
        value=${pair#*=}
        got=$(sed -n -e "s/^READ $key //p" -e "s/^$key = //p" "$lines" | tail -n 1)
        if near "$got" "$value" 0.001; then
            pass "$what: the host reads $key = $value"
        else
            fail "$what: the host reads $key = ${got:-nothing}, not $value"
        fi
    done
}

source "$here/jack.sh"
source "$here/standalone.sh"
source "$here/jalv.sh"
source "$here/ardour.sh"
source "$here/audacity.sh"

if section standalone || section jalv; then
    if wanted jackd jack_lsp jack_wait && start_jack; then
        section standalone && check_standalone
        section jalv && check_jalv
        stop_jack
    fi
fi
section ardour && check_ardour
section audacity && check_audacity

echo
[ "$known" -eq 0 ] || echo "$known known gaps or faults of the hosts (KNOWN above)"
echo "hosts: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
