#pragma once

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <unordered_map>

/**
    A meter value carried from the audio side to the editor.

    Producers set a target, and each one moves the value toward it over the time since the previous
    update, with separate attack and release times in real milliseconds. A 33 ms message-thread timer
    keeps the value moving when producers are quiet, returns the target to the rest value once no one
    has updated the monitor for 1000/30 ms, and calls the registered listeners whenever the value
    changed.
*/
template <typename T>
class ValueARMonitor : private juce::Timer
{
public:
    using Listener = std::function<void(const T&)>;
    using Clock = double (*)();

    /** The clock defaults to JUCE's high-resolution millisecond counter; tests may pass their own. */
    ValueARMonitor(T restValue, int attackTimeMs, int releaseTimeMs,
                   Clock clockToUse = &juce::Time::getMillisecondCounterHiRes)
        : defaultValue(restValue)
        , lastUpdateMs(clockToUse())
        , attackMs(attackTimeMs)
        , releaseMs(releaseTimeMs)
        , clock(clockToUse)
    {
        startTimer(33);
    }

    /**
        Hosts may destroy a plug-in on another thread than the one that runs its timers. JUCE runs a
        tick with its timer list unlocked, and the timer base stops the timer only after this class's
        members are gone: stopping it here, under the message manager's lock, waits for a tick in
        progress, so none runs on a half-destroyed monitor.
    */
    ~ValueARMonitor() override
    {
        const juce::MessageManagerLock messageThreadIdle;
        stopTimer();
    }

    /**
        Sets the value to move toward, then moves the value toward it over the time since the previous
        update. Safe on the audio thread: it allocates nothing and holds a spin lock only for the
        arithmetic of one step. A target that is not finite is ignored, since the value could never
        leave it again; the step still runs, so it still keeps the target from returning to rest.
    */
    void setTargetValue(T value)
    {
        if (std::isfinite(value))
            targetValue.store(value);

        updateValue();
    }

    /** The smoothed value that the listeners were last given or are about to be given. */
    T getValue() const { return currentValue.load(); }

    /** The latest target, as set by a producer or by the return to rest. */
    T getTargetValue() const { return targetValue.load(); }

    /** Registers a callback, calls it once with the current value, and returns its id. */
    unsigned long addListener(Listener listener)
    {
        Listener registered;
        unsigned long id = 0;
        {
            const juce::ScopedLock lock(listenerLock);
            id = nextListenerId++;
            registered = listeners[id] = std::move(listener);
        }
        registered(getValue());
        return id;
    }

    /** Removes a callback; an unknown id changes nothing. */
    void removeListener(unsigned long id)
    {
        const juce::ScopedLock lock(listenerLock);
        listeners.erase(id);
    }

private:
    friend struct ValueARMonitorTestAccess;

    std::atomic<T> targetValue{0};
    std::atomic<T> currentValue{0};
    T lastNotifiedValue{};

public:
    /** The rest value, which producers hand back when a meter should fall to rest. */
    const T defaultValue;

private:
    bool notifyPending = true;
    double lastUpdateMs;
    const int attackMs;
    const int releaseMs;
    const double timeoutMs = 1000.0 / 30.0;
    std::unordered_map<unsigned long, Listener> listeners;
    unsigned long nextListenerId = 0;
    juce::CriticalSection listenerLock;
    juce::SpinLock updateLock;
    const Clock clock;

    static_assert(std::atomic<T>::is_always_lock_free, "producers must never take a lock");

    /** One smoothing step; returns the milliseconds it covered (0 when the clock did not advance). */
    double updateValue()
    {
        const double now = clock();
        const juce::SpinLock::ScopedLockType lock(updateLock);
        const double elapsed = now - lastUpdateMs;
        lastUpdateMs = now;

        if (!(elapsed > 0.0))
            return 0.0;

        const T current = currentValue.load();
        const T target = targetValue.load();

        if (current != target)
            currentValue.store(approach(current, target, elapsed));

        return elapsed;
    }

    T approach(T current, T target, double elapsed) const
    {
        const int smoothingMs = target > current ? attackMs : releaseMs;

        if (smoothingMs == 0)
            return target;

        // After smoothingMs the remaining distance is e^-4.6, about 1 %.
        const auto decay = (T)std::exp(elapsed / ((double)smoothingMs / -4.6));
        const T coefficient = (T)1 - std::min((T)1, decay);
        return (target - current) * coefficient + current;
    }

    /** A step; when no one updated the monitor for the timeout, the target returns to rest. */
    void timerCallback() override
    {
        if (updateValue() >= timeoutMs)
            setTargetValue(defaultValue);

        const T value = currentValue.load();

        if (!notifyPending && !(std::abs(value - lastNotifiedValue) > (T)1e-12))
            return;

        lastNotifiedValue = value;
        notifyPending = false;
        notifyListeners(value);
    }

    void notifyListeners(T value)
    {
        std::unordered_map<unsigned long, Listener> snapshot;
        {
            const juce::ScopedLock lock(listenerLock);
            snapshot = listeners;
        }

        for (auto& entry : snapshot)
            entry.second(value);
    }
};
