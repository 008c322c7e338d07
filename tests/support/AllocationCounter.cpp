#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// AddressSanitizer and ThreadSanitizer supply their own malloc; replacing it there would hand
// their free memory they never allocated. Under them only operator new counts.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define UNDULO_COUNT_MALLOC 0
#elif defined(_WIN32)
// The C runtime's malloc is a DLL's and cannot be replaced; watchModule counts it instead.
#define UNDULO_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define UNDULO_COUNT_MALLOC 0
#endif
#endif
#ifndef UNDULO_COUNT_MALLOC
#define UNDULO_COUNT_MALLOC 1
#endif

namespace
{
thread_local bool t_counting = false;
thread_local std::size_t t_count = 0;

void noteAllocation()
{
    if (t_counting)
        ++t_count;
}

void* allocate(std::size_t size)
{
    noteAllocation();
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
#ifdef _WIN32
    void* p = _aligned_malloc(size ? size : 1, static_cast<std::size_t>(alignment));
    if (!p)
        throw std::bad_alloc();
#else
    void* p = nullptr;
    if (posix_memalign(&p, static_cast<std::size_t>(alignment), size ? size : 1) != 0)
        throw std::bad_alloc();
#endif
    return p;
}

// Memory from allocateAligned.
void releaseAligned(void* p)
{
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}
} // namespace

namespace allocation
{
void start()
{
    t_count = 0;
    t_counting = true;
}

std::size_t stop()
{
    t_counting = false;
    return t_count;
}

bool countsMalloc()
{
    return UNDULO_COUNT_MALLOC != 0;
}

#ifdef _WIN32
// The counting wrappers of ImportWatchWin32.cpp note through here.
void noteForeignAllocation()
{
    noteAllocation();
}
#else
void watchModule(void*) {}
#endif
} // namespace allocation

// The replaced global allocation functions, seen by the loaded plug-in too.
void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    releaseAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    releaseAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    releaseAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    releaseAligned(p);
}

#if UNDULO_COUNT_MALLOC
// glibc's own entry points stay reachable under these names.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

extern "C" void* malloc(std::size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc(p, size);
}
#endif
