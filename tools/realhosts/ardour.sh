# The LV2 and the VST3 in Ardour 7, headless and at its default buffer (sourced by
# check-real-hosts.sh): a track recorded from the dummy backend's pink noise and exported dry; then for
# each format the plug-in inserted on it with a few settings, the saved session reopened and exported
# twice, and its first roll recorded from the track's output beside a copy without plug-ins. Recorded
# into $material/ardour (see the judge's tools/host/judge/ArdourJudge.h and ArdourRoll.h).

ardour_lib=/usr/lib/ardour7
ardour_session_program=$ardour_lib/luasession
# A step that crashed, hung or went wrong in a way the judge puts down to Ardour is made again, up to
# this many times; the judge gives its verdict on every try.
ardour_tries=3
# Rolls recorded again while the judge finds them disturbed and off.
ardour_takes=4

# The same settings in each format's terms, by the names Ardour shows: LV2 control ports take the
# parameter's own units, the VST3 parameters take 0..1. All but the output level and Analog leave pink
# noise as it is.
lv2_settings="Output Level=-6;Analog=1;Bell Q=3;High Shelf Frequency=20000"
vst3_settings="Output Level=0;Analog=1;Bell Q=1;High Shelf Frequency=1"
lv2_defaults=("Bell Frequency=2000" "DSP Order=5" "Low Cut Slope=1")
vst3_defaults=("Bell Frequency=0.617611" "DSP Order=1" "Low Cut Slope=0.5")
# The same in the plug-in's own units, for its renders.
render_settings=(--set analogEnabled=1 --set bellQ=3 --set highShelfFrequency=20000)
render_output_level=(--set outputLevel=-6)

# Ardour 7.3's AVX-512 mixing routine (x86_avx512f_mix_buffers_no_gain) writes 16 bytes past the end
# of the buffer for some alignments of it; its exporter mixes into heap buffers with it, and the heap
# damage crashes Ardour around exports. ARDOUR_FPU_FLAGS replaces Ardour's detection of the processor's
# features: 127 names every feature up to FMA and AVX, and leaves out AVX-512F. Only a processor with
# AVX-512 has the routine chosen, and has all the features named.
ardour_fpu=()
grep -w avx512f /proc/cpuinfo >/dev/null && ardour_fpu=(ARDOUR_FPU_FLAGS=127)

# One step of the session script (ardour-session.lua) as a process run in <folder>, its inputs given
# as VAR=value. ardour7-lua sets Ardour's paths and runs luasession, the program the core names.
ardour_step() { # ardour_step <folder> <plugin yes|no> VAR=value...
    local folder=$1 plugin=$2
    shift 2
    run_host "$folder" "$plugin" 120 "$ardour_session_program" \
        env LIBC_FATAL_STDERR_=1 "${ardour_fpu[@]}" "$@" ardour7-lua "$here/ardour-session.lua"
}

# Makes a step again while the judge says so: ardour_tries <folder> <plugin yes|no> VAR=value...,
# each try in <folder>/try-N, with EXPORT_DIR set to the try's folder, and the session folder
# $fresh_session, when set, removed before each. Leaves the last try in last_try.
ardour_tries() {
    local folder=$1 plugin=$2 try
    shift 2
    for ((try = 1; try <= ardour_tries; try++)); do
        last_try="$folder/try-$try"
        [ -z "${fresh_session:-}" ] || rm -rf "$fresh_session"
        ardour_step "$last_try" "$plugin" EXPORT_DIR="$last_try" "$@"
        "$host" judge "$material" --again "${last_try#"$material"/}" >>"$folder/tries.log" || return 0
    done
}

# Ardour aligns a recording from a track's output as it would a live input played through that
# track's plug-ins ("align with existing material", its automatic choice), so the recording of a track
# with latency lands early by that latency. The tap records what the tracks play in each cycle instead
# ("align with capture time", a track's choice in Ardour's editor, which its Lua cannot make, so it is
# written into the saved session).
align_tap_with_capture_time() { # align_tap_with_capture_time <session dir>
    sed -i -E '/<Route [^>]*name="Tap"/s/alignment-choice="[A-Za-z]*"/alignment-choice="UseCaptureTime"/' \
        "$1/check.ardour"
    grep 'alignment-choice="UseCaptureTime"' "$1/check.ardour" >/dev/null
}

# The tap's four channels, one file each (Ardour 7.3 names them with the channel's letter as a
# number, %97 to %100), as the track's output and the copy's, in stereo.
split_tap() { # split_tap <session dir> <take folder>
    local files
    mapfile -t files < <(printf '%s\n' "$1"/interchange/check/audiofiles/*Tap*%*.wav | sort -t% -k2 -V)
    [ "${#files[@]}" = 4 ] &&
        sox -M "${files[0]}" "${files[1]}" "$2/voice.wav" 2>/dev/null &&
        sox -M "${files[2]}" "${files[3]}" "$2/dry.wav" 2>/dev/null
}

# The first roll after opening, into <take folder>: the taps added, the roll recorded, and the
# plug-in's render of the copy without plug-ins with the track's settings, its latency removed.
record_roll() { # record_roll <format> <take folder>
    local format=$1 take=$2 dir="$work/ardour/$1-roll/check"
    rm -rf "$work/ardour/$format-roll"
    mkdir -p "$work/ardour/$format-roll" "$take"
    cp -a "$work/ardour/$format/check" "$dir"
    ardour_step "$take/taps" yes STEP=taps SESSION_DIR="$dir" || return
    if align_tap_with_capture_time "$dir"; then
        echo "capture-time yes" >"$take/facts"
    else
        echo "capture-time no" >"$take/facts"
    fi
    ardour_step "$take/roll" yes STEP=roll SESSION_DIR="$dir" || return
    split_tap "$dir" "$take" &&
        "$host" render "$artefacts/VST3/Quorlane.vst3" "$take/dry.wav" "$take/reference.wav" --align --block "$render_block" \
            "${render_settings[@]}" "${render_output_level[@]}" >"$take/render.log" 2>&1
}

record_rolls() { # record_rolls <format>
    local folder="$material/ardour/$1/roll" take
    for ((take = 1; take <= ardour_takes; take++)); do
        record_roll "$1" "$folder/take-$take"
        "$host" judge "$material" --again "${folder#"$material"/}/take-$take" >>"$folder/takes.log" || return 0
    done
}

record_ardour_format() { # record_ardour_format <LV2|VST3> <plug-in ID> <settings> <defaults...>
    local format=$1 id=$2 settings=$3
    shift 3
    local dir="$work/ardour/$format/check" folder="$material/ardour/$format"
    mkdir -p "$work/ardour/$format" "$folder"
    cp -a "$work/ardour/dry/check" "$dir"
    echo "$settings" | tr ';' '\n' >"$folder/expected-settings"
    printf '%s\n' "$@" >"$folder/expected-inserted"

    ardour_step "$folder/insert" yes STEP=insert SESSION_DIR="$dir" FORMAT="$format" PLUGIN_ID="$id" \
        SETTINGS="$settings" || return
    ardour_tries "$folder/export" yes STEP=export SESSION_DIR="$dir"
    record_rolls "$format"
}

record_ardour() {
    local folder="$material/ardour"
    mkdir -p "$work/ardour/dry" "$folder"
    # Now and then Ardour keeps one take of the dummy backend's noise as two regions, or crashes: the
    # judge has it recorded afresh.
    fresh_session="$work/ardour/dry/check" ardour_tries "$folder/dry/record" no STEP=record \
        SESSION_DIR="$work/ardour/dry/check"
    [ "$(sed -n 's/^exit //p' "$last_try/facts")" = 0 ] || return
    # The two exports of the dry session must be alike: once here both formats lay off the dry export
    # alike while a rerun passed, as the dry export itself was off.
    ardour_tries "$folder/dry/export" no STEP=export SESSION_DIR="$work/ardour/dry/check"
    cp "$last_try/export-1.wav" "$folder/dry.wav" || return

    local render=("$host" render "$artefacts/VST3/Quorlane.vst3" "$folder/dry.wav")
    "${render[@]}" "$folder/reference.wav" --align --block "$render_block" "${render_settings[@]}" >"$folder/reference.log" 2>&1
    "${render[@]}" "$folder/same.wav" --align --block "$render_block" "${render_settings[@]}" "${render_output_level[@]}" \
        >/dev/null 2>&1

    # Ardour reads VST3 plug-ins from its scanner's cache, which must be newer than the bundle.
    run_host "$folder/scan" yes 120 "$ardour_lib/ardour-vst3-scanner" \
        env LD_LIBRARY_PATH="$ardour_lib" "$ardour_lib/ardour-vst3-scanner" -f -q "$HOME/.vst3/Quorlane.vst3"
    grep -rls Quorlane "$HOME/.cache/ardour7/vst" >"$folder/scan/cache.txt" 2>/dev/null

    record_ardour_format LV2 "$lv2_uri" "$lv2_settings" "${lv2_defaults[@]}"
    record_ardour_format VST3 Quorlane "$vst3_settings" "${vst3_defaults[@]}"
}
