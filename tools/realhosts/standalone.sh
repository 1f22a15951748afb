# The Standalone on JACK (sourced by check-real-hosts.sh).

check_standalone() {
    local app="$artefacts/Standalone/Quorlane"
    local settings="$HOME/.config/Quorlane.settings"
    local signal pid status

    for signal in TERM INT; do
        # Only the audio setup, so the plug-in's state in the file afterwards was saved on the way out.
        cat >"$settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
</PROPERTIES>
SETTINGS
        "$app" >"$work/standalone-$signal.log" 2>&1 &
        pid=$!
        started_pids+=($pid)

        if ! wait_for_port "Quorlane:out_2" 30; then
            fail "Standalone: joins the JACK graph (its ports did not appear)"
            wait_or_kill "$pid" 0
            cat "$work/standalone-$signal.log"
            continue
        fi
        pass "Standalone: joins the JACK graph with its device type set to JACK"

        kill -s "$signal" "$pid"
        wait_or_kill "$pid" 15
        status=$?
        check "Standalone: SIG$signal ends it normally (exit status $status)" test "$status" -eq 0
        check "Standalone: SIG$signal leaves its settings saved, the plug-in's state included" \
            grep -q 'name="filterState"' "$settings"
    done
}
