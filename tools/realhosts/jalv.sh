# The LV2 in jalv, the console LV2 host, on JACK (sourced by check-real-hosts.sh): a few parameters
# set through its console by their port symbols, which are the parameters' IDs; a click played through
# it and recorded with its output; the values read back. Recorded into $material/jalv (see the judge's
# tools/host/judge/JalvJudge.h and JalvTake.h for what each file holds).

jalv_client=qjalv
jalv_settings=(outputLevel=-6 analogEnabled=1 bellQ=3)
jalv_defaults=(bellFrequency=2000 highShelfFrequency=6000 dspOrderSelector=5 lowCutSlope=1)
# Takes in one session: a take is recorded again while the judge finds it disturbed and off, or finds
# jalv late at its deadline on a real-time server.
jalv_takes=4
# Sessions: a new server is started when a take never came (JACK 1.9.21 now and then stops waking its
# clients, and stays so until it stops).
jalv_sessions=2

record_jalv() {
    mkdir -p "$material/jalv"
    printf '%s\n' "${jalv_settings[@]}" "${jalv_defaults[@]}" >"$material/jalv/expected"
    local session
    for ((session = 1; session <= jalv_sessions; session++)); do
        record_jalv_session "$material/jalv/session-$session" && break
    done
}

# Returns non-zero when a take never came, so that another session is tried.
record_jalv_session() { # record_jalv_session <folder>
    local dir=$1 take
    mkdir -p "$dir"
    echo "client $jalv_client" >"$dir/facts"
    start_jack "$dir/jack" || return 0

    jack_metro --name click --bpm 240 --frequency 880 --amplitude 0.5 --duration 60 >"$dir/metro.log" 2>&1 &
    started_pids+=($!)
    mkfifo "$dir/jalv.in"
    # Line-buffered, so its answers can be read while it runs.
    run_input="$dir/jalv.in" start_run "$dir/jalv" yes "$(command -v jalv)" \
        stdbuf -oL jalv -n "$jalv_client" -x "$lv2_uri"
    jalv_pid=$run_pid
    exec 3>"$dir/jalv.in"

    if ! wait_for_port "$jalv_client:audio_out_2" 20 || ! wait_for_port "click:240_bpm" 5; then
        echo "joined no" >>"$dir/facts"
        exec 3>&-
        end_run "$dir/jalv" "$jalv_pid" 10
        stop_jack
        return 0
    fi
    echo "joined yes" >>"$dir/facts"

    # The settings go through jalv's console thread and reach the plug-in in its next cycles: a jalv
    # that JACK finds late can bring them into the take, so the first take counts xruns from here.
    jack_log_from=$(wc -l <"$dir/jack/server.log")
    send_jalv_settings "$dir/jalv/log"
    timeout 10 jack_connect click:240_bpm "$jalv_client:audio_in_1"
    timeout 10 jack_connect click:240_bpm "$jalv_client:audio_in_2"

    local stalled=""
    for ((take = 1; take <= jalv_takes; take++)); do
        if ! record_jalv_take "$dir" "$dir/take-$take"; then
            stalled=yes
            break
        fi
        "$host" judge "$material" --again "${dir#"$material"/}/take-$take" >>"$dir/retakes.log" || break
    done
    [ -z "$stalled" ] || echo "stalled yes" >>"$dir/facts"

    echo controls >&3
    sleep 1
    exec 3>&- # jalv ends at the end of its input
    end_run "$dir/jalv" "$jalv_pid" 10
    stop_jack
    [ -z "$stalled" ]
}

# Sends the settings and waits until jalv echoes the last, which it does once its console has passed it
# on to the audio thread.
send_jalv_settings() { # send_jalv_settings <jalv's console log>
    local setting tenths
    for setting in "${jalv_settings[@]}"; do
        echo "set ${setting%%=*} ${setting#*=}" >&3
    done
    setting=${jalv_settings[-1]%%=*}
    for ((tenths = 0; tenths < 200; tenths++)); do
        grep -E "^(> )+$setting = " "$1" >/dev/null && break
        sleep 0.1
    done
    sleep 0.5
}

# Two seconds of the click and jalv's output, recorded in the same cycles as 32-bit float, with the
# server's log lines since the last take; then the plug-in's render of the click with jalv's settings
# (the VST3, whose wrapper is not the LV2's). A graph that stalls keeps the recorder waiting: the
# take then never comes, and gdb reports what jalv's threads were doing. Returns non-zero then.
record_jalv_take() { # record_jalv_take <session folder> <take folder>
    local session=$1 dir=$2 recorded=yes setting settings=() at_0db=()
    mkdir -p "$dir"
    timeout 30 jack_capture --no-stdin --disable-console -d 2 --channels 3 --port click:240_bpm \
        --port "$jalv_client:audio_out_1" --port "$jalv_client:audio_out_2" "$dir/take.wav" \
        >"$dir/capture.log" 2>&1 || recorded=no
    [ -s "$dir/take.wav" ] || recorded=no
    [ "$recorded" = yes ] || threads_report "$dir/jalv-threads.txt" "$jalv_pid"
    echo "recorded $recorded" >"$dir/facts"
    timeout 10 jack_lsp -l "$jalv_client:audio_out_1" >"$dir/latency.txt" 2>&1
    tail -n +$((jack_log_from + 1)) "$session/jack/server.log" >"$dir/jack.log"
    jack_log_from=$(wc -l <"$session/jack/server.log")
    [ "$recorded" = yes ] || return 1

    sox "$dir/take.wav" "$dir/click.wav" remix 1 2>/dev/null
    sox "$dir/take.wav" "$dir/out.wav" remix 2 3 2>/dev/null
    for setting in "${jalv_settings[@]}"; do
        settings+=(--set "$setting")
        [ "${setting%%=*}" = outputLevel ] || at_0db+=(--set "$setting")
    done
    local render=("$host" render "$artefacts/VST3/Quorlane.vst3" "$dir/click.wav")
    "${render[@]}" "$dir/reference.wav" --block "$render_block" "${settings[@]}" >"$dir/render.log" 2>&1
    "${render[@]}" "$dir/reference-0db.wav" --block "$render_block" "${at_0db[@]}" >/dev/null 2>&1
    return 0
}
