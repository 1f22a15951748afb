-- Drives Ardour headless (ardour7-lua) for the real-host check, at Ardour's default buffer. The step
-- and its inputs come from the environment:
--   STEP=record  SESSION_DIR   new session "check" with one stereo track "Voice" holding three
--                              seconds recorded from the dummy backend's pink noise, disarmed
--   STEP=insert  SESSION_DIR FORMAT(LV2|VST3) PLUGIN_ID SETTINGS("key=value;...")
--                              inserts the plug-in on "Voice", prints what the host reads, applies
--                              the settings and saves
--   STEP=export  SESSION_DIR EXPORT_DIR
--                              loads the session, prints what the host reads and, with nothing
--                              played, exports the session twice, as export-1.wav and export-2.wav
--   STEP=taps    SESSION_DIR   adds a track "Dry" playing a copy of the voice without plug-ins, and a
--                              four-channel track "Tap" recording the outputs of "Voice" on its
--                              first two channels and those of "Dry" on the other two, and saves
--   STEP=roll    SESSION_DIR   loads the session and records "Tap" in its first roll
-- Output lines "READ <name> <value>" name a parameter as the host shows it, in both formats;
-- "LATENCY <samples>" is the latency Ardour reads from the plug-in, "LATENCY_PLAYED <samples>" the
-- one it reads after the roll and "XRUNS <count>" the xruns its engine counted during the roll;
-- "BUFFER <samples>" is the engine's buffer; "EXPORTED <name>" follows a finished export.

local step = os.getenv("STEP")
local sessionDir = os.getenv("SESSION_DIR")
local sessionName = "check"
local noGroup = PBD.GroupControlDisposition.NoGroup

-- 32-bit float WAV, so that a comparison sees the exact samples ("BWAV 32float Export" is one of the
-- formats Ardour ships).
local exportPresetId = "5b0d4a8e-2f7c-4c55-9a51-7f3e0c1d2b64"
local exportPreset = [[<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="]] .. exportPresetId .. [[" name="Real-host check">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
</ExportPreset>
]]

local function settle()
    -- The plug-in takes its settings in its process call, which runs on the engine's thread.
    ARDOUR.LuaAPI.usleep(1000000)
end

local function forEachParameter(processor, visit)
    local automatable = processor:to_automatable()
    for parameter in automatable:all_automatable_params():iter() do
        local control = automatable:automation_control(parameter, false)
        if not control:isnil() and control:name() ~= "hidden" then
            visit(control:name(), control)
        end
    end
end

local function printParameters(processor)
    print("LATENCY " .. processor:signal_latency())
    forEachParameter(processor, function(key, control)
        print(string.format("READ %s %.6g", key, control:get_value()))
    end)
end

local function applySettings(processor, settings)
    local wanted = {}
    for key, value in settings:gmatch("([^=;]+)=([^;]+)") do
        wanted[key] = tonumber(value)
    end
    forEachParameter(processor, function(key, control)
        if wanted[key] ~= nil then
            control:set_value(wanted[key], noGroup)
            wanted[key] = nil
        end
    end)
    for key, _ in pairs(wanted) do
        error("no parameter " .. key)
    end
end

local function newTrack(session, name, channels)
    channels = channels or 2
    return session:new_audio_track(channels, channels, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                   ARDOUR.TrackMode.Normal, true):front()
end

local function onlyRegion(track)
    local found
    for region in track:playlist():region_list():iter() do
        assert(found == nil, "more than one region on " .. track:name())
        found = region
    end
    assert(found, "no region on " .. track:name())
    return found
end

-- Rolls until the transport has passed <sample>: the dummy backend keeps time by the clock, and a
-- loaded machine gets through fewer samples in a second.
local function rollPast(session, sample)
    session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    for _ = 1, 600 do
        ARDOUR.LuaAPI.usleep(100000)
        if session:transport_sample() > sample then
            break
        end
    end
    session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep(1000000)
    assert(session:transport_sample() > sample, "the transport did not get past " .. sample)
end

local function save(session)
    session:save_state("", false, false, false, false, false)
end

local function record()
    local backend = AudioEngine:set_backend("None (Dummy)", "", "")
    backend:set_device_name("Pink Noise")
    local session = create_session(sessionDir, sessionName, 48000)
    assert(session, "cannot create the session")
    local track = newTrack(session, "Voice")
    track:input():audio(0):connect("system:capture_1")
    track:input():audio(1):connect("system:capture_2")
    track:rec_enable_control():set_value(1, noGroup)
    session:maybe_enable_record(false)
    rollPast(session, 3 * 48000)
    onlyRegion(track)
    -- With an armed track Ardour's exporter cuts the first 256 samples of every track (with no
    -- plug-in too): a user exports with the tracks disarmed.
    track:rec_enable_control():set_value(0, noGroup)
    session:disable_record(false, false)
    settle()
    save(session)
end

local function open()
    local backend = AudioEngine:set_backend("None (Dummy)", "", "")
    local session = load_session(sessionDir, sessionName)
    assert(session, "cannot load the session")
    print("BUFFER " .. backend:buffer_size())
    return session, session:route_by_name("Voice"):to_track()
end

local function quorlaneOn(track)
    local processor = track:nth_plugin(0)
    assert(not processor:isnil(), "no plug-in on the track")
    return processor
end

local function insert()
    local session, track = open()
    local pluginType = os.getenv("FORMAT") == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
    local processor = ARDOUR.LuaAPI.new_plugin(session, os.getenv("PLUGIN_ID"), pluginType, "")
    assert(not processor:isnil(), "the host does not find the plug-in")
    assert(track:add_processor_by_index(processor, 0, nil, true) == 0, "cannot insert the plug-in")
    settle()
    printParameters(processor)
    applySettings(processor, os.getenv("SETTINGS"))
    settle()
    save(session)
end

local function writeExportPreset()
    local folder = os.getenv("HOME") .. "/.config/ardour7/export"
    os.execute("mkdir -p '" .. folder .. "'")
    local file = assert(io.open(folder .. "/real-host-check.preset", "w"))
    file:write(exportPreset)
    file:close()
end

local function exportSession(session, name)
    local export = session:simple_export()
    export:set_folder(os.getenv("EXPORT_DIR"))
    export:set_name(name)
    export:set_range(session:current_start_sample(), session:current_end_sample())
    assert(export:set_preset(exportPresetId), "Ardour does not find the export preset")
    assert(export:run_export(), "the export failed")
    print("EXPORTED " .. name)
end

local function exportTwice()
    writeExportPreset()
    local session, track = open()
    settle()
    local processor = track:nth_plugin(0)
    if not processor:isnil() then
        printParameters(processor)
    end
    -- Each export needs an exporter of its own: a second run of the same one writes an empty file.
    exportSession(session, "export-1")
    exportSession(session, "export-2")
end

local function addTaps()
    local session, voice = open()
    local dry = newTrack(session, "Dry")
    local region = onlyRegion(voice)
    dry:playlist():add_region(ARDOUR.RegionFactory.clone_region(region, true, false), region:position(), 1,
                              false, 0, 0, false)
    -- One track records both: two tracks' captures can start a cycle apart (1040 samples here), which
    -- would be taken for a difference between the outputs.
    local tap = newTrack(session, "Tap", 4)
    tap:input():disconnect_all(nil)
    tap:output():disconnect_all(nil)
    for channel = 0, 1 do
        tap:input():audio(channel):connect(voice:output():audio(channel):name())
        tap:input():audio(channel + 2):connect(dry:output():audio(channel):name())
    end
    save(session)
end

local function recordTap()
    local session, voice = open()
    session:route_by_name("Tap"):to_track():rec_enable_control():set_value(1, noGroup)
    settle()
    session:maybe_enable_record(false)
    session:reset_xrun_count()
    rollPast(session, session:current_end_sample() + 24000)
    print("XRUNS " .. session:get_xrun_count())
    print("LATENCY_PLAYED " .. quorlaneOn(voice):signal_latency())
end

local steps = { record = record, insert = insert, export = exportTwice, taps = addTaps, roll = recordTap }
assert(steps[step], "unknown STEP " .. tostring(step))
steps[step]()
