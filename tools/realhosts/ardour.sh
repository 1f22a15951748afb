# The LV2 and the VST3 in Ardour 7, headless (sourced by check-real-hosts.sh).
#
# Ardour 7.3's exporter sometimes aborts with "double free or corruption" in PortExportChannel, with
# or without a plug-in in the session (here up to one export in three), and now and then hangs; such
# an export is retried a few times, and each retry is reported.

ardour_lib=/usr/lib/ardour7
export_tries=5

# The same settings in each format's terms, by the names Ardour shows: LV2 control ports take the
# parameter's own units, the VST3 parameters take 0..1. All but the output level and Analog leave pink
# noise as it is.
lv2_settings="Output Level=-6;Analog=1;Bell Q=3;High Shelf Frequency=20000"
vst3_settings="Output Level=0;Analog=1;Bell Q=1;High Shelf Frequency=1"
lv2_defaults=("Bell Frequency=2000" "DSP Order=5" "Low Cut Slope=1")
vst3_defaults=("Bell Frequency=0.617611" "DSP Order=1" "Low Cut Slope=0.5")
reference_settings=(--set analogEnabled=1 --set bellQ=3 --set highShelfFrequency=20000)

ardour_step() { # ardour_step <step> <session dir> <log> [VAR=value...]
    local step=$1 dir=$2 log=$3
    shift 3
    env STEP="$step" SESSION_DIR="$dir" "$@" timeout 120 ardour7-lua "$here/ardour-session.lua" >"$log" 2>&1
}

export_session() { # export_session <session dir> <wav>
    local try status log="$work/export.log"
    for ((try = 1; try <= export_tries; try++)); do
        rm -f "$2"
        # In a subshell of its own, so that the shell's report of a crash goes with its output.
        (
            LIBC_FATAL_STDERR_=1 timeout 60 ardour7-export -b float -o "$2" "$1" check >"$log" 2>&1
            exit $?
        ) 2>/dev/null
        status=$?
        [ "$status" -eq 0 ] && [ -s "$2" ] && return 0
        # Its crash kills it with a signal (SIGABRT after glibc's "double free or corruption" or another
        # heap error; any other signal is taken for the same fault), and it sometimes hangs instead (an
        # export takes a few seconds, so a minute is a hang: 124). An error it reports is not retried.
        [ "$status" -gt 128 ] || [ "$status" -eq 124 ] || break
        echo "      Ardour's exporter crashed or hung (exit status $status: $(tr '\r' '\n' <"$log" |
            grep -m1 -e 'corruption' -e 'free' || echo 'no message')), its known fault: try $try of $export_tries"
    done
    echo "      ardour7-export failed with exit status $status:"
    tr '\r' '\n' <"$log" | tail -n 20
    return 1
}

# The first sample that is not silent, counted from 0.
first_sound() { # first_sound <wav>
    sox "$1" -t dat - 2>/dev/null | awk 'NR > 2 && ($2 != 0 || $3 != 0) { print NR - 3; exit }'
}

# In Ardour the plug-in's output starts 256 samples after the track's first sound, in both formats,
# although the rest lines up; Ardour's own plug-ins pass the first sound at once. It comes with the
# de-esser's latency growing from 6 to 262 samples on the first block that is not whole 256-sample
# frames, which Ardour gives as soon as the transport rolls (quorlane_host shows the same growth with
# --block 100 or 1000).
onset_gap="the first 256 samples of sound are lost in Ardour's export"
latency_gap="the de-esser's latency grows by a 256-sample frame on the first block that is not whole frames"

sound_starts_together() { # sound_starts_together <first sound> <first sound>: within 8 samples
    [ -n "$1" ] && [ -n "$2" ] && near "$1" "$2" 8
}

check_onset() { # check_onset <format>
    local dry wet
    dry=$(first_sound "$work/dry.wav")
    wet=$(first_sound "$work/$1.wav")
    known_gap "Ardour $1: the export starts sounding with the dry one (sample $wet, dry $dry)" \
        "Ardour $1: the export starts sounding at sample ${wet:-never}, the dry one at $dry ($onset_gap)" \
        sound_starts_together "$wet" "$dry"
}

values_list() { # values_list "k=v;k=v": one k=v per line
    echo "$1" | tr ';' '\n'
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
    local latency played
    latency=$(sed -n 's/^LATENCY //p' "$work/$format-insert.log")
    check "Ardour $format: reads the plug-in's latency ($latency)" \
        grep -q "latency $latency samples" "$work/reference.log"
    expect_values "Ardour $format, inserted" "$work/$format-insert.log" "$@"

    ardour_step reopen "$dir" "$work/$format-reopen.log"
    played=$(sed -n 's/^LATENCY_PLAYED //p' "$work/$format-reopen.log")
    known_gap "Ardour $format: the latency stays $latency samples once the transport has rolled" \
        "Ardour $format: the latency is ${played:-unknown} samples once the transport has rolled, $latency before ($latency_gap)" \
        test "${played:-unknown}" = "$latency"
    local expected=()
    mapfile -t expected < <(values_list "$settings")
    expect_values "Ardour $format, reopened" "$work/$format-reopen.log" "${expected[@]}"

    if ! export_session "$dir" "$work/$format.wav"; then
        fail "Ardour $format: exports the session"
        return
    fi
    local to_dry to_reference
    to_dry=$(compare "$work/dry.wav" "$work/$format.wav")
    # Once in about ten runs an export here came out 16 samples late, not reproduced by exporting the
    # same session again; a latency that is not compensated would be late every time. So a late export
    # is exported once more, and only a second late one fails.
    if [ "$(field "$to_dry" lag)" != 0 ] && export_session "$dir" "$work/$format-again.wav"; then
        known=$((known + 1))
        echo "KNOWN Ardour $format: an export was $(field "$to_dry" lag) samples off the dry one; exported again"
        mv "$work/$format-again.wav" "$work/$format.wav"
        to_dry=$(compare "$work/dry.wav" "$work/$format.wav")
    fi
    to_reference=$(compare "$work/reference.wav" "$work/$format.wav")
    check "Ardour $format: the export is finite" test "$(field "$to_dry" finite)" = yes
    check "Ardour $format: the export lines up with the dry export (lag $(field "$to_dry" lag))" \
        test "$(field "$to_dry" lag)" = 0
    check_onset "$format"
    check "Ardour $format: the output level setting is heard ($(field "$to_reference" gain_db) dB against the same settings at 0 dB, -6 wanted)" \
        near "$(field "$to_reference" gain_db)" -6 0.1
}

# Every check below measures against the dry export. Once a run here gave both formats the same lag
# and level against it, far off, while a rerun passed: the dry export itself was off. So the dry session
# is exported until two exports in a row are alike.
export_dry() { # export_dry <session dir>: leaves dry.wav
    local try alike
    export_session "$1" "$work/dry.wav" || return 1
    for ((try = 1; try <= 3; try++)); do
        export_session "$1" "$work/dry-again.wav" || return 1
        alike=$(compare "$work/dry.wav" "$work/dry-again.wav")
        if [ "$(field "$alike" lag)" = 0 ] && near "$(field "$alike" gain_db)" 0 0.01; then
            return 0
        fi
        echo "      two dry exports differ (lag $(field "$alike" lag), $(field "$alike" gain_db) dB): exported again"
        mv "$work/dry-again.wav" "$work/dry.wav"
    done
    return 1
}

check_ardour() {
    wanted ardour7-lua ardour7-export || return
    [ -x "$ardour_lib/ardour-vst3-scanner" ] || { fail "Ardour's VST3 scanner is not in $ardour_lib"; return; }

    mkdir -p "$work/ardour/dry"
    if ! ardour_step record "$work/ardour/dry/check" "$work/record.log"; then
        fail "Ardour: records a track from the dummy backend's pink noise"
        tail -n 20 "$work/record.log"
        return
    fi
    pass "Ardour: records a track from the dummy backend's pink noise"
    if ! export_dry "$work/ardour/dry/check"; then
        fail "Ardour: exports the dry session (two exports alike)"
        return
    fi

    "$host" render "$artefacts/VST3/Quorlane.vst3" "$work/dry.wav" "$work/reference.wav" --align \
        "${reference_settings[@]}" >"$work/reference.log" 2>&1

    # Ardour reads VST3 plug-ins from its scanner's cache, which must be newer than the bundle.
    LD_LIBRARY_PATH="$ardour_lib" "$ardour_lib/ardour-vst3-scanner" -f -q "$HOME/.vst3/Quorlane.vst3" \
        >"$work/vst3-scan.log" 2>&1
    check "Ardour: its scanner indexes the VST3" grep -rqs Quorlane "$HOME/.cache/ardour7/vst"

    check_ardour_format LV2 "$lv2_uri" "$lv2_settings" "${lv2_defaults[@]}"
    check_ardour_format VST3 Quorlane "$vst3_settings" "${vst3_defaults[@]}"
}
