// Replaces the process's allocator with glibc's own functions plus a count on the calling thread.
// Being defined in the executable, these definitions take precedence over the C and C++ runtimes' for
// every shared library loaded later, the plug-ins included.

#include "AllocationCounter.h"

#include <cstddef>
#include <new>

extern "C"
{
    // glibc's own entry points, called directly so the replacements below never call themselves.
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void __libc_free(void*);

// The return address of the function this is expanded in, i.e. the direct caller of malloc or
// operator new; each operator therefore captures it itself rather than inside a helper.
#define QUORLANE_CALLER __builtin_return_address(0)

    void* malloc(std::size_t size)
    {
        AllocationCounter::noteAllocation(QUORLANE_CALLER);
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size)
    {
        AllocationCounter::noteAllocation(QUORLANE_CALLER);
        return __libc_calloc(count, size);
    }

    void* realloc(void* memory, std::size_t size)
    {
        // Every realloc is counted, whether it grows, shrinks or starts from null.
        AllocationCounter::noteAllocation(QUORLANE_CALLER);
        return __libc_realloc(memory, size);
    }

    void* memalign(std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation(QUORLANE_CALLER);
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation(QUORLANE_CALLER);
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** memory, std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation(QUORLANE_CALLER);
        *memory = __libc_memalign(alignment, size);
        return *memory != nullptr ? 0 : 12; // ENOMEM
    }

    // Frees are not counted.
    void free(void* memory)
    {
        __libc_free(memory);
    }
}

namespace
{
void* allocateOrThrow(std::size_t size, std::size_t alignment, const void* caller)
{
    AllocationCounter::noteAllocation(caller);
    // Plain new passes an alignment of 0, which takes the malloc path; only alignments above
    // max_align_t use memalign. A zero-byte request becomes one byte, so new still returns a
    // distinct non-null pointer.
    void* memory = alignment <= alignof(std::max_align_t) ? __libc_malloc(size == 0 ? 1 : size)
                                                          : __libc_memalign(alignment, size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void* allocateOrNull(std::size_t size, const void* caller) noexcept
{
    AllocationCounter::noteAllocation(caller);
    // The nothrow forms return null on failure instead of throwing.
    return __libc_malloc(size == 0 ? 1 : size);
}
} // namespace

void* operator new(std::size_t size)
{
    return allocateOrThrow(size, 0, QUORLANE_CALLER);
}

void* operator new[](std::size_t size)
{
    return allocateOrThrow(size, 0, QUORLANE_CALLER);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, (std::size_t)alignment, QUORLANE_CALLER);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, (std::size_t)alignment, QUORLANE_CALLER);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size, QUORLANE_CALLER);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size, QUORLANE_CALLER);
}

// Every allocation came from glibc's functions, so every form of delete frees the same way and
// ignores the size and alignment.
void operator delete(void* memory) noexcept
{
    __libc_free(memory);
}

void operator delete[](void* memory) noexcept
{
    __libc_free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    __libc_free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    __libc_free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    __libc_free(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    __libc_free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    __libc_free(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    __libc_free(memory);
}
