#include "AllocationCounter.h"

#include <link.h>

#include <atomic>
#include <cstdint>

namespace
{
thread_local bool counting = false;
thread_local int allocationCount = 0;
thread_local int pluginAllocationCount = 0;

std::atomic<std::uintptr_t> pluginCodeStart{0}, pluginCodeEnd{0};

struct CodeSearch
{
    juce::String pathPrefix;
    std::uintptr_t start = 0, end = 0;
};

int findExecutableSegment(dl_phdr_info* info, size_t, void* data)
{
    auto& search = *static_cast<CodeSearch*>(data);

    if (info->dlpi_name == nullptr || !juce::String::fromUTF8(info->dlpi_name).startsWith(search.pathPrefix))
        return 0;

    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0)
        {
            search.start = info->dlpi_addr + header.p_vaddr;
            search.end = search.start + header.p_memsz;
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
    CodeSearch search{juce::File::addTrailingSeparator(bundle.getFullPathName())};
    dl_iterate_phdr(findExecutableSegment, &search);
    pluginCodeStart = search.start;
    pluginCodeEnd = search.end;
    return search.end > search.start;
}

void noteAllocation(const void* caller) noexcept
{
    if (!counting)
        return;

    ++allocationCount;

    const auto address = reinterpret_cast<std::uintptr_t>(caller);
    if (address >= pluginCodeStart.load(std::memory_order_relaxed)
        && address < pluginCodeEnd.load(std::memory_order_relaxed))
        ++pluginAllocationCount;
}

Scope::Scope()
    : allocationsAtStart(allocationCount)
    , pluginAllocationsAtStart(pluginAllocationCount)
    , wasCounting(counting)
{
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
} // namespace AllocationCounter
