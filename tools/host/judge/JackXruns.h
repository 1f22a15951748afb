#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The xruns a JACK server logged: the cycles whose deadline found a client unfinished, the client
    and its state ("Triggered": signalled, its thread not yet woken; "Running": still in its process
    callback; "finished late": done after the deadline), or the server's own driver late.
*/
class JackXruns
{
public:
    struct Late
    {
        juce::String client; // empty: the server's driver
        juce::String state;
    };

    static JackXruns parse(const juce::String& serverLog);

    int count() const { return xrunLines; }
    const std::vector<Late>& late() const { return lateClients; }
    /** Xruns that found the client still running its cycle, or finishing it late. */
    int caughtRunning(const juce::String& client) const;
    /** Whether something other than the client was late: another client, or the server's driver. */
    bool othersLate(const juce::String& client) const;
    /** Whether every late client was signalled but not woken ("Triggered"); the server's driver may
        have been late too. */
    bool allNotWoken() const;
    /** "12 xruns (late: click (Triggered), qjalv (Running/Triggered))". */
    juce::String describe() const;

private:
    int xrunLines = 0;
    std::vector<Late> lateClients;
};

/** Whether the server's log says it runs with real-time scheduling. */
bool jackRunsRealtime(const juce::String& serverLog);
