# The LV2 in jalv, the console LV2 host, on JACK (sourced by check-real-hosts.sh): a few parameters
# set through its console by their port symbols, which are the parameters' IDs.

jalv_settings=(outputLevel=-6 analogEnabled=1 bellQ=3)
jalv_defaults=(bellFrequency=2000 highShelfFrequency=6000 dspOrderSelector=5 lowCutSlope=1)

# The listing of its last "controls" command as "symbol = value" lines. jalv prints a listing when it
# starts and echoes each "set" after a prompt; the last listing starts with the last prompt.
jalv_controls() { # jalv_controls <jalv log> <output>
    awk '/^(> )+[[:alnum:]_]+ = / { listing = "" }
        { sub(/^(> )+/, "") }
        /^[[:alnum:]_]+ = / { listing = listing $0 "\n" }
        END { printf "%s", listing }' "$1" >"$2"
}

check_jalv() {
    wanted jalv jack_metro jack_capture jack_connect sox || return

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

    # The settings go through jalv's console thread and reach the plug-in in its next cycles: a jalv
    # that JACK finds late can bring them into the take, so the first take counts xruns from here.
    jack_log_from=$(wc -l <"$work/jackd.log")
    local setting tenths
    for setting in "${jalv_settings[@]}"; do
        echo "set ${setting%%=*} ${setting#*=}" >&3
    done
    # jalv echoes a setting once its console has passed it on to the audio thread.
    setting=${jalv_settings[-1]%%=*}
    for ((tenths = 0; tenths < 200; tenths++)); do
        grep -qE "^(> )+$setting = " "$work/jalv.log" && break
        sleep 0.1
    done
    sleep 0.5
    timeout 10 jack_connect click:240_bpm qjalv:audio_in_1
    timeout 10 jack_connect click:240_bpm qjalv:audio_in_2
    retake "jalv" record_jalv check_jalv_audio

    echo controls >&3
    sleep 1
    exec 3>&- # jalv ends at the end of its input
    wait_or_kill "$pid" 10
    jalv_controls "$work/jalv.log" "$work/jalv-controls.txt"
    expect_values "jalv" "$work/jalv-controls.txt" "${jalv_settings[@]}" "${jalv_defaults[@]}"
}

# Two seconds of the click and jalv's output, recorded in the same cycles as 32-bit float, with the
# xruns the JACK server reported since line $jack_log_from of its log in $disturbance. Xruns of a
# client without the plug-in (the click, the recorder) show the machine's load, or JACK's wake-ups
# going astray ("Triggered": signalled, its thread not woken). Those of jalv alone could be the
# plug-in's slowness, and so could the recorder's, which waits for jalv's output, when jalv was caught
# still running its cycle on a real-time server, where busy processes cannot hold it up. A graph that
# stalls would keep the recorder waiting for ever. After many xruns (some 170 in two seconds) the
# recorder can also keep waiting once it has recorded: a take that does not come while JACK reports
# xruns is a disturbed take with nothing in it, one that does not come without them a stalled graph.
record_jalv() {
    local xruns recorded=yes lines clients
    rm -f "$work"/jalv-{take,click,out,reference,out-settled,reference-settled}.wav
    timeout 30 jack_capture --no-stdin --disable-console -d 2 --channels 3 --port click:240_bpm \
        --port qjalv:audio_out_1 --port qjalv:audio_out_2 "$work/jalv-take.wav" >"$work/jalv-capture.log" 2>&1 ||
        recorded=""
    timeout 10 jack_lsp -l qjalv:audio_out_1 >"$work/jalv-latency.txt" 2>&1
    lines=$(tail -n +$((jack_log_from + 1)) "$work/jackd.log")
    jack_log_from=$(wc -l <"$work/jackd.log")
    xruns=$(echo "$lines" | grep -c 'XRun')
    clients=$(echo "$lines" | sed -n 's/.*XRun: client = \([^ ]*\) was not finished, state = \([^ ]*\).*/\1 \2/p' |
        sort -u | awk '$1 != last { printf "%s%s (%s", n++ ? "), " : "", $1, $2; last = $1; next }
            { printf "/%s", $2 } END { if (n) printf ")" }')
    [ "$xruns" = 0 ] || disturbance="the JACK server reported $xruns xruns (late: ${clients:-no client named})"
    if echo "$lines" | grep 'XRun: client = ' | grep -vq 'client = qjalv ' &&
        ! { grep -q 'starting in realtime mode' "$work/jackd.log" &&
            echo "$lines" | grep -q 'client = qjalv was not finished, state = Running'; }; then
        disturbance_elsewhere=yes
    fi
    if [ -z "$recorded" ] || [ ! -s "$work/jalv-take.wav" ]; then
        if [ "$xruns" = 0 ]; then
            fail "jalv: two seconds recorded from the JACK graph (it stalled)"
            tail -n 5 "$work/jackd.log" "$work/jalv-capture.log"
            return 1
        fi
        rm -f "$work/jalv-take.wav"
        disturbance="$disturbance, and the recorder did not finish"
    fi
}

# The take holds the click and jalv's output recorded in the same cycles, so the output must match
# quorlane_host's render of the click (latency kept) in time, and lie 6 dB below a render with the same
# settings but the output level at 0 dB.
check_jalv_audio() {
    local latency setting reference_settings=()
    latency=$(sed -n 's/.*playback latency = \[ \([0-9]*\) .*/\1/p' "$work/jalv-latency.txt")
    for setting in "${jalv_settings[@]}"; do
        [ "${setting%%=*}" = outputLevel ] || reference_settings+=(--set "$setting")
    done

    sox "$work/jalv-take.wav" "$work/jalv-click.wav" remix 1 1 2>/dev/null
    sox "$work/jalv-take.wav" "$work/jalv-out.wav" remix 2 3 2>/dev/null
    "$host" render "$artefacts/LV2/Quorlane.lv2" "$work/jalv-click.wav" "$work/jalv-reference.wav" \
        --block 256 "${reference_settings[@]}" >"$work/jalv-render.log" 2>&1

    # The take starts within a stream the plug-in has played for a while, the render from silence: a
    # click cut at the take's start, or the tail of one before it, sounds only in jalv's output. Half a
    # second on (a click every quarter), both hold the same audio through the same state.
    sox "$work/jalv-reference.wav" "$work/jalv-reference-settled.wav" trim 0.5 2>/dev/null
    sox "$work/jalv-out.wav" "$work/jalv-out-settled.wav" trim 0.5 2>/dev/null
    check_against_render jalv "$work/jalv-reference-settled.wav" "$work/jalv-out-settled.wav"
    check "jalv: the host reads the plug-in's latency (${latency:-none})" \
        grep -q "latency ${latency:-x} samples" "$work/jalv-render.log"
}
