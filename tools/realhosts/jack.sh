# JACK helpers for check-real-hosts.sh (sourced): a private server on the dummy backend.

start_jack() {
    # A client that was killed leaves its semaphore behind, and a new client of the same name on a
    # server of the same name would pick it up with a stale count: start from none.
    rm -f /dev/shm/jack_sem.*_"$JACK_DEFAULT_SERVER"_*
    # Real-time scheduling where this user may have it, as JACK is meant to run: the graph's threads
    # then keep their cycles on a loaded machine, which takes most xruns out of the recordings.
    local scheduling=--no-realtime
    chrt --fifo 10 true 2>/dev/null && scheduling=--realtime
    jackd "$scheduling" --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
    jackd_pid=$!
    started_pids+=($jackd_pid)
    if jack_wait --wait --timeout 10 >/dev/null 2>&1; then
        pass "JACK server on the dummy backend (48 kHz, 256-sample periods)"
    else
        fail "JACK server did not start"
        cat "$work/jackd.log"
        return 1
    fi
}

# Ends the server and waits for it, so that it leaves JACK's list of servers in shared memory.
stop_jack() {
    kill "$jackd_pid" 2>/dev/null
    wait_or_kill "$jackd_pid" 10
}

wait_for_port() { # wait_for_port <port> <seconds>
    local tenths
    for ((tenths = 0; tenths < $2 * 10; tenths++)); do
        timeout 5 jack_lsp 2>/dev/null | grep -qxF "$1" && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to <seconds> for a process of ours to end, then kills it; returns its exit status, or 124
# when it had to be killed.
wait_or_kill() { # wait_or_kill <pid> <seconds>
    local tenths
    for ((tenths = 0; tenths < $2 * 10; tenths++)); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            return
        fi
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 124
}
