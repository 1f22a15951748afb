# The LV2 in Audacity 3.2 (sourced by check-real-hosts.sh), driven through the named pipes of its
# scripting module mod-script-pipe: a noise clip imported, the plug-in applied with the output level
# at -6 dB and the result exported, beside quorlane_host's renders of the same clip. Recorded into
# $material/audacity (see the judge's tools/host/judge/AudacityJudge.h).

audacity_module=/usr/lib/audacity/modules/mod-script-pipe.so
# The module's pipes have fixed names per user, so two checks of one user at once take turns through
# this lock, which is that user's too.
audacity_lock=/tmp/quorlane-audacity-script-pipe.$(id -u).lock
audacity_to=/tmp/audacity_script_pipe.to.$(id -u)
audacity_from=/tmp/audacity_script_pipe.from.$(id -u)
# Audacity runs an LV2 in blocks of 8192 samples, and a clip that is not whole blocks in a short last
# block.
audacity_samples=$((3 * 8192 + 3000))
# Waits for Audacity: as long as it runs and uses the processor, up to these many seconds. Its first
# start checks every plug-in it finds, each in a process of its own, which takes minutes on a loaded
# machine with many plug-ins.
audacity_first_start=300
audacity_start=120
audacity_answer=120
audacity_quit=120
# Audacity is taken for stuck once it has used no processor time for this long.
audacity_idle=30

# Settings of an Audacity 3.2 that ran before: the scripting module in the given status (1 on, 0
# off; with the path and time it was seen at, else Audacity takes it for a new one and leaves it off),
# no splash screen, Audacity's temporary files in $work, WAV exported as 32-bit float (libsndfile's
# WAV and FLOAT).
audacity_config() { # audacity_config <module status>
    cat <<EOF
PrefsVersion=1.1.1r1
[Version]
Major=3
Minor=2
Micro=4
[GUI]
ShowSplashScreen=0
[Directories]
TempDir=$work/audacity-temp
[FileFormats]
ExportFormat_SF1=$((0x10006))
[FileFormats/ExportFormat_SF1_Type]
WAV_10000=6
[Module]
mod-script-pipe=$1
[ModulePath]
mod-script-pipe=$audacity_module
[ModuleDateTime]
mod-script-pipe=$(date -r "$audacity_module" +%Y-%m-%dT%H:%M:%S)
EOF
}

# Audacity 3.2.4 ignores the parameters given to an LV2 effect's command (ACE EQ's too), but applies
# the effect's saved current settings. Those must name every input control port (by its name, spaces
# as underscores) or Audacity falls back to the defaults, so they are made from lv2info's listing.
audacity_plugin_settings() { # audacity_plugin_settings <port name=value>...
    local id parameters
    # Audacity's ID for the effect: its family, vendor and name, base64 in the settings' section names.
    id=$(printf 'Effect_LV2_Quorlane_Quorlane' | base64 | sed 's/=/\\=/g')
    parameters=$(lv2info "$lv2_uri" | awk -v settings="$*" '
        BEGIN { n = split(settings, pairs, " "); for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); set[kv[1]] = kv[2] } }
        /^\tPort [0-9]+:/ { control = 0; input = 0 }
        /lv2core#ControlPort/ { control = 1 }
        /lv2core#InputPort/ { input = 1 }
        /^\t\tName:/ { sub(/^\t\tName: */, ""); name = $0; gsub(/ /, "_", name) }
        /^\t\tDefault:/ && control && input {
            value = (name in set) ? set[name] : $2 + 0
            printf "%s%s=\"%s\"", separator, name, value
            separator = " "
        }')
    cat <<EOF
pluginsettingsversion=1.0
[pluginsettings/base64\\:$id/private/FactoryDefaults]
Initialized=1
[pluginsettings/base64\\:$id/private/CurrentSettings]
Parameters=$parameters
EOF
}

# Sends one command and copies it and the answer to $audacity_log; succeeds when Audacity reports it
# done. The answer ends with an empty line. The pipes are held open for both reading and writing, so
# neither an open nor a read can wait for ever on an Audacity that is gone.
audacity_command() { # audacity_command <command>
    local line answer="" waited=0
    echo "> $1" >>"$audacity_log"
    echo "$1" >&5
    while audacity_working "$waited" "$audacity_answer"; do
        if ! IFS= read -r -t 1 line <&6; then
            waited=$((waited + 1))
            continue
        fi
        echo "$line" >>"$audacity_log"
        if [ -n "$answer" ] && [ -z "$line" ]; then
            [ "$answer" = "BatchCommand finished: OK" ]
            return
        fi
        [[ "$line" == "BatchCommand finished:"* ]] && answer=$line
    done
    echo "(no answer: $audacity_state)" >>"$audacity_log"
    return 1
}

# Processor time used so far, in clock ticks, by a process and its descendants (those ended included).
cpu_ticks() { # cpu_ticks <pid>
    cat /proc/[0-9]*/stat 2>/dev/null | awk -v root="$1" '
        { pid = $1; sub(/^.*\) /, ""); parent[pid] = $2; ticks[pid] = $12 + $13 + $14 + $15 }
        END {
            for (pid in ticks) {
                for (p = pid; p != root && p in parent && p > 1; p = parent[p]) {}
                if (p == root) total += ticks[pid]
            }
            print total + 0
        }'
}

# Whether to go on waiting for Audacity after <waited> of at most <most> seconds: it runs, and it has
# used the processor within the last $audacity_idle seconds. Says why not in audacity_state.
audacity_working() { # audacity_working <waited seconds> <most seconds>
    if ! kill -0 "$audacity_pid" 2>/dev/null; then
        audacity_state="Audacity ended"
        return 1
    fi
    if [ "$1" -ge "$2" ]; then
        audacity_state="still working after $2 s, visible windows: $(visible_windows)"
        return 1
    fi
    local ticks
    ticks=$(cpu_ticks "$audacity_pid")
    if [ "$ticks" != "$audacity_ticks" ]; then
        audacity_ticks=$ticks
        audacity_busy_at=$SECONDS
    elif [ $((SECONDS - audacity_busy_at)) -ge "$audacity_idle" ]; then
        audacity_state="idle for $audacity_idle s, visible windows: $(visible_windows)"
        return 1
    fi
}

visible_windows() {
    xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sort -u | paste -sd ',' -
}

audacity_window_shown() {
    xdotool search --onlyvisible --name '^Audacity$' >/dev/null 2>&1
}

audacity_pipes_made() { [ -p "$audacity_to" ] && [ -p "$audacity_from" ]; }

# The registry Audacity writes once it has checked the plug-ins it found, ours among them.
audacity_registered() {
    grep -s "$lv2_uri" "$HOME/.config/audacity/pluginregistry.cfg" >/dev/null
}

# The plug-in's libraries (of either format) named in a process's memory maps, read on standard input.
plugin_libraries() {
    awk '$6 ~ /Quorlane\.(lv2|vst3)\// { print $6 }' | sort -u | xargs -r -n1 basename | paste -sd ' ' -
}

# For a report: Audacity's processes and the pipes each holds open.
audacity_processes() {
    local pid
    for pid in $audacity_pid $(pgrep -P "$audacity_pid" 2>/dev/null); do
        echo "      $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) (pid $pid):" \
            "$(ls -l "/proc/$pid/fd" 2>/dev/null | grep -o '/tmp/audacity_script_pipe[^ ]*' | paste -sd ' ' -)"
    done
}

# Starts Audacity as a process run in <folder> (core dumps off with "no-cores") and waits for its
# window and for <condition> while it works, up to <seconds>. VST_PATH, which Audacity searches in
# place of the usual folders, names an empty one: Audacity 3.2.4 loads the VST2 plug-ins it finds, and
# one of Debian's (zam-plugins' ZamHeadX2) crashes it when it unloads them as it quits (in the
# plug-in's convolver), after which it waits on its problem report.
launch_audacity() { # launch_audacity <folder> <seconds> <condition command> [no-cores]
    local folder=$1 limit=unlimited
    [ "${4:-}" = no-cores ] && limit=0
    mkdir -p "$HOME/.vst"
    start_run "$folder" yes "$(command -v audacity)" bash -c 'ulimit -c "$0" && exec "$@"' "$limit" \
        env -u XDG_CONFIG_HOME -u XDG_DATA_HOME VST_PATH="$HOME/.vst" audacity
    audacity_pid=$run_pid
    audacity_log="$folder/commands.log"
    audacity_ticks=""
    local started=$SECONDS
    while audacity_working $((SECONDS - started)) "$2"; do
        audacity_window_shown && "$3" && return 0
        sleep 0.2
    done
    echo "      Audacity did not get there: $audacity_state" >>"$audacity_log"
    return 1
}

# Asks Audacity to quit and waits while it works; records how it ended in its run folder. Audacity may
# end before its answer is read.
quit_audacity() { # quit_audacity <run folder>
    local started=$SECONDS status
    audacity_command "Exit:"
    while audacity_working $((SECONDS - started)) "$audacity_quit"; do
        sleep 0.2
    done
    if kill -0 "$audacity_pid" 2>/dev/null; then
        echo "      Audacity did not quit: $audacity_state" >>"$audacity_log"
        threads_report "$1/hang.txt" "$audacity_pid"
        kill -KILL "$audacity_pid"
        wait "$audacity_pid" 2>/dev/null
        status=124
    else
        wait "$audacity_pid"
        status=$?
    fi
    echo "exit $status" >>"$1/facts"
    [ "$status" -le 128 ] || crash_report "$1"
}

# The first start registers the plug-ins it finds, each checked in a child Audacity that loads the
# modules too, and so makes the script pipes anew under the parent's listener. So Audacity first starts
# with the module off, until its window shows and its registry holds the plug-in, and is then started
# again with it on. The children crash as they end (see the README), so the first start leaves no
# cores. Audacity answers no command sent before its window shows.
start_audacity() { # start_audacity <folder>
    audacity_config 0 >"$HOME/.config/audacity/audacity.cfg"
    local registered=no
    launch_audacity "$1/first-start" "$audacity_first_start" audacity_registered no-cores && registered=yes
    kill "$audacity_pid" 2>/dev/null
    wait_or_kill "$audacity_pid" 10
    echo "registered $registered" >>"$1/first-start/facts"
    [ "$registered" = yes ] || return 1

    # Afresh, so that Audacity offers no recovery of the project it had open.
    audacity_config 1 >"$HOME/.config/audacity/audacity.cfg"
    rm -rf "$work/audacity-temp" "$audacity_to" "$audacity_from"
    mkdir -p "$work/audacity-temp"
    launch_audacity "$1/run" "$audacity_start" audacity_pipes_made || return 1
    exec 5<>"$audacity_to" 6<>"$audacity_from"
    audacity_command "GetInfo: Type=Commands Format=Brief" || { audacity_processes >>"$audacity_log"; return 1; }
}

record_audacity() {
    local folder="$material/audacity"
    mkdir -p "$HOME/.config/audacity" "$folder"
    audacity_plugin_settings Output_Level=-6 >"$HOME/.config/audacity/pluginsettings.cfg"
    sox -R -n -r 48000 -c 2 -b 24 "$folder/dry.wav" synth "${audacity_samples}s" pinknoise gain -12
    # What Audacity returns is the plug-in's output, its latency left in.
    local render=("$host" render "$artefacts/VST3/Quorlane.vst3" "$folder/dry.wav")
    "${render[@]}" "$folder/reference.wav" --block "$render_block" >"$folder/render.log" 2>&1
    "${render[@]}" "$folder/same.wav" --block "$render_block" --set outputLevel=-6 >/dev/null 2>&1

    exec 7>"$audacity_lock"
    if ! flock -w 300 7; then
        echo "pipes busy" >"$folder/facts" # another check's Audacity held them for 300 s
        exec 7>&-
        return
    fi
    run_audacity "$folder"
    exec 5>&- 6>&- 7>&-
}

run_audacity() { # run_audacity <folder>
    local started=$SECONDS run="$1/run"
    if ! start_audacity "$1"; then
        [ -d "$run" ] && echo "answering no" >>"$run/facts"
        kill "$audacity_pid" 2>/dev/null
        wait_or_kill "$audacity_pid" 10
        return
    fi
    echo "answering yes" >>"$run/facts"
    echo "seconds $((SECONDS - started))" >>"$run/facts"

    if audacity_command "Import2: Filename=$1/dry.wav" &&
        audacity_command "SelectAll:" &&
        audacity_command "Quorlane:" &&
        audacity_command "Export2: Filename=$1/output.wav NumChannels=2"; then
        echo "applied yes" >>"$run/facts"
    else
        echo "applied no" >>"$run/facts"
    fi
    # Audacity asks whether to save a changed project before it quits, even one with no tracks left.
    audacity_command "SaveProject2: Filename=$work/audacity.aup3"
    # Audacity unloads an LV2 once the effect is applied; which of the plug-in's libraries are still in
    # its memory when it is asked to quit tells the judge whether a fault as it quits can be the plug-in's.
    local maps
    if maps=$(cat "/proc/$audacity_pid/maps" 2>/dev/null) && [ -n "$maps" ]; then
        maps=$(echo "$maps" | plugin_libraries)
        echo "mapped ${maps:-none}" >>"$run/facts"
    fi
    quit_audacity "$run"
}
