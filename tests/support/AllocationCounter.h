#pragma once

#include <cstddef>

// Counts the allocations made on the calling thread between start and stop (operator new in
// every build; malloc, calloc and realloc too where no sanitizer owns them).
namespace allocation
{
void start();
// Answers the allocations counted since start.
std::size_t stop();
// Whether malloc, calloc and realloc are counted in this build (not under a sanitizer).
bool countsMalloc();
} // namespace allocation
