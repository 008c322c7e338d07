// allocation::watchModule on Windows: the module's import address table entries for the C
// runtime's allocation functions are pointed at counting wrappers that call the originals.
#include "tests/support/AllocationCounter.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace allocation
{
// Defined in AllocationCounter.cpp and left out of the shared header. It counts only on a thread
// that is between start and stop.
void noteForeignAllocation();
}

namespace
{
using Malloc = void* (*)(std::size_t);
using Calloc = void* (*)(std::size_t, std::size_t);
using Realloc = void* (*)(void*, std::size_t);
using AlignedMalloc = void* (*)(std::size_t, std::size_t);
using AlignedRealloc = void* (*)(void*, std::size_t, std::size_t);

// The wrappers call through these pointers into this program's C runtime. Only allocating
// functions are redirected, so a watched module still releases the memory through its own free and
// has to share that runtime's heap.
Malloc g_malloc = &std::malloc;
Calloc g_calloc = &std::calloc;
Realloc g_realloc = &std::realloc;
AlignedMalloc g_alignedMalloc = &_aligned_malloc;
AlignedRealloc g_alignedRealloc = &_aligned_realloc;

void* countedMalloc(std::size_t size)
{
    allocation::noteForeignAllocation();
    return g_malloc(size);
}
void* countedCalloc(std::size_t count, std::size_t size)
{
    allocation::noteForeignAllocation();
    return g_calloc(count, size);
}
// Counts each call, even one that shrinks the block or fails, because the note comes before the
// call.
void* countedRealloc(void* p, std::size_t size)
{
    allocation::noteForeignAllocation();
    return g_realloc(p, size);
}
void* countedAlignedMalloc(std::size_t size, std::size_t alignment)
{
    allocation::noteForeignAllocation();
    return g_alignedMalloc(size, alignment);
}
void* countedAlignedRealloc(void* p, std::size_t size, std::size_t alignment)
{
    allocation::noteForeignAllocation();
    return g_alignedRealloc(p, size, alignment);
}

// Pairs an imported function's exact name with the wrapper's address, held as void* to fit an
// import slot.
struct Replacement
{
    const char* name;
    void* wrapper;
};

const Replacement kReplacements[] = {
    {"malloc", reinterpret_cast<void*>(&countedMalloc)},
    {"calloc", reinterpret_cast<void*>(&countedCalloc)},
    {"realloc", reinterpret_cast<void*>(&countedRealloc)},
    {"_aligned_malloc", reinterpret_cast<void*>(&countedAlignedMalloc)},
    {"_aligned_realloc", reinterpret_cast<void*>(&countedAlignedRealloc)},
};

// Import slots may lie in read-only pages, so the page is made writable for the one store and then
// gets its former protection back. If the first call fails, the slot stays as it was and its calls
// go uncounted.
void patch(void** slot, void* wrapper)
{
    DWORD old = 0;
    if (::VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old))
    {
        *slot = wrapper;
        ::VirtualProtect(slot, sizeof(void*), old, &old);
    }
}
} // namespace

namespace allocation
{
// A module handle is the address where the image is loaded, and the offsets in its headers are
// relative to that base. Watching a module again stores the same wrappers, so nothing is counted
// twice.
void watchModule(void* module)
{
    auto* base = static_cast<unsigned char*>(module);
    if (!base)
        return;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0)
        return;
    for (auto* library =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         library->Name != 0; ++library)
    {
        // Without this separate name table the functions cannot be identified, as the loader has
        // overwritten the other table with addresses.
        if (library->OriginalFirstThunk == 0)
            continue;
        const auto* names =
            reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        // The two tables run in parallel: entry i of names tells which function's address is in
        // slot i. A zero entry ends them.
        for (; names->u1.AddressOfData != 0; ++names, ++slots)
        {
            // Imports by ordinal carry no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (const Replacement& replacement : kReplacements)
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), replacement.name) == 0)
                    patch(reinterpret_cast<void**>(&slots->u1.Function), replacement.wrapper);
        }
    }
}
} // namespace allocation
