#pragma once

#include "JackXruns.h"
#include "Material.h"
#include "RenderMatch.h"

#include <cmath>

/**
    One take of jalv on JACK, from its folder: "facts" ("recorded yes|no"), the server's log lines
    during the take ("jack.log"), JACK's latency of jalv's output port ("latency.txt", from jack_lsp
    -l), the click and jalv's output recorded in the same cycles ("click.wav", "out.wav"), the plug-in's
    render of the click with jalv's settings, latency kept ("reference.wav", its report "render.log")
    and the same at an output level of 0 dB ("reference-0db.wav"), and, for a take that never came,
    gdb's report on jalv's threads ("jalv-threads.txt").
*/
class JalvTake
{
public:
    JalvTake(const Material& material, const juce::String& folder, const juce::String& client, bool realtime);

    /** The take starts within a stream the plug-in has played for a while, the render from silence:
        a click cut at the take's start sounds only in jalv's output. From half a second on (a click
        every quarter) both hold the same audio through the same state. */
    static constexpr int settledFrom = 24000;

    const juce::String folder;
    bool recorded = false;
    bool readable = false; // the take and its renders could be read
    JackXruns xruns;
    bool realtime = false;
    juce::String client;

    RenderMatch::Result match;
    double levelDb = 0.0;
    int hostLatency = -1;
    int pluginLatency = -1;

    /** JACK found jalv still running its cycle at a deadline: on a real-time server, where busy
        processes cannot hold it up, the plug-in's slowness. */
    int caughtRunning() const { return xruns.caughtRunning(client); }
    bool slowOnRealtimeServer() const { return realtime && caughtRunning() > 0; }
    /** What the host reported during the take that can spoil it; empty for nothing. */
    juce::String disturbance() const;
    /** Whether that came from a part without the plug-in: another client or the server late, in a
        take where jalv itself was never caught running (the recorder waits for jalv's output). */
    bool disturbedElsewhere() const { return xruns.othersLate(client) && caughtRunning() == 0; }
    /** The checks a disturbance can spoil: the output against the render, and its level. */
    bool levelHeard() const { return std::abs(levelDb + 6.0) <= 0.1; }
    bool spoilableMissed() const { return !match.matches() || !levelHeard(); }
    /** Whether the take should be recorded again, and why. */
    juce::String reasonToRecordAgain() const;
};
