/*
 * Counts heap allocations and pthread mutex locks per thread through linker wraps: each wrapped C
 * function bumps a thread-local counter when its thread is armed, then calls the real one. A guard
 * arms its thread, notes the counters when built and reports their growth since. When destroyed,
 * it restores the earlier armed state instead of disarming, so a guard nested in another leaves
 * the outer one counting. The counters are never reset, so an outer guard's counts include those
 * made under inner guards.
 */
#include "helpers/RealtimeGuard.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <pthread.h>

// The unwrapped functions, which the linker's wrap option binds to the library originals.
extern "C"
{
    void* __real_malloc(std::size_t);
    void* __real_calloc(std::size_t, std::size_t);
    void* __real_realloc(void*, std::size_t);
    int __real_posix_memalign(void**, std::size_t, std::size_t);
    void* __real_aligned_alloc(std::size_t, std::size_t);
    int __real_pthread_mutex_lock(pthread_mutex_t*);
    int __real_pthread_mutex_trylock(pthread_mutex_t*);
}

namespace
{
thread_local bool armed = false;
thread_local int allocationCount = 0;
thread_local int lockCount = 0;

void countAllocation()
{
    if (armed)
        ++allocationCount;
}

// posix_memalign needs an alignment of at least sizeof(void*), hence the max. A size of 0 is
// raised to 1, so either a distinct pointer comes back or bad_alloc is thrown.
void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    countAllocation();
    void* memory = nullptr;
    if (__real_posix_memalign(&memory, std::max(sizeof(void*), (std::size_t)alignment),
                              size == 0 ? 1 : size) == 0)
        return memory;
    throw std::bad_alloc();
}
} // namespace

RealtimeGuard::RealtimeGuard()
    : allocationsAtStart(allocationCount)
    , locksAtStart(lockCount)
    , wasArmed(armed)
{
    armed = true;
}

RealtimeGuard::~RealtimeGuard()
{
    armed = wasArmed;
}

int RealtimeGuard::allocations() const
{
    return allocationCount - allocationsAtStart;
}

int RealtimeGuard::locks() const
{
    return lockCount - locksAtStart;
}

extern "C"
{

    void* __wrap_malloc(std::size_t size)
    {
        countAllocation();
        return __real_malloc(size);
    }

    void* __wrap_calloc(std::size_t count, std::size_t size)
    {
        countAllocation();
        return __real_calloc(count, size);
    }

    void* __wrap_realloc(void* memory, std::size_t size)
    {
        countAllocation();
        return __real_realloc(memory, size);
    }

    int __wrap_posix_memalign(void** memory, std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __real_posix_memalign(memory, alignment, size);
    }

    void* __wrap_aligned_alloc(std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __real_aligned_alloc(alignment, size);
    }

    // Only an armed thread counts; the lock is taken either way.
    int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        if (armed)
            ++lockCount;
        return __real_pthread_mutex_lock(mutex);
    }

    int __wrap_pthread_mutex_trylock(pthread_mutex_t* mutex)
    {
        if (armed)
            ++lockCount;
        return __real_pthread_mutex_trylock(mutex);
    }
}

// operator new lives in the shared C++ runtime, out of reach of the linker wraps above, so it is
// replaced here; it counts once and takes its memory from the unwrapped malloc.
void* operator new(std::size_t size)
{
    countAllocation();
    // Calls __real_malloc rather than malloc so that one new counts once, not twice. A request for
    // 0 bytes is served as 1, so every new returns a distinct pointer.
    if (void* memory = __real_malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return __real_malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow(size, alignment);
}

// Every replaced new takes its memory from malloc or posix_memalign, so free releases all of them;
// freeing is not counted.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
