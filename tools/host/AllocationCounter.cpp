/*
 * Keeps per-thread allocation tallies that the allocator hooks feed, and attributes each
 * allocation by its caller's return address to the plug-in's executable segment and to up to four
 * wrapper process functions inside it. markPluginCode finds those ranges with dl_iterate_phdr and
 * the library's symbol table, so it has to run after the plug-in is loaded. A Scope turns counting
 * on for its thread and reports counts as differences from the values when it opened.
 */
#include "AllocationCounter.h"

#include "ElfFunctions.h"

#include <link.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace
{
// Thread-local, so each thread counts only its own allocations and the hooks update them without
// locks.
thread_local bool counting = false;
thread_local int allocationCount = 0;
thread_local int pluginAllocationCount = 0;
thread_local int wrapperAllocationCount = 0;

struct CodeRange
{
    // Atomic because marking may happen on one thread while hooks on others read the ranges; with
    // both ends zero, contains is always false.
    std::atomic<std::uintptr_t> start{0}, end{0};

    void set(std::uintptr_t newStart, std::uintptr_t newEnd)
    {
        start = newStart;
        end = newEnd;
    }

    bool contains(std::uintptr_t address) const
    {
        return address >= start.load(std::memory_order_relaxed) &&
               address < end.load(std::memory_order_relaxed);
    }
};

CodeRange pluginCode;
std::array<CodeRange, 4> wrapperCode;

// The functions of JUCE's format wrappers that call the plug-in's process operations.
const char* const wrapperProcessFunctions[] = {
    "_ZN4juce17JuceVST3Component12processAudio",
    "_ZN4juce10lv2_client17LV2PluginInstance3run",
};

struct CodeSearch
{
    juce::String pathPrefix;
    std::uintptr_t start = 0, end = 0, loadAddress = 0;
    juce::String library;
};

int findExecutableSegment(dl_phdr_info* info, size_t, void* data)
{
    auto& search = *static_cast<CodeSearch*>(data);

    // Only objects whose path lies inside the bundle match; the trailing separator keeps a sibling
    // path that shares the prefix from matching.
    if (info->dlpi_name == nullptr || !juce::String::fromUTF8(info->dlpi_name).startsWith(search.pathPrefix))
        return 0;

    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0)
        {
            // Only the first loadable executable segment is taken, and returning 1 stops the
            // iteration.
            search.start = info->dlpi_addr + header.p_vaddr;
            search.end = search.start + header.p_memsz;
            search.loadAddress = info->dlpi_addr;
            search.library = juce::String::fromUTF8(info->dlpi_name);
            return 1;
        }
    }
    return 0;
}
} // namespace

namespace AllocationCounter
{
bool isAvailable()
{
    return QUORLANE_HOST_COUNTS_ALLOCATIONS != 0;
}

bool markPluginCode(const juce::File& bundle)
{
    CodeSearch search;
    search.pathPrefix = juce::File::addTrailingSeparator(bundle.getFullPathName());
    dl_iterate_phdr(findExecutableSegment, &search);
    pluginCode.set(search.start, search.end);

    size_t next = 0;
    // Symbol addresses are relative to the load address; matches past the fourth are dropped.
    for (const auto& function : ElfFunctions::read(search.library))
        for (const auto* prefix : wrapperProcessFunctions)
            if (function.mangledName.startsWith(prefix) && next < wrapperCode.size())
                wrapperCode[next++].set(search.loadAddress + function.address,
                                        search.loadAddress + function.address + function.size);

    return search.end > search.start;
}

void noteAllocation(const void* caller) noexcept
{
    // Nothing here allocates, which matters because it runs inside malloc and operator new.
    if (!counting)
        return;

    ++allocationCount;

    const auto address = reinterpret_cast<std::uintptr_t>(caller);
    if (!pluginCode.contains(address))
        return;

    ++pluginAllocationCount;
    // Wrapper counts are a subset of the plug-in counts, since they are only reached for plug-in
    // addresses.
    for (const auto& range : wrapperCode)
        if (range.contains(address))
            ++wrapperAllocationCount;
}

Scope::Scope()
    : allocationsAtStart(allocationCount)
    , pluginAllocationsAtStart(pluginAllocationCount)
    , wrapperAllocationsAtStart(wrapperAllocationCount)
    , wasCounting(counting)
{
    // The destructor restores the earlier flag, so a nested scope leaves an outer one still
    // counting; a scope must be destroyed on the thread that created it.
    counting = true;
}

Scope::~Scope()
{
    counting = wasCounting;
}

int Scope::allocations() const
{
    return allocationCount - allocationsAtStart;
}

int Scope::allocationsByPlugin() const
{
    return pluginAllocationCount - pluginAllocationsAtStart;
}

int Scope::allocationsByFormatWrapper() const
{
    return wrapperAllocationCount - wrapperAllocationsAtStart;
}
} // namespace AllocationCounter
