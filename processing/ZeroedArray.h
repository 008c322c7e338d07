// Arrays of plain elements that start as zeros, taken from calloc: memory that the system
// hands over fresh is zero already, so it is not written (nor its pages touched) until used.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace standardLib
{

struct FreeMemory
{
    void operator()(void* p) const { std::free(p); }
};

template <typename T> using ZeroedArray = std::unique_ptr<T[], FreeMemory>;

// count zeros (at least room for one); nullptr when the memory cannot be had. std::free
// releases it.
template <typename T> T* allocateZeroed(std::size_t count) noexcept
{
    static_assert(std::is_trivial_v<T>, "zero bytes must be a valid value");
    return static_cast<T*>(std::calloc(count > 0 ? count : 1, sizeof(T)));
}

// count zeros; throws std::bad_alloc when the memory cannot be had.
template <typename T> ZeroedArray<T> makeZeroedArray(std::size_t count)
{
    T* p = allocateZeroed<T>(count);
    if (p == nullptr)
        throw std::bad_alloc();
    return ZeroedArray<T>(p);
}

} // namespace standardLib
