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
// Counts the allocations of a loaded library that carries its own C++ runtime, as a Windows DLL
// linked -static does, whose operator new the program's replacement never reaches: the
// library's imports of the C runtime's allocation functions are redirected to counting ones.
// Nothing to do where the program's replacements reach the library.
void watchModule(void* module);
} // namespace allocation
