# The LV2 in Audacity 3.2 (sourced by check-real-hosts.sh), driven through the named pipes of its
# scripting module mod-script-pipe: a noise file imported, the plug-in applied with the output level
# at -6 dB, the result exported and compared with quorlane_host's render of the same file.

audacity_module=/usr/lib/audacity/modules/mod-script-pipe.so
# The module's pipes have fixed names per user, so two checks at once take turns through this lock.
audacity_lock=/tmp/quorlane-audacity-script-pipe.lock
audacity_to=/tmp/audacity_script_pipe.to.$(id -u)
audacity_from=/tmp/audacity_script_pipe.from.$(id -u)
# Audacity runs an LV2 in blocks of 8192 samples. A file of whole blocks has no short last block, on
# which the de-esser's latency would grow (see "Real hosts" in the README).
audacity_samples=$((16 * 8192))

# Settings of an Audacity 3.2 that ran before: the scripting module in the given status (1 on, 0
# off; with the path and time it was seen at, else Audacity takes it for a new one and leaves it off),
# no splash screen, Audacity's temporary files in $work.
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

# Sends one command and copies the answer to the log; succeeds when Audacity reports it done. The
# answer ends with an empty line. The pipes are held open for both reading and writing, so neither an
# open nor a read can wait for ever on an Audacity that is gone: reads time out.
audacity_command() { # audacity_command <command> <seconds>
    local line answer=""
    echo "> $1" >>"$work/audacity-commands.log"
    echo "$1" >&5
    while IFS= read -r -t "$2" line <&6; do
        echo "$line" >>"$work/audacity-commands.log"
        if [ -n "$answer" ] && [ -z "$line" ]; then
            [ "$answer" = "BatchCommand finished: OK" ]
            return
        fi
        [[ "$line" == "BatchCommand finished:"* ]] && answer=$line
    done
    echo "(no answer within $2 s)" >>"$work/audacity-commands.log"
    return 1
}

audacity_window_shown() {
    xdotool search --onlyvisible --name '^Audacity$' >/dev/null 2>&1
}

audacity_pipes_made() { [ -p "$audacity_to" ] && [ -p "$audacity_from" ]; }

# Starts Audacity and waits up to <seconds> for its window and for <condition>.
launch_audacity() { # launch_audacity <seconds> <condition command>
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME audacity >>"$work/audacity.log" 2>&1 &
    audacity_pid=$!
    started_pids+=($audacity_pid)
    local tenths
    for ((tenths = 0; tenths < $1 * 10; tenths++)); do
        audacity_window_shown && "$2" && return 0
        sleep 0.1
    done
    return 1
}

# The first start registers the plug-ins it finds, each checked in a child Audacity that loads the
# modules too, and so makes the script pipes anew under the parent's listener. So Audacity first starts
# with the module off, until its window shows with every plug-in registered, and is then started again
# with it on. Audacity answers no command sent before its window shows.
start_audacity() {
    audacity_config 0 >"$HOME/.config/audacity/audacity.cfg"
    launch_audacity 60 true
    local registered=$?
    kill "$audacity_pid" 2>/dev/null
    wait_or_kill "$audacity_pid" 10
    [ "$registered" = 0 ] || return 1

    # Afresh, so that Audacity offers no recovery of the project it had open.
    audacity_config 1 >"$HOME/.config/audacity/audacity.cfg"
    rm -rf "$work/audacity-temp" "$audacity_to" "$audacity_from"
    mkdir -p "$work/audacity-temp"
    launch_audacity 30 audacity_pipes_made || return 1
    exec 5<>"$audacity_to" 6<>"$audacity_from"
    audacity_command "GetInfo: Type=Commands Format=Brief" 20
}

check_audacity() {
    wanted audacity xdotool lv2info sox flock || return

    mkdir -p "$HOME/.config/audacity"
    audacity_plugin_settings Output_Level=-6 >"$HOME/.config/audacity/pluginsettings.cfg"
    sox -R -n -r 48000 -c 2 -b 24 "$work/audacity-dry.wav" synth "${audacity_samples}s" pinknoise gain -12

    exec 7>"$audacity_lock"
    if ! flock -w 300 7; then
        fail "Audacity: the script pipes were not free within 300 s (another check's Audacity)"
        exec 7>&-
        return
    fi
    run_audacity
    exec 5>&- 6>&- 7>&-
}

run_audacity() {
    local started=$SECONDS
    if ! start_audacity; then
        fail "Audacity: starts with its script pipes answering"
        tail -n 20 "$work/audacity-commands.log" "$work/audacity.log" 2>/dev/null
        return
    fi
    pass "Audacity: starts with its script pipes answering ($((SECONDS - started)) s)"
    check "Audacity: lists the LV2 among its effects" grep -q '^ *"Quorlane" ' "$work/audacity-commands.log"

    if audacity_command "Import2: Filename=$work/audacity-dry.wav" 30 &&
        audacity_command "SelectAll:" 10 &&
        audacity_command "Quorlane:" 60 &&
        audacity_command "Export2: Filename=$work/audacity.wav NumChannels=2" 60; then
        pass "Audacity: imports pink noise, applies the plug-in with the output level at -6 dB and exports"
    else
        fail "Audacity: imports pink noise, applies the plug-in with the output level at -6 dB and exports"
        tail -n 20 "$work/audacity-commands.log"
    fi
    # Audacity asks whether to save a changed project before it quits, even one with no tracks left.
    audacity_command "SaveProject2: Filename=$work/audacity.aup3" 30 && audacity_command "Exit:" 10
    wait_or_kill "$audacity_pid" 20
    check "Audacity: quits when asked (exit status $?)" test "$?" = 0
    echo "      Audacity took $((SECONDS - started)) s"

    [ -f "$work/audacity.wav" ] && check_audacity_audio
}

# Audacity leaves the plug-in's latency in its output (3.2.4 connects an LV2's latency port to the
# variable it reads, then to a scratch buffer, so it never sees the value), so the output must match
# quorlane_host's render in the same blocks (latency kept) in time, and lie 6 dB below it.
check_audacity_audio() {
    "$host" render "$artefacts/LV2/Quorlane.lv2" "$work/audacity-dry.wav" "$work/audacity-reference.wav" \
        --block 8192 >"$work/audacity-render.log" 2>&1

    check_against_render Audacity "$work/audacity-reference.wav" "$work/audacity.wav"

    local to_dry latency
    to_dry=$(compare "$work/audacity-dry.wav" "$work/audacity.wav")
    latency=$(sed -n 's/.*latency \([0-9]*\) samples.*/\1/p' "$work/audacity-render.log")
    known_gap "Audacity: the output lines up with the dry noise" \
        "Audacity: the output is $(field "$to_dry" lag) samples behind the dry noise (the plug-in's latency, ${latency:-unknown} samples, is not compensated)" \
        test "$(field "$to_dry" lag)" = 0
}
