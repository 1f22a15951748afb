-- Drives Ardour headless (ardour7-lua) for the real-host check. The step and its inputs come from
-- the environment:
--   STEP=record  SESSION_DIR   new session "check" with one stereo track "Voice" holding three
--                              seconds recorded from the dummy backend's pink noise
--   STEP=insert  SESSION_DIR FORMAT(LV2|VST3) PLUGIN_ID SETTINGS("key=value;...")
--                              inserts the plug-in on "Voice", prints what the host reads, applies
--                              the settings and saves
--   STEP=reopen  SESSION_DIR   loads the session, prints what the host reads, plays a second and
--                              prints the latency again
-- Output lines "READ <name> <value>" name a parameter as the host shows it, in both formats;
-- "LATENCY <samples>" is the latency Ardour reads from the plug-in, "LATENCY_PLAYED <samples>" the
-- one it reads after playing.

local step = os.getenv("STEP")
local sessionDir = os.getenv("SESSION_DIR")
local sessionName = "check"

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
            control:set_value(wanted[key], PBD.GroupControlDisposition.NoGroup)
            wanted[key] = nil
        end
    end)
    for key, _ in pairs(wanted) do
        error("no parameter " .. key)
    end
end

local function quorlaneOn(track)
    local processor = track:nth_plugin(0)
    assert(not processor:isnil(), "no plug-in on the track")
    return processor
end

local function record()
    local backend = AudioEngine:set_backend("None (Dummy)", "", "")
    backend:set_device_name("Pink Noise")
    local session = create_session(sessionDir, sessionName, 48000)
    assert(session, "cannot create the session")
    local track = session:new_audio_track(2, 2, nil, 1, "Voice", ARDOUR.PresentationInfo.max_order,
                                          ARDOUR.TrackMode.Normal, true):front()
    track:input():audio(0):connect("system:capture_1")
    track:input():audio(1):connect("system:capture_2")
    track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
    session:maybe_enable_record(false)
    session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep(3000000)
    session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep(1000000)
    assert(track:playlist():region_list():size() == 1, "nothing was recorded")
    session:save_state("", false, false, false, false, false)
end

local function open()
    AudioEngine:set_backend("None (Dummy)", "", "")
    local session = load_session(sessionDir, sessionName)
    assert(session, "cannot load the session")
    return session, session:route_by_name("Voice")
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
    session:save_state("", false, false, false, false, false)
end

local function reopen()
    local session, track = open()
    settle()
    local processor = quorlaneOn(track)
    printParameters(processor)
    -- The latency once the transport has rolled for a moment, as it is while a user plays.
    session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep(1000000)
    session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep(300000)
    print("LATENCY_PLAYED " .. processor:signal_latency())
end

local steps = { record = record, insert = insert, reopen = reopen }
assert(steps[step], "unknown STEP " .. tostring(step))
steps[step]()
