# JACK helpers for check-real-hosts.sh (sourced): a private server on the dummy backend.

start_jack() {
    jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
    started_pids+=($!)
    if jack_wait --wait --timeout 10 >/dev/null 2>&1; then
        pass "JACK server on the dummy backend (48 kHz, 256-sample periods)"
    else
        fail "JACK server did not start"
        cat "$work/jackd.log"
        return 1
    fi
}

wait_for_port() { # wait_for_port <port> <seconds>
    local tenths
    for ((tenths = 0; tenths < $2 * 10; tenths++)); do
        jack_lsp 2>/dev/null | grep -qxF "$1" && return 0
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
