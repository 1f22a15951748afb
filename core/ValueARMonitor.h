#pragma once

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

/**
    A meter value carried from the audio side to the editor.

    Producers set a target: a plain atomic store, with no clock read and no lock, so the audio thread
    may call it for every measurement. A 33 ms message-thread timer moves the value toward the target
    with separate attack and release times in real milliseconds, returns the target to the rest value
    when no producer has set one for 1000/30 ms, and calls the registered listeners whenever the value
    changed. Between two ticks the producers may set many targets: when the attack and release times
    differ, the tick moves toward the one furthest in the fast direction (the highest level for a
    quick attack, the deepest gain reduction for a quick release), so that short peaks still show.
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
        , lastTickMs(clockToUse())
        , attackMs(attackTimeMs)
        , releaseMs(releaseTimeMs)
        , clock(clockToUse)
    {
        startTimer(33);
    }

    /**
        Hosts may destroy a plug-in on another thread than the one that runs its timers: stopping the
        timer under the message manager's lock waits for a tick in progress, so none runs on a
        half-destroyed monitor.
    */
    ~ValueARMonitor() override
    {
        const juce::MessageManagerLock messageThreadIdle;
        stopTimer();
    }

    /**
        Sets the value to move toward. Lock-free, with no clock read: safe on the audio thread. A target
        that is not finite is ignored, since the value could never leave it again; it still counts as
        an update, which keeps the target from returning to rest.
    */
    void setTargetValue(T value)
    {
        if (std::isfinite(value))
        {
            targetValue.store(value, std::memory_order_relaxed);
            holdIfFaster(value);
        }

        updateCount.fetch_add(1, std::memory_order_release);
    }

    /** The smoothed value that the listeners were last given or are about to be given. */
    T getValue() const { return currentValue.load(); }

    /** The latest target, as set by a producer or by the return to rest. */
    T getTargetValue() const { return targetValue.load(); }

    /** How many targets the producers have set so far. */
    unsigned getUpdateCount() const { return updateCount.load(); }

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
    double lastTickMs;
    const int attackMs;
    const int releaseMs;
    const double timeoutMs = 1000.0 / 30.0;
    std::unordered_map<unsigned long, Listener> listeners;
    unsigned long nextListenerId = 0;
    juce::CriticalSection listenerLock;
    const Clock clock;

    // Written by the producers, read by the timer.
    std::atomic<unsigned> updateCount{0};
    std::atomic<T> heldTarget{std::numeric_limits<T>::quiet_NaN()}; // NaN: nothing held since the last tick
    unsigned updateCountAtLastTick = 0;

    static_assert(std::atomic<T>::is_always_lock_free, "producers must never take a lock");

    /** Whether a target moves the value in the direction of the shorter smoothing time more than another. */
    bool isFurtherInTheFastDirection(T candidate, T held) const
    {
        return attackMs < releaseMs ? candidate > held : candidate < held;
    }

    void holdIfFaster(T value)
    {
        if (attackMs == releaseMs)
            return;

        T held = heldTarget.load(std::memory_order_relaxed);
        while ((std::isnan(held) || isFurtherInTheFastDirection(value, held)) &&
               !heldTarget.compare_exchange_weak(held, value, std::memory_order_relaxed))
        {
        }
    }

    /**
        One smoothing step over the time since the previous one, then the return to rest when no
        producer set a target during that time. Returns the new value.
    */
    T advance()
    {
        const double now = clock();
        const double elapsed = now - lastTickMs;
        lastTickMs = now;

        const unsigned updates = updateCount.load(std::memory_order_acquire);
        const bool producersQuiet = updates == updateCountAtLastTick;
        updateCountAtLastTick = updates;

        const T held = heldTarget.exchange(std::numeric_limits<T>::quiet_NaN(), std::memory_order_relaxed);
        const T target = std::isnan(held) ? targetValue.load() : held;
        const T current = currentValue.load();

        if (elapsed > 0.0 && current != target)
            currentValue.store(approach(current, target, elapsed));

        if (producersQuiet && elapsed >= timeoutMs)
            targetValue.store(defaultValue);

        return currentValue.load();
    }

    T approach(T current, T target, double elapsed) const
    {
        const int smoothingMs = target > current ? attackMs : releaseMs;

        if (smoothingMs == 0)
            return target;

        // After smoothingMs the remaining distance is e^-4.6, about 1 %.
        const auto decay = (float)std::exp(elapsed / ((double)smoothingMs / -4.6));
        const float coefficient = 1.0f - std::min(1.0f, decay);
        return (target - current) * coefficient + current;
    }

    void timerCallback() override
    {
        const T value = advance();

        if (!notifyPending && !(std::abs(value - lastNotifiedValue) > (T)1e-12f))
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
