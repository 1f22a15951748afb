# The LV2 and the VST3 in Ardour 7, headless and at its default buffer (sourced by
# check-real-hosts.sh). What a user gets is measured against the same voice without plug-ins, in
# windows of 100 ms: the first and the second export after opening a session, and the first roll,
# as recorded from the track's output.
#
# Ardour 7.3 runs here without its AVX-512 routines (ardour_fpu below). Should it still crash or hang
# around its exporter, exports that it finished stand; a step whose exports did not finish is run again
# a few times, and each crash is listed as KNOWN.

ardour_lib=/usr/lib/ardour7
ardour_tries=8

# The same settings in each format's terms, by the names Ardour shows: LV2 control ports take the
# parameter's own units, the VST3 parameters take 0..1. All but the output level and Analog leave pink
# noise as it is.
lv2_settings="Output Level=-6;Analog=1;Bell Q=3;High Shelf Frequency=20000"
vst3_settings="Output Level=0;Analog=1;Bell Q=1;High Shelf Frequency=1"
lv2_defaults=("Bell Frequency=2000" "DSP Order=5" "Low Cut Slope=1")
vst3_defaults=("Bell Frequency=0.617611" "DSP Order=1" "Low Cut Slope=0.5")
reference_settings=(--set analogEnabled=1 --set bellQ=3 --set highShelfFrequency=20000)

# Ardour 7.3's AVX-512 mixing routine (x86_avx512f_mix_buffers_no_gain) writes 16 bytes past the end
# of the buffer for some alignments of it; its exporter mixes into heap buffers with it, and the heap
# damage crashes Ardour around exports. ARDOUR_FPU_FLAGS replaces Ardour's detection of the processor's
# features: 127 names every feature up to FMA and AVX, and leaves out AVX-512F. Only a processor with
# AVX-512 has the routine chosen, and has all the features named.
ardour_fpu=()
grep -qw avx512f /proc/cpuinfo && ardour_fpu=(ARDOUR_FPU_FLAGS=127)

ardour_step() { # ardour_step <step> <session dir> <log> [VAR=value...]
    local step=$1 dir=$2 log=$3
    shift 3
    # In a subshell of its own, so that the shell's report of a crash goes with its output.
    (
        env STEP="$step" SESSION_DIR="$dir" LIBC_FATAL_STDERR_=1 "${ardour_fpu[@]}" "$@" \
            timeout 120 ardour7-lua "$here/ardour-session.lua" >"$log" 2>&1
        exit $?
    ) 2>/dev/null
}

exports_finished() { # exports_finished <log>
    grep -qx "EXPORTED export-1" "$1" && grep -qx "EXPORTED export-2" "$1"
}

ardour_crash() { # ardour_crash <log>: the heap error glibc reported, if any
    tr '\r' '\n' <"$1" | grep -m1 -e 'corrupt' -e 'free' -e 'malloc' || echo 'no message'
}

# Opens the session and exports it twice into <export dir>: export-1.wav and export-2.wav.
export_twice() { # export_twice <session dir> <export dir> <log>
    local try status
    for ((try = 1; try <= ardour_tries; try++)); do
        rm -rf "$2"
        mkdir -p "$2"
        ardour_step export "$1" "$3" EXPORT_DIR="$2"
        status=$?
        if exports_finished "$3"; then
            [ "$status" -eq 0 ] ||
                known_fault "Ardour crashed after exporting (exit status $status: $(ardour_crash "$3")), its own fault"
            return 0
        fi
        # A crash kills it with a signal, a hang with the timeout's 124 (an export takes a few seconds).
        # An error it reports is not retried.
        [ "$status" -gt 128 ] || [ "$status" -eq 124 ] || break
        known_fault "Ardour crashed or hung while exporting (exit status $status: $(ardour_crash "$3")), its own fault: try $try of $ardour_tries"
    done
    echo "      exporting failed with exit status $status:"
    tr '\r' '\n' <"$3" | tail -n 20
    return 1
}

# The first sample that is not silent, counted from 0.
first_sound() { # first_sound <wav>
    sox "$1" -t dat - 2>/dev/null | awk 'NR > 2 && ($2 != 0 || $3 != 0) { print NR - 3; exit }'
}

# The oversampler's filters let the first sound through up to its 6 samples of latency ahead of time;
# a late start by a frame of the de-esser (256 samples) is far outside.
sound_starts_together() { # sound_starts_together <first sound> <first sound>
    near "$1" "$2" 8
}

# Each 100 ms window of the reference that lies within the dry voice against the candidate:
# "<windows at lag 0> <windows> <lags>", the lags listing the windows that are not at 0 as
# "start:lag". A window across the dry voice's end is left out: there the dry track stops at once and
# the plug-in's filters ring on, and a few hundred samples of sound do not make a lag. So is the last
# window of a file when it is shorter than half a window: the recording ends where Ardour stopped,
# in any of its buffers, and a few hundred samples searched for a lag of up to 512 do not make one
# either.
window_lags() { # window_lags <reference.wav> <candidate.wav>
    "$host" compare "$1" "$2" --max-lag 512 --window "$window" |
        awk -v end="$(soxi -s "$work/dry.wav" 2>/dev/null)" -v shortest=$((window / 2)) '
        $1 == "window" && $4 == "lag" && $2 + $3 <= end && $3 >= shortest {
            windows++
            if ($5 == 0) aligned++; else others = others " " $2 ":" $5
        }
        END { printf "%d %d%s\n", aligned, windows, others }'
}

check_aligned_throughout() { # check_aligned_throughout <description> <reference.wav> <candidate.wav>
    local aligned windows others
    read -r aligned windows others < <(window_lags "$2" "$3")
    check "$1 ($aligned of $windows windows of 100 ms at lag 0${others:+; sample:lag$others})" \
        test "$windows" -gt 0 -a "$aligned" = "$windows"
}

values_list() { # values_list "k=v;k=v": one k=v per line
    echo "$1" | tr ';' '\n'
}

check_export() { # check_export <format> <export number> <wav>
    local what="Ardour $1, export $2 after opening" dry wet to_reference
    dry=$(first_sound "$work/dry.wav")
    wet=$(first_sound "$3")
    check "$what: the output is finite" test "$(field "$(compare "$work/dry.wav" "$3")" finite)" = yes
    check "$what: starts sounding with the dry export (sample ${wet:-never}, dry $dry)" \
        sound_starts_together "$wet" "$dry"
    check_aligned_throughout "$what: aligned with the dry export" "$work/dry.wav" "$3"
    to_reference=$(compare "$work/reference.wav" "$3")
    check "$what: the output level setting is heard ($(field "$to_reference" gain_db) dB against the same settings at 0 dB, -6 wanted)" \
        near "$(field "$to_reference" gain_db)" -6 0.1
}

# Ardour aligns a recording from a track's output as it would a live input played through that
# track's plug-ins ("align with existing material", its automatic choice), so the recording of a track
# with latency lands early by that latency. The tap records what the tracks play in each cycle instead
# ("align with capture time", a track's choice in Ardour's editor, which its Lua cannot make, so it is
# written into the saved session).
align_tap_with_capture_time() { # align_tap_with_capture_time <session dir>
    sed -i -E '/<Route [^>]*name="Tap"/s/alignment-choice="[A-Za-z]*"/alignment-choice="UseCaptureTime"/' \
        "$1/check.ardour"
    grep -q 'alignment-choice="UseCaptureTime"' "$1/check.ardour"
}

# The tap's capture: the voice track's output on the left, the dry track's on the right.
split_tap() { # split_tap <session dir> <voice.wav> <dry.wav>
    local left=("$1"/interchange/check/audiofiles/*Tap*%L.wav)
    [ -f "${left[0]}" ] && cp "${left[0]}" "$2" && cp "${left[0]/\%L.wav/%R.wav}" "$3"
}

# Records the first roll after opening into <format>-roll-voice.wav and <format>-roll-dry.wav, with
# what disturbed it in $disturbance: the xruns Ardour's engine counted (its dummy backend reports none),
# the times a track's disk reader held less audio read ahead than a cycle needed ("underrun for
# <track>" in Ardour's output), and the copy without plug-ins recorded off its place: it is the dry
# export's left channel, and on a loaded machine Ardour now and then records it a cycle (1040 samples)
# late, mostly with the track's output late alike, once here alone.
record_first_roll() { # record_first_roll <format>
    local format=$1 dir="$work/ardour/$1-roll/check" xruns underruns dry_lag
    rm -rf "$work/ardour/$format-roll"
    mkdir -p "$work/ardour/$format-roll"
    cp -a "$work/ardour/$format/check" "$dir"
    if ! ardour_step taps "$dir" "$work/$format-taps.log" || ! align_tap_with_capture_time "$dir" ||
        ! ardour_step roll "$dir" "$work/$format-roll.log" ||
        ! split_tap "$dir" "$work/$format-roll-voice.wav" "$work/$format-roll-dry.wav"; then
        fail "Ardour $format: records the first roll after opening from the outputs of the track and of a dry copy"
        tail -n 20 "$work/$format-taps.log" "$work/$format-roll.log"
        return 1
    fi
    xruns=$(sed -n 's/^XRUNS //p' "$work/$format-roll.log")
    underruns=$(grep -c "underrun for" "$work/$format-roll.log")
    [ "${xruns:-0}" = 0 ] || disturbance="Ardour counted $xruns xruns"
    if [ "$underruns" != 0 ]; then
        disturbance="${disturbance:+$disturbance and }Ardour's disk readers underran $underruns times"
        disturbance_elsewhere=yes
    fi
    dry_lag=$(field "$("$host" compare "$work/dry-left.wav" "$work/$format-roll-dry.wav" --max-lag 4096)" lag)
    if [ "$dry_lag" != 0 ]; then
        disturbance="${disturbance:+$disturbance and }the copy without plug-ins lay ${dry_lag:-an unknown number of} samples off its place"
        disturbance_elsewhere=yes
    fi
    return 0
}

check_first_roll() { # check_first_roll <format> <latency>
    retake "Ardour $1, first roll after opening" "record_first_roll $1" "check_first_roll_take $1 $2"
}

check_first_roll_take() { # check_first_roll_take <format> <latency>
    local format=$1 played
    check_aligned_throughout "Ardour $format, first roll after opening: the track's output is aligned with the dry track's" \
        "$work/$format-roll-dry.wav" "$work/$format-roll-voice.wav"
    played=$(sed -n 's/^LATENCY_PLAYED //p' "$work/$format-roll.log")
    check "Ardour $format: the latency is still $2 samples after the roll (${played:-unknown})" \
        test "${played:-unknown}" = "$2"
}

check_ardour_format() { # check_ardour_format <LV2|VST3> <plug-in ID> <settings> <defaults...>
    local format=$1 id=$2 settings=$3
    shift 3
    local dir="$work/ardour/$format/check"
    mkdir -p "$work/ardour/$format"
    cp -a "$work/ardour/dry/check" "$dir"

    if ! ardour_step insert "$dir" "$work/$format-insert.log" FORMAT="$format" PLUGIN_ID="$id" \
        SETTINGS="$settings"; then
        fail "Ardour $format: inserts the plug-in on a track and applies settings"
        tail -n 20 "$work/$format-insert.log"
        return
    fi
    pass "Ardour $format: inserts the plug-in on a track and applies settings"
    local latency
    latency=$(sed -n 's/^LATENCY //p' "$work/$format-insert.log")
    check "Ardour $format: reads the plug-in's latency ($latency)" \
        grep -q "latency $latency samples" "$work/reference.log"
    expect_values "Ardour $format, inserted" "$work/$format-insert.log" "$@"

    if export_twice "$dir" "$work/ardour/$format-export" "$work/$format-export.log"; then
        local expected=()
        mapfile -t expected < <(values_list "$settings")
        expect_values "Ardour $format, reopened" "$work/$format-export.log" "${expected[@]}"
        check_export "$format" 1 "$work/ardour/$format-export/export-1.wav"
        check_export "$format" 2 "$work/ardour/$format-export/export-2.wav"
    else
        fail "Ardour $format: opens the saved session and exports it twice"
    fi
    check_first_roll "$format" "$latency"
}

# Records the dry session, with no plug-in in it. Now and then Ardour keeps one take of the dummy
# backend's noise as two regions (seen once in some twenty runs), or crashes; the take is then
# recorded afresh.
record_dry() { # record_dry <session dir> <log>
    local try status
    for ((try = 1; try <= 3; try++)); do
        rm -rf "$1"
        ardour_step record "$1" "$2"
        status=$?
        if [ "$status" = 0 ]; then
            return 0
        elif grep -q "more than one region" "$2"; then
            known_fault "Ardour kept one recorded take as several regions, its own doing: try $try of 3"
        elif [ "$status" -gt 128 ] || [ "$status" = 124 ]; then
            known_fault "Ardour crashed or hung recording with no plug-in in the session (exit status $status: $(ardour_crash "$2")), its own fault: try $try of 3"
        else
            break
        fi
    done
    echo "      recording ended with exit status $status"
    return 1
}

# Every check below measures against the dry export. Once a run here gave both formats the same lag
# and level against it, far off, while a rerun passed: the dry export itself was off. So the dry
# session's two exports must be alike, and are made again when they are not.
export_dry() { # export_dry <session dir>: leaves dry.wav
    local try alike
    for ((try = 1; try <= 3; try++)); do
        export_twice "$1" "$work/ardour/dry-export" "$work/dry-export.log" || return 1
        alike=$(compare "$work/ardour/dry-export/export-1.wav" "$work/ardour/dry-export/export-2.wav")
        if [ "$(field "$alike" lag)" = 0 ] && near "$(field "$alike" gain_db)" 0 0.01; then
            cp "$work/ardour/dry-export/export-1.wav" "$work/dry.wav"
            sox "$work/dry.wav" "$work/dry-left.wav" remix 1
            return 0
        fi
        echo "      the two dry exports differ (lag $(field "$alike" lag), $(field "$alike" gain_db) dB): exported again"
    done
    return 1
}

check_ardour() {
    wanted ardour7-lua || return
    [ -x "$ardour_lib/ardour-vst3-scanner" ] || { fail "Ardour's VST3 scanner is not in $ardour_lib"; return; }

    mkdir -p "$work/ardour/dry"
    if ! record_dry "$work/ardour/dry/check" "$work/record.log"; then
        fail "Ardour: records a track from the dummy backend's pink noise"
        tail -n 20 "$work/record.log"
        return
    fi
    pass "Ardour: records a track from the dummy backend's pink noise"
    if ! export_dry "$work/ardour/dry/check"; then
        fail "Ardour: exports the dry session (two exports alike)"
        return
    fi
    check "Ardour: runs at its default buffer of 1024 samples" grep -qx "BUFFER 1024" "$work/dry-export.log"

    "$host" render "$artefacts/VST3/Quorlane.vst3" "$work/dry.wav" "$work/reference.wav" --align \
        "${reference_settings[@]}" >"$work/reference.log" 2>&1

    # Ardour reads VST3 plug-ins from its scanner's cache, which must be newer than the bundle.
    LD_LIBRARY_PATH="$ardour_lib" "$ardour_lib/ardour-vst3-scanner" -f -q "$HOME/.vst3/Quorlane.vst3" \
        >"$work/vst3-scan.log" 2>&1
    check "Ardour: its scanner indexes the VST3" grep -rqs Quorlane "$HOME/.cache/ardour7/vst"

    check_ardour_format LV2 "$lv2_uri" "$lv2_settings" "${lv2_defaults[@]}"
    check_ardour_format VST3 Quorlane "$vst3_settings" "${vst3_defaults[@]}"
}
