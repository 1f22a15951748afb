# The LV2 in jalv, the console LV2 host, on JACK (sourced by check-real-hosts.sh). jalv 1.6's console
# sets only control ports, not the parameters a JUCE plug-in publishes as LV2 properties, so here the
# plug-in runs with its defaults; Ardour's part of the check applies settings.

jalv_defaults=(bellFrequency=2000 bellQ=0.7 highShelfFrequency=6000 dspOrderSelector=5 lowCutSlope=1)

# jalv names a parameter <last part of the plug-in URI>_<ID>; its "controls" lines become "ID = value".
jalv_controls() { # jalv_controls <jalv log> <output>
    sed -n 's/^\(> \)*\([[:alnum:]]*_\)\{0,1\}\([[:alnum:]]*\) = \(.*\)$/\3 = \4/p' "$1" >"$2"
}

check_jalv() {
    wanted jalv jack_metro jack_rec jack_connect sox || return

    jack_metro --name click --bpm 240 --frequency 880 --amplitude 0.5 --duration 60 >"$work/metro.log" 2>&1 &
    started_pids+=($!)

    mkfifo "$work/jalv.in"
    # Line-buffered, so its answers can be read while it runs.
    stdbuf -oL jalv -n qjalv -x "$lv2_uri" <"$work/jalv.in" >"$work/jalv.log" 2>&1 &
    local pid=$!
    started_pids+=($pid)
    exec 3>"$work/jalv.in"

    if ! wait_for_port "qjalv:audio_out_2" 20 || ! wait_for_port "click:240_bpm" 5; then
        fail "jalv: loads the LV2 and joins the JACK graph"
        exec 3>&-
        cat "$work/jalv.log"
        return
    fi
    pass "jalv: loads the LV2 and joins the JACK graph"

    timeout 10 jack_connect click:240_bpm qjalv:audio_in_1
    timeout 10 jack_connect click:240_bpm qjalv:audio_in_2
    # Two seconds of audio; a graph that stalls would keep it waiting for ever.
    if ! timeout 30 jack_rec -f "$work/jalv-take.wav" -d 2 click:240_bpm qjalv:audio_out_1 qjalv:audio_out_2 \
        >/dev/null 2>&1; then
        fail "jalv: two seconds recorded from the JACK graph (it stalled)"
        tail -n 5 "$work/jackd.log"
    fi
    timeout 10 jack_lsp -l qjalv:audio_out_1 >"$work/jalv-latency.txt" 2>&1

    echo controls >&3
    sleep 1
    exec 3>&- # jalv ends at the end of its input
    wait_or_kill "$pid" 10
    jalv_controls "$work/jalv.log" "$work/jalv-controls.txt"
    known_gap=$lv2_values_gap expect_values "jalv" "$work/jalv-controls.txt" "${jalv_defaults[@]}"

    check_jalv_audio
}

# The take holds the click and jalv's output recorded in the same cycles, so the output must match
# quorlane_host's render of the click (latency kept) in time and level.
check_jalv_audio() {
    local latency
    latency=$(sed -n 's/.*playback latency = \[ \([0-9]*\) .*/\1/p' "$work/jalv-latency.txt")

    sox "$work/jalv-take.wav" "$work/jalv-click.wav" remix 1 1
    sox "$work/jalv-take.wav" "$work/jalv-out.wav" remix 2 3
    "$host" render "$artefacts/LV2/Quorlane.lv2" "$work/jalv-click.wav" "$work/jalv-reference.wav" \
        --block 256 >"$work/jalv-render.log" 2>&1

    local result
    result=$(compare "$work/jalv-reference.wav" "$work/jalv-out.wav")
    check "jalv: the output is finite" test "$(field "$result" finite)" = yes
    check "jalv: the output lines up with the plug-in's own render (lag $(field "$result" lag))" \
        test "$(field "$result" lag)" = 0
    check "jalv: the output has the plug-in's own level (gain $(field "$result" gain_db) dB)" \
        near "$(field "$result" gain_db)" 0 0.1
    check "jalv: the host reads the plug-in's latency (${latency:-none})" \
        grep -q "latency ${latency:-x} samples" "$work/jalv-render.log"
}
