#pragma once

/**
    Counts heap allocations and mutex locks made on the current thread while a guard is alive.

    Allocations through operator new and through the C allocation functions of statically linked
    code (JUCE's heap blocks included) are counted, as are pthread mutex locks (JUCE's critical
    sections, std::mutex). Spin locks built on atomics are not locks in this sense.
*/
class RealtimeGuard
{
public:
    RealtimeGuard();
    ~RealtimeGuard();

    RealtimeGuard(const RealtimeGuard&) = delete;
    RealtimeGuard& operator=(const RealtimeGuard&) = delete;

    int allocations() const;
    int locks() const;

private:
    int allocationsAtStart;
    int locksAtStart;
    bool wasArmed;
};
