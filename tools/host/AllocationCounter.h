#pragma once

#include <juce_core/juce_core.h>

/**
    Counts heap allocations made on the current thread while a scope is open. The host binary
    replaces the process's allocator (operator new and the C allocation functions), so allocations
    made inside a loaded plug-in are counted as well. Allocations whose caller lies in the code of a
    marked plug-in binary are also counted apart, to prove that the plug-in's own calls are seen, and
    so are those made directly by JUCE's format wrapper around the plug-in's processing (JUCE 7.0.5's
    VST3 wrapper copies its bus mapping in every process call; its LV2 wrapper regrows its buffer
    whenever a block is longer than the one before): code that the plug-in does not own.
*/
namespace AllocationCounter
{
/** False in builds whose sanitizer owns the allocator: nothing is counted there. */
bool isAvailable();

/** Marks the loaded shared library inside `bundle` as the plug-in's code; false when none is loaded. */
bool markPluginCode(const juce::File& bundle);

class Scope
{
public:
    Scope();
    ~Scope();

    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    /** Allocations on this thread since the scope opened. */
    int allocations() const;
    /** Of those, the ones called from the marked plug-in's binary. */
    int allocationsByPlugin() const;
    /** Of those, the ones called directly by JUCE's format wrapper code inside the plug-in's binary. */
    int allocationsByFormatWrapper() const;

private:
    int allocationsAtStart, pluginAllocationsAtStart, wrapperAllocationsAtStart;
    bool wasCounting;
};

/** Called by the allocator hooks. */
void noteAllocation(const void* caller) noexcept;
} // namespace AllocationCounter
