#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <thread>

namespace juce
{
// The Linux message loop's single step; JUCE declares it only inside its own sources.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

/** Runs the message loop from a test on the message thread, which JUCE's tests do not run by themselves. */
namespace MessageLoop
{
/** Delivers the messages that are waiting, up to a handful of them. */
inline void dispatchPending()
{
    for (int i = 0; i < 20; ++i)
        juce::dispatchNextMessageOnSystemQueue(true);
}

/** Delivers messages as they come until `done` holds or the time runs out; returns whether `done` held. */
inline bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        dispatchPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace MessageLoop
