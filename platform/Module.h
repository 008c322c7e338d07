#pragma once

namespace platform
{

// Opaque handle of the loaded library (a module instance on Windows).
using ModuleHandle = void*;

// The handle recorded when the library was loaded; null before.
ModuleHandle getModuleHandle();
void setModuleHandle(ModuleHandle module);

// Records the handle of the module that holds this code, as the library's load routine does:
// on POSIX systems it is looked up from an address inside the module; the Windows library
// entry is given it and records it with setModuleHandle. Nothing is recorded when the system
// cannot tell.
void recordOwnModule();

} // namespace platform
