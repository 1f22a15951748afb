# Process runs for check-real-hosts.sh (sourced): each host process runs in a folder of its own under
# the material, which is its working directory, so the core the kernel writes when it crashes lands
# there. The folder keeps what the judge reads: "facts" ("executable <path>", "plugin yes|no": whether
# the process may load the plug-in, "exit <status>": 128 + the signal for a signal, 124 when it was
# killed after the time allowed), "log" (its output), and gdb's report: "crash.txt" from its core,
# "hang.txt" from its threads before it was killed.

# start_run <folder> <plugin yes|no> <executable> <command...>: starts the command in the background
# in <folder>, its input $run_input when set; its process ID in run_pid.
start_run() {
    local folder=$1 plugin=$2 executable=$3
    shift 3
    rm -rf "$folder"
    mkdir -p "$folder"
    printf 'executable %s\nplugin %s\n' "$executable" "$plugin" >"$folder/facts"
    (cd "$folder" && exec "$@" <"${run_input:-/dev/null}") >"$folder/log" 2>&1 &
    run_pid=$!
    started_pids+=("$run_pid")
}

# end_run <folder> <pid> <seconds>: waits for the process to end, up to <seconds>, and records how.
# Returns its exit status.
end_run() {
    local folder=$1 pid=$2 status
    wait_or_kill "$pid" "$3" "$folder/hang.txt"
    status=$?
    echo "exit $status" >>"$folder/facts"
    if [ "$status" -gt 128 ]; then
        crash_report "$folder"
    fi
    return "$status"
}

# run_host <folder> <plugin yes|no> <seconds> <executable> <command...>: the whole run, in the
# foreground. Returns its exit status.
run_host() {
    local folder=$1 plugin=$2 seconds=$3
    shift 3
    start_run "$folder" "$plugin" "$@"
    end_run "$folder" "$run_pid" "$seconds"
}

# Waits up to <seconds> for a process of ours to end, then writes gdb's report of its threads to
# <report> (when given) and kills it; returns its exit status, or 124 when it had to be killed.
wait_or_kill() { # wait_or_kill <pid> <seconds> [report]
    local tenths
    for ((tenths = 0; tenths < $2 * 10; tenths++)); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1" 2>/dev/null # the judge reports a crash, with gdb's account of it
            return
        fi
        sleep 0.1
    done
    [ -z "${3:-}" ] || threads_report "$3" "$1"
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 124
}

gdb_commands=(-batch -nx -ex 'set pagination off' -ex 'set print frame-info location-and-address')
gdb_threads=(-ex 'echo @@ threads\n' -ex 'thread apply all bt 40' -ex 'echo @@ libraries\n' -ex 'info sharedlibrary')

# threads_report <report> <pid>: gdb's backtraces of a live process's threads.
threads_report() {
    timeout 120 gdb "${gdb_commands[@]}" -p "$2" "${gdb_threads[@]}" >"$1" 2>&1
}

# crash_report <folder>: gdb's report from the core the run left in its folder, which is then removed.
crash_report() {
    local file core=""
    for file in "$1"/*; do
        # An ELF file (7f 45 4c 46) of type core (4).
        [ "$(od -An -tx1 -N4 "$file" 2>/dev/null | tr -d ' ')" = 7f454c46 ] &&
            [ "$(od -An -tu2 -j16 -N2 "$file" 2>/dev/null | tr -d ' ')" = 4 ] && core=$file
    done
    [ -n "$core" ] || return 0
    timeout 300 gdb "${gdb_commands[@]}" -ex 'echo @@ crashing thread\n' -ex 'bt 40' "${gdb_threads[@]}" \
        "$(sed -n 's/^executable //p' "$1/facts")" "$core" >"$1/crash.txt" 2>&1
    rm -f "$core"
}

# Whether a crashing process leaves a core in its working directory here: the kernel writes it to a
# file named by a plain pattern (not to a program), and the limit on its size can be lifted.
core_dumps_work() {
    local pattern
    pattern=$(cat /proc/sys/kernel/core_pattern 2>/dev/null)
    [ -n "$pattern" ] && [ "${pattern#|}" = "$pattern" ] && [ "${pattern#*/}" = "$pattern" ] &&
        ulimit -c unlimited 2>/dev/null
}
