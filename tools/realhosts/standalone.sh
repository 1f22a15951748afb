# The Standalone on JACK (sourced by check-real-hosts.sh): it joins the graph, and SIGTERM and SIGINT
# end it with its settings saved, as closing its window does. Recorded into $material/standalone.

record_standalone() {
    local app="$artefacts/Standalone/Quorlane"
    local settings="$HOME/.config/Quorlane.settings"
    local folder="$material/standalone" signal pid

    start_jack "$folder/jack" || return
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
        start_run "$folder/$signal" yes "$app" "$app"
        pid=$run_pid
        if wait_for_port "Quorlane:out_2" 30; then
            echo "joined yes" >>"$folder/$signal/facts"
            kill -s "$signal" "$pid"
        else
            echo "joined no" >>"$folder/$signal/facts"
        fi
        end_run "$folder/$signal" "$pid" 15
        cp "$settings" "$folder/$signal/settings.xml"
    done
    stop_jack
}
