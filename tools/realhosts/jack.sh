# JACK for check-real-hosts.sh (sourced): a private server on the dummy backend.

# start_jack <folder>: starts the server, its output in <folder>/server.log; "started yes|no" in
# <folder>/facts.
start_jack() {
    mkdir -p "$1"
    jack_folder=$1
    # A client that was killed leaves its semaphore behind, and a new client of the same name on a
    # server of the same name would pick it up with a stale count: start from none.
    rm -f /dev/shm/jack_sem.*_"$JACK_DEFAULT_SERVER"_*
    # Real-time scheduling where this user may have it, as JACK is meant to run: the graph's threads
    # then keep their cycles on a loaded machine, and a client late at its deadline is slow itself.
    local scheduling=--no-realtime
    chrt --fifo 10 true 2>/dev/null && scheduling=--realtime
    jackd "$scheduling" --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$1/server.log" 2>&1 &
    jackd_pid=$!
    started_pids+=("$jackd_pid")
    if jack_wait --wait --timeout 10 >/dev/null 2>&1; then
        echo "started yes" >"$1/facts"
    else
        echo "started no" >"$1/facts"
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
        timeout 5 jack_lsp 2>/dev/null | grep -xF "$1" >/dev/null && return 0
        sleep 0.1
    done
    return 1
}
