/*
 * Parses a JACK server log's xrun lines into a count and a list of late parties. Each party is
 * either a client with its state, or the server's driver with an empty name. The judges then ask
 * who was late and how.
 */
#include "JackXruns.h"

#include <map>

namespace
{
constexpr const char* running = "Running";
constexpr const char* finishedLate = "finished late";
} // namespace

JackXruns JackXruns::parse(const juce::String& serverLog)
{
    JackXruns xruns;
    for (const auto& line : juce::StringArray::fromLines(serverLog))
    {
        if (!line.contains("XRun"))
            continue;
        // Every line with "XRun" counts as an xrun, even when none of the patterns below names who
        // was late.
        ++xruns.xrunLines;
        // The client is the word after "client = ", and the state is the rest of the line after
        // "state = ".
        if (line.contains("was not finished, state = "))
            xruns.lateClients.push_back({line.fromFirstOccurrenceOf("client = ", false, false)
                                             .upToFirstOccurrenceOf(" ", false, false),
                                         line.fromFirstOccurrenceOf("state = ", false, false).trim()});
        else if (line.contains("finished after current callback"))
            xruns.lateClients.push_back(
                {line.fromFirstOccurrenceOf("client ", false, false).upToFirstOccurrenceOf(" ", false, false),
                 finishedLate});
        else if (line.contains("Driver") || line.contains("driver"))
            xruns.lateClients.push_back({{}, "late"});
    }
    return xruns;
}

int JackXruns::caughtRunning(const juce::String& client) const
{
    int count = 0;
    for (const auto& each : lateClients)
        if (each.client == client && (each.state == running || each.state == finishedLate))
            ++count;
    return count;
}

bool JackXruns::othersLate(const juce::String& client) const
{
    for (const auto& each : lateClients)
        if (each.client != client)
            return true;
    return false;
}

bool JackXruns::allNotWoken() const
{
    // The driver's entries are skipped, and at least one client must be present, so a log with
    // only the driver late gives false.
    int clients = 0;
    for (const auto& each : lateClients)
    {
        if (each.client.isEmpty())
            continue; // the server's own driver, which no client holds up
        if (each.state != "Triggered")
            return false;
        ++clients;
    }
    return clients > 0;
}

juce::String JackXruns::describe() const
{
    // The map orders parties by name, and each party's states are listed once, in the order first
    // seen.
    std::map<juce::String, juce::StringArray> states;
    for (const auto& each : lateClients)
        states[each.client.isEmpty() ? juce::String("the server's driver") : each.client]
            .addIfNotAlreadyThere(each.state);
    juce::StringArray parts;
    for (const auto& [client, each] : states)
        parts.add(client + " (" + each.joinIntoString("/") + ")");
    return juce::String(xrunLines) + " xruns" +
           (parts.isEmpty() ? juce::String() : " (late: " + parts.joinIntoString(", ") + ")");
}

bool jackRunsRealtime(const juce::String& serverLog)
{
    return serverLog.contains("starting in realtime mode");
}
